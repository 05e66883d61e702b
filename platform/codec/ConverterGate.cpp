/*
 * A process-wide counting gate: enter admits a caller while fewer than m_limit are active, and
 * leave counts it out and wakes the waiters; each successful enter needs exactly one leave.
 */
#include "platform/codec/ConverterGate.h"

#include <chrono>
#include <thread>

namespace codrava {

ConverterGate& ConverterGate::instance()
{
    static ConverterGate* gate = new ConverterGate;
    return *gate;
}

ConverterGate::ConverterGate() : m_limit(defaultLimit()) {}

int ConverterGate::defaultLimit() const
{
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when it cannot tell, and the limit is then 1.
    return n > 0 ? static_cast<int>(n) : 1;
}

void ConverterGate::setLimit(int n)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Lowering the limit turns no holder out: later enters wait until m_active drops below it.
        m_limit = n >= 1 ? n : defaultLimit();
    }
    m_cv.notify_all();
}

bool ConverterGate::enter(const std::function<bool()>& cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_active >= m_limit) {
        if (cancelled())
            return false;
        // Cancellation is signalled through wake(); the timeout is only a safety net.
        m_cv.wait_for(lock, std::chrono::milliseconds(50));
    }
    // Checked again after the loop, so a cancel raised during the last wait wins over a slot that
    // just freed.
    if (cancelled())
        return false;
    ++m_active;
    return true;
}

void ConverterGate::leave()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_active;
    }
    m_cv.notify_all();
}

void ConverterGate::wake() { m_cv.notify_all(); }

} // namespace codrava
