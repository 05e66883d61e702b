/*
 * Keeps a process-wide map from handle value to live object under one mutex, so a raw handle is
 * checked and retained in one locked step. publish adds an entry; release removes it when the
 * count reaches zero, then calls lastReleased and deletes the object.
 */
#include "platform/codec/CodecObject.h"

#include <mutex>
#include <unordered_map>

namespace codrava {

namespace {

// Every live handle, so that unknown, stale or mistyped handles are refused
// instead of being dereferenced.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, CodecObject*> objects;
};

Registry& registry()
{
    // Never freed, so releases during static destruction still find it.
    static Registry* r = new Registry; // outlives objects released at exit
    return *r;
}

} // namespace

CodecObject::CodecObject(Kind kind) : m_kind(kind) {}

CodecObject::~CodecObject() = default;

bool CodecObject::retainIfAlive()
{
    // Increments only a count above zero, so an object already being torn down is never revived; a
    // failed exchange reloads n.
    int n = m_refs.load();
    while (n > 0) {
        if (m_refs.compare_exchange_weak(n, n + 1))
            return true;
    }
    return false;
}

void CodecObject::release()
{
    // Only the thread taking the count from 1 to 0 goes on to remove and delete.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.objects.find(handle());
        // Another object may since have been published under the same handle value; only this
        // object's entry is erased.
        if (it != r.objects.end() && it->second == this)
            r.objects.erase(it);
    }
    lastReleased();
    delete this;
}

void CodecObject::publish(CodecObject* object)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.objects[object->handle()] = object;
}

CodecObject* CodecObject::acquire(const void* handle, Kind kind)
{
    if (!handle)
        return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.objects.find(handle);
    if (it == r.objects.end())
        return nullptr;
    CodecObject* o = it->second;
    if (static_cast<uint32_t>(kind) != 0 && o->kind() != kind)
        return nullptr;
    return o->retainIfAlive() ? o : nullptr;
}

CodecObject* CodecObject::acquireAny(const void* handle)
{
    return acquire(handle, static_cast<Kind>(0));
}

} // namespace codrava
