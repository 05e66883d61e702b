#include "foundation/platform/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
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

const char kTemporaryMark[] = ".tmp-";

// The temporary files of writes under way in this process: another thread's is no leftover.
// Each is known by its folder's identity and its name, so that no spelling of the folder misses it.
// Never destroyed: the settings are still written from exit handlers, after static objects of
// this file would have gone.
QMutex& liveLock()
{
    static QMutex* lock = new QMutex;
    return *lock;
}

QSet<QByteArray>& liveTemporaries()
{
    static QSet<QByteArray>* names = new QSet<QByteArray>;
    return *names;
}

// "<name>.tmp-" and the 1 to 8 hex digits of a 32-bit number, as write() makes them; with an
// empty `name`, that of any file.
bool isTemporaryName(const QByteArray& entry, const QByteArray& name)
{
    const int mark = entry.lastIndexOf(kTemporaryMark);
    if (mark <= 0 || (!name.isEmpty() && (mark != name.size() || !entry.startsWith(name))))
        return false;
    const int digits = entry.size() - mark - int(sizeof(kTemporaryMark) - 1);
    if (digits < 1 || digits > 8)
        return false;
    for (int i = entry.size() - digits; i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QByteArray liveKey(const struct stat& folder, const QByteArray& name)
{
    return QByteArray::number(quint64(folder.st_dev)) + ':' + QByteArray::number(quint64(folder.st_ino)) + '/' + name;
}

// Removes the plain files of our naming in `folder` that no write of this process is using;
// links and everything else are left as they are.
void removeTemporaries(const QByteArray& folder, const QByteArray& name)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    struct stat folderStat;
    if (::fstat(::dirfd(dir), &folderStat) != 0) {
        ::closedir(dir);
        return;
    }
    QMutexLocker lock(&liveLock());
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!isTemporaryName(entryName, name) || liveTemporaries().contains(liveKey(folderStat, entryName)))
            continue;
        const QByteArray path = folder.isEmpty() ? entryName : folder + '/' + entryName;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        ::unlink(path.constData());
    }
    ::closedir(dir);
}

// Registers a write's temporary file, by its key, for as long as it lives.
struct LiveTemporary
{
    QByteArray key;
    bool claim(const QByteArray& wanted)
    {
        release();
        QMutexLocker lock(&liveLock());
        if (liveTemporaries().contains(wanted))
            return false;
        liveTemporaries().insert(wanted);
        key = wanted;
        return true;
    }
    void release()
    {
        if (key.isEmpty())
            return;
        QMutexLocker lock(&liveLock());
        liveTemporaries().remove(key);
        key.clear();
    }
    ~LiveTemporary() { release(); }
};

} // namespace

void AtomicFileWriter::removeLeftovers(const QString& folder)
{
    if (!folder.isEmpty())
        removeTemporaries(QFile::encodeName(folder), QByteArray());
}

bool AtomicFileWriter::write(const QString& path, const QByteArray& content, QString* error, bool* opened)
{
    return write(path, {content}, error, opened);
}

bool AtomicFileWriter::write(const QString& path, std::initializer_list<QByteArray> pieces, QString* error,
                             bool* opened)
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
    // A device or a FIFO in the file's place is not ours to replace.
    if (replacing && !S_ISREG(existing.st_mode))
        return fail(QStringLiteral("not a regular file"));

    // What a killed earlier write of this file left.
    const int slash = targetName.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : targetName.left(qMax(slash, 1));
    const QByteArray fileName = targetName.mid(slash + 1);
    removeTemporaries(folder, fileName);
    struct stat folderStat;
    if (::stat(folder.isEmpty() ? "." : folder.constData(), &folderStat) != 0)
        return fail(atomicWriteError("create", errno));

    // Created with 0666 so that a new file gets what the umask allows.
    QByteArray temporary;
    LiveTemporary live;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QByteArray mark = kTemporaryMark + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        temporary = targetName + mark;
        if (!live.claim(liveKey(folderStat, fileName + mark)))
            continue;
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
    for (const QByteArray& piece : pieces) {
        if (!writeAll(fd, piece.constData(), piece.size()))
            return discard("write");
    }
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
