/*
 * Loops on its own thread: one connectivity test, an emitted 1 or 0, then up to ten seconds of
 * sleep that stop() can cut short.
 */
#include "analytics/QNetworkDetect.h"

#include "analytics/QNetworkProbe.h"

#include <QMutexLocker>

namespace {
const int kProbeTimeoutMs = 30000;
const unsigned long kPauseMs = 10000;
}

QNetworkDetect::QNetworkDetect(QObject* parent)
    : QThread(parent)
{
}

QNetworkDetect::~QNetworkDetect()
{
    stop();
    wait();
}

void QNetworkDetect::stop()
{
    QMutexLocker locker(&m_pauseLock);
    m_running = false;
    m_wake.wakeAll();
}

void QNetworkDetect::run()
{
    while (m_running) {
        const bool answered = QNetworkProbe::reachable(kProbeTimeoutMs, &m_running);
        // A test cut short by stop() has no answer to give.
        if (!m_running)
            break;
        emit sendNetworkConnectState(answered ? 1 : 0);
        // Reading m_running under the lock that stop() holds means a stop arriving before the wait
        // is never slept through.
        QMutexLocker locker(&m_pauseLock);
        if (m_running)
            m_wake.wait(&m_pauseLock, kPauseMs);
    }
}
