#include "platform/process-list/ProcessTable.h"

#include "platform/process-list/ProcProcessTable.h"

#include <atomic>

#include <unistd.h>

namespace platform {

namespace {
std::atomic<ProcessTable*> g_installed{nullptr};

ProcessTable& procTable()
{
    static ProcProcessTable table;
    return table;
}
} // namespace

ProcessTable::~ProcessTable() = default;

qint64 ProcessTable::findProcessIdByName(const QString& name) const
{
    QVector<ProcessInfo> list;
    if (name.isEmpty() || !processes(list))
        return 0;
    for (const ProcessInfo& process : list) {
        if (process.name == name)
            return process.pid;
    }
    return 0;
}

qint64 ProcessTable::findOwnProcessIdByName(const QString& name) const
{
    QVector<ProcessInfo> list;
    if (name.isEmpty() || !processes(list))
        return 0;
    const qint64 own = qint64(::geteuid());
    for (const ProcessInfo& process : list) {
        if (process.name == name && process.user == own)
            return process.pid;
    }
    return 0;
}

ProcessTable& ProcessTable::current()
{
    ProcessTable* table = g_installed.load();
    return table ? *table : procTable();
}

ProcessTable* ProcessTable::install(ProcessTable* table)
{
    return g_installed.exchange(table);
}

} // namespace platform
