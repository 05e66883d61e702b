/*
 * Holds a process list set by a test behind a mutex and hands out copies. While failing is set,
 * processes() empties the output and reports failure.
 */
#include "platform/process-list/FixedProcessTable.h"

#include <QMutexLocker>

namespace platform {

void FixedProcessTable::setProcesses(const QVector<ProcessInfo>& processes)
{
    QMutexLocker lock(&m_mutex);
    m_processes = processes;
}

void FixedProcessTable::setFailing(bool failing)
{
    QMutexLocker lock(&m_mutex);
    m_failing = failing;
}

bool FixedProcessTable::processes(QVector<ProcessInfo>& out) const
{
    QMutexLocker lock(&m_mutex);
    // The output is cleared before the failure check, so a failing read never leaves stale entries
    // for the caller.
    out.clear();
    if (m_failing)
        return false;
    out = m_processes;
    return true;
}

} // namespace platform
