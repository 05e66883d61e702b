#pragma once

#include <QString>
#include <QVector>

namespace platform {

struct ProcessInfo {
    qint64 pid = 0;
    QString name;       // the kernel's command name (at most 15 bytes on Linux)
    QString executable; // absolute path of the running program; empty when unreadable
    qint64 uid = -1;    // the owner's real user id; -1 when unknown
};

// The kernel's list of all processes.
class ProcessTable {
public:
    virtual ~ProcessTable();

    // Every process, in ascending id order; false when the list cannot be read.
    virtual bool processes(QVector<ProcessInfo>& out) const = 0;

    // The id of the first process whose command name equals `name` and, unless `owner` is
    // -1, whose real user id is `owner`; 0 when there is none or the list cannot be read.
    virtual qint64 findProcessIdByName(const QString& name, qint64 owner = -1) const;
    // The same among the processes of the user this program runs as: another user's process
    // of that name is none of ours.
    qint64 findOwnProcessIdByName(const QString& name) const;

    // The table the program uses: /proc unless a test installed another one.
    static ProcessTable& current();
    // Makes `table` (not owned) current and returns the previous one;
    // nullptr goes back to /proc.
    static ProcessTable* install(ProcessTable* table);
};

} // namespace platform
