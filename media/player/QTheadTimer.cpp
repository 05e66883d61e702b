/*
 * Runs a loop that sleeps the interval and then signals, until m_stop is set. startTimer launches
 * the thread only when m_stop was set, so a call while running just changes the interval.
 * stopTimer and the destructor set m_stop and wait.
 */
#include "media/player/QTheadTimer.h"

#include "foundation/platform/QUiCommonInterface.h"

QTheadTimer::QTheadTimer(QObject* parent)
    : QThread(parent)
{
}

QTheadTimer::~QTheadTimer()
{
    m_stop = true;
    wait();
}

bool QTheadTimer::startTimer(int milliseconds)
{
    m_interval = milliseconds < 1 ? 1 : milliseconds;
    // exchange returns the old flag: true means no loop was running, so one is started.
    if (m_stop.exchange(false)) {
        wait(); // a loop told to stop may still be finishing its last sleep
        start(QThread::InheritPriority);
    }
    return true;
}

bool QTheadTimer::stopTimer()
{
    m_stop = true;
    wait();
    return true;
}

bool QTheadTimer::isActive()
{
    return !m_stop;
}

void QTheadTimer::run()
{
    while (!m_stop) {
        // m_interval is read on each pass, so a new interval applies from the next sleep.
        QUiCommonInterface::Sleep(qint64(m_interval) * 1000);
        emit emitTimerUpdata();
    }
}
