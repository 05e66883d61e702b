#pragma once

#include <QString>
#include <QVector>

namespace platform {

struct ProcessInfo {
    qint64 pid = 0;
    QString name;       // the kernel's command name (at most 15 bytes on Linux)
    QString executable; // absolute path of the running program; empty when unreadable
};

// The kernel's list of all processes.
class ProcessTable {
public:
    virtual ~ProcessTable();

    // Every process, in ascending id order; false when the list cannot be read.
    virtual bool processes(QVector<ProcessInfo>& out) const = 0;

    // The id of the first process whose command name equals `name`; 0 when
    // there is none or the list cannot be read.
    qint64 findProcessIdByName(const QString& name) const;

    // The table the program uses: /proc unless a test installed another one.
    static ProcessTable& current();
    // Makes `table` (not owned) current and returns the previous one;
    // nullptr goes back to /proc.
    static ProcessTable* install(ProcessTable* table);
};

// Reads the list from a proc file system; its root is /proc on a running system.
class ProcProcessTable : public ProcessTable {
public:
    explicit ProcProcessTable(const QString& root = QStringLiteral("/proc"));
    bool processes(QVector<ProcessInfo>& out) const override;

private:
    QString m_root;
};

// A fixed list, for tests.
class FixedProcessTable : public ProcessTable {
public:
    void setProcesses(const QVector<ProcessInfo>& processes);
    void setFailing(bool failing);
    bool processes(QVector<ProcessInfo>& out) const override;

private:
    QVector<ProcessInfo> m_processes;
    bool m_failing = false;
};

} // namespace platform
