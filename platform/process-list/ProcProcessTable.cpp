#include "platform/process-list/ProcProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
        // The process folder belongs to the user the process runs as.
        struct stat folder;
        if (::stat(QFile::encodeName(root.filePath(entry)).constData(), &folder) == 0)
            info.user = qint64(folder.st_uid);
        out.append(info);
    }
    std::sort(out.begin(), out.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return true;
}

qint64 ProcProcessTable::findProcessIdByName(const QString& name) const
{
    return findByName(name, -1);
}

qint64 ProcProcessTable::findOwnProcessIdByName(const QString& name) const
{
    return findByName(name, qint64(::geteuid()));
}

qint64 ProcProcessTable::findByName(const QString& name, qint64 user) const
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
        struct stat owner;
        const bool ours = user < 0 || (::fstat(folder, &owner) == 0 && qint64(owner.st_uid) == user);
        if (command == wanted && ours && !isZombie(readHead(folder, "stat")))
            found = pid;
        close(folder);
    }
    closedir(root);
    return found;
}

} // namespace platform
