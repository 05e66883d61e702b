#include "platform/process-list/ProcProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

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
        // A process that has ended but whose parent has not collected it yet runs no more.
        QFile stat(root.filePath(entry + QStringLiteral("/stat")));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray fields = stat.read(4096);
            const int close = fields.lastIndexOf(')');
            if (close > 0 && close + 2 < fields.size() && fields.at(close + 2) == 'Z')
                continue;
        }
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

} // namespace platform
