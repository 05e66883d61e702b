#include "platform/process-list/ProcProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The start of a small file of the process folder; empty when it cannot be read.
QByteArray readHead(int folder, const char* file)
{
    const int fd = openat(folder, file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    char buffer[512];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
}

// A process that has ended but whose parent has not collected it yet runs no more.
bool isZombie(const QByteArray& stat)
{
    const int close = stat.lastIndexOf(')');
    return close > 0 && close + 2 < stat.size() && stat.at(close + 2) == 'Z';
}

// The real user id from a status file ("Uid:" real, effective, saved, file system); -1 when
// it is not there. The real one: a program of another user stays theirs whatever it runs as.
qint64 realUserId(const QByteArray& status)
{
    const int at = status.indexOf("\nUid:");
    if (at < 0)
        return -1;
    const int start = at + 5;
    int end = start;
    while (end < status.size() && (status.at(end) == '\t' || status.at(end) == ' '))
        ++end;
    const int digits = end;
    while (end < status.size() && status.at(end) >= '0' && status.at(end) <= '9')
        ++end;
    bool ok = false;
    const qint64 uid = status.mid(digits, end - digits).toLongLong(&ok);
    return ok ? uid : -1;
}

} // namespace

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
        if (stat.open(QIODevice::ReadOnly) && isZombie(stat.read(4096)))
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
        QFile status(root.filePath(entry + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly))
            info.uid = realUserId(status.read(4096));
        out.append(info);
    }
    std::sort(out.begin(), out.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return true;
}

qint64 ProcProcessTable::findProcessIdByName(const QString& name, qint64 owner) const
{
    if (name.isEmpty())
        return 0;
    DIR* root = opendir(QFile::encodeName(m_root).constData());
    if (!root)
        return 0;
    const QByteArray wanted = name.toUtf8();
    qint64 found = 0;
    while (const dirent* entry = readdir(root)) {
        char* end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || (found && pid >= found))
            continue;
        const int folder = openat(dirfd(root), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue; // ended since the listing
        QByteArray command = readHead(folder, "comm");
        if (command.endsWith('\n'))
            command.chop(1);
        if (command == wanted && !isZombie(readHead(folder, "stat"))
            && (owner == -1 || realUserId(readHead(folder, "status")) == owner))
            found = pid;
        close(folder);
    }
    closedir(root);
    return found;
}

} // namespace platform
