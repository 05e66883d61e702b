#pragma once

// Frees a call that would otherwise wait for ever, so that its test fails instead of hanging:
// unless ended within the time given, it runs its rescue on a thread of its own.
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

class Watchdog
{
public:
    Watchdog(int milliseconds, std::function<void()> rescue)
        : m_thread([this, milliseconds, rescue = std::move(rescue)] {
            const QDeadlineTimer deadline(milliseconds);
            while (!m_ended && !deadline.hasExpired())
                QThread::msleep(20);
            if (!m_ended) {
                m_rescued = true;
                rescue();
            }
        })
    {
    }
    ~Watchdog() { end(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The call returned: no rescue from now on.
    void end()
    {
        m_ended = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool rescued() const { return m_rescued; }

private:
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};
