#pragma once

#include "platform/process-list/ProcessTable.h"

#include <QMutex>

namespace platform {

// A fixed list, for tests; safe to change while other threads read it.
class FixedProcessTable : public ProcessTable {
public:
    void setProcesses(const QVector<ProcessInfo>& processes);
    void setFailing(bool failing);
    bool processes(QVector<ProcessInfo>& out) const override;

private:
    mutable QMutex m_mutex;
    QVector<ProcessInfo> m_processes;
    bool m_failing = false;
};

} // namespace platform
