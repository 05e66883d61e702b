#include "platform/process-list/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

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

ProcessTable& ProcessTable::current()
{
    ProcessTable* table = g_installed.load();
    return table ? *table : procTable();
}

ProcessTable* ProcessTable::install(ProcessTable* table)
{
    return g_installed.exchange(table);
}

ProcProcessTable::ProcProcessTable(const QString& root)
    : m_root(root)
{
}

bool ProcProcessTable::processes(QVector<ProcessInfo>& out) const
{
    out.clear();
    QDir root(m_root);
    if (!root.exists())
        return false;
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        // A process may end between the listing and the read: skip it then.
        QFile comm(root.filePath(entry + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        QByteArray name = comm.readAll();
        if (name.endsWith('\n'))
            name.chop(1);
        ProcessInfo info;
        info.pid = pid;
        info.name = QString::fromUtf8(name);
        info.executable = QFileInfo(root.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        out.append(info);
    }
    std::sort(out.begin(), out.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return true;
}

void FixedProcessTable::setProcesses(const QVector<ProcessInfo>& processes)
{
    m_processes = processes;
}

void FixedProcessTable::setFailing(bool failing)
{
    m_failing = failing;
}

bool FixedProcessTable::processes(QVector<ProcessInfo>& out) const
{
    out.clear();
    if (m_failing)
        return false;
    out = m_processes;
    return true;
}

} // namespace platform
