#pragma once

#include "platform/process-list/ProcessTable.h"

namespace platform {

// Reads the list from a proc file system; its root is /proc on a running system.
class ProcProcessTable : public ProcessTable {
public:
    explicit ProcProcessTable(const QString& root = QStringLiteral("/proc"));
    bool processes(QVector<ProcessInfo>& out) const override;
    // Reads command names only: the program looks its capture server up this way as it starts.
    qint64 findProcessIdByName(const QString& name) const override;
    qint64 findOwnProcessIdByName(const QString& name) const override;

private:
    // -1 for any user.
    qint64 findByName(const QString& name, qint64 user) const;
    QString m_root;
};

} // namespace platform
