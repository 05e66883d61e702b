#include "foundation/platform/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString atomicWriteError(const char* step, int code)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(code)));
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

} // namespace

bool AtomicFileWriter::write(const QString& path, const QByteArray& content, QString* error, bool* opened)
{
    if (opened)
        *opened = false;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no path"));

    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        if (target.isEmpty())
            return fail(QStringLiteral("broken symbolic link"));
    }

    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing;
    const bool replacing = ::stat(targetName.constData(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return fail(QStringLiteral("is a folder"));

    // Created with 0666 so that a new file gets what the umask allows.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = targetName + ".tmp-"
            + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(atomicWriteError("create", errno));
    if (opened)
        *opened = true;

    auto discard = [&](const char* step) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(atomicWriteError(step, code));
    };
    // The earlier file's permissions are kept.
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return discard("permissions");
    if (!writeAll(fd, content.constData(), content.size()))
        return discard("write");
    // Some file systems only report a full disk when the data reaches it.
    if (::fsync(fd) != 0)
        return discard("flush");
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(atomicWriteError("close", code));
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(atomicWriteError("rename", code));
    }
    return true;
}
