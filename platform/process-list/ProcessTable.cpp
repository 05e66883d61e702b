/*
 * Chooses the table the program reads: one a test installed, or else a single lazily built /proc
 * reader. The default name lookup reads the whole list and returns the first match in list order.
 */
#include "platform/process-list/ProcessTable.h"

#include "platform/process-list/ProcProcessTable.h"

#include <atomic>

#include <unistd.h>

#include <unistd.h>

namespace platform {

namespace {
// This is atomic so install() and current() may run on different threads. The pointed-to table is
// never owned or deleted here.
std::atomic<ProcessTable*> g_installed{nullptr};

ProcessTable& procTable()
{
    static ProcProcessTable table;
    return table;
}
} // namespace

ProcessTable::~ProcessTable() = default;

qint64 ProcessTable::findProcessIdByName(const QString& name, qint64 owner) const
{
    QVector<ProcessInfo> list;
    if (name.isEmpty() || !processes(list))
        return 0;
    for (const ProcessInfo& process : list) {
        if (process.name == name && (owner == -1 || process.uid == owner))
            return process.pid;
    }
    return 0;
}

qint64 ProcessTable::findOwnProcessIdByName(const QString& name) const
{
    // The real user id is compared, matching the real uid each table stores per process.
    return findProcessIdByName(name, qint64(::getuid()));
}

ProcessTable& ProcessTable::current()
{
    ProcessTable* table = g_installed.load();
    return table ? *table : procTable();
}

ProcessTable* ProcessTable::install(ProcessTable* table)
{
    // The previous table is returned so a test can put it back afterwards.
    return g_installed.exchange(table);
}

} // namespace platform
