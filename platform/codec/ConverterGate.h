// Limits how many conversions work at the same time.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace codrava {

class ConverterGate {
public:
    static ConverterGate& instance();

    // n >= 1 sets the limit; 0 restores the default (one per processor).
    void setLimit(int n);
    // Waits for a free slot; false when cancelled() became true while waiting.
    bool enter(const std::function<bool()>& cancelled);
    void leave();
    // Wakes waiters so that they look at their cancel condition again.
    void wake();

private:
    ConverterGate();
    int defaultLimit() const;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_limit;
    int m_active = 0;
};

} // namespace codrava
