// A host callback with its context that one thread may replace while others call it.
// Once set() returns, the replaced context is never called again, so the host may free it;
// set() from inside the callback itself does not wait for its own call.
#pragma once

#include <condition_variable>
#include <mutex>
#include <utility>

namespace codrava {

template <class Fn>
class CallbackSlot {
public:
    // Holds the callback taken for one call; the slot's setter waits until it is gone.
    class Call {
    public:
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call()
        {
            if (!m_slot)
                return;
            t_calling = m_outer;
            std::lock_guard<std::mutex> lock(m_slot->m_mutex);
            --m_slot->m_inFlight;
            m_slot->m_done.notify_all();
        }
        explicit operator bool() const { return m_fn != nullptr; }
        Fn function() const { return m_fn; }
        void* context() const { return m_context; }

    private:
        friend class CallbackSlot;
        Call(CallbackSlot* slot, Fn fn, void* context) : m_slot(slot), m_fn(fn), m_context(context), m_outer(t_calling)
        {
            if (m_slot)
                t_calling = m_slot;
        }
        CallbackSlot* m_slot;
        Fn m_fn;
        void* m_context;
        const void* m_outer;
    };

    CallbackSlot() = default;
    CallbackSlot(const CallbackSlot&) = delete;
    CallbackSlot& operator=(const CallbackSlot&) = delete;

    void set(Fn fn, void* context)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_fn = fn;
        m_context = context;
        const int own = t_calling == this ? 1 : 0;
        m_done.wait(lock, [&] { return m_inFlight <= own; });
    }

    std::pair<Fn, void*> current()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_fn, m_context};
    }

    // The current callback, held until the returned call ends; empty when none is set.
    Call enter()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_fn)
            return Call(nullptr, nullptr, nullptr);
        ++m_inFlight;
        return Call(this, m_fn, m_context);
    }

private:
    static inline thread_local const void* t_calling = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_done;
    Fn m_fn = nullptr;
    void* m_context = nullptr;
    int m_inFlight = 0;
};

} // namespace codrava
