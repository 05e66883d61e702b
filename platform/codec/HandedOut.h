// Objects a handle hands out and takes back by their own handle (pictures, sample
// blocks): each is published with the caller's reference; those never given back end
// with their owner.
#pragma once

#include "platform/codec/CodecObject.h"

#include <mutex>
#include <vector>

namespace codrava {

template <class T>
class HandedOut {
public:
    HandedOut() = default;
    HandedOut(const HandedOut&) = delete;
    HandedOut& operator=(const HandedOut&) = delete;
    ~HandedOut()
    {
        for (Ref<T>& object : m_objects)
            object->release(); // the caller's reference
    }

    // Publishes a new object; its handle is the caller's.
    T* add(T* object)
    {
        CodecObject::publish(object);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_objects.push_back(Ref<T>::retained(object));
        return object;
    }

    bool giveBack(const void* handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
            if ((*it)->handle() == handle) {
                (*it)->release(); // the caller's reference
                m_objects.erase(it);
                return true;
            }
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<Ref<T>> m_objects;
};

} // namespace codrava
