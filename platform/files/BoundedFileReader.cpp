#include "platform/files/BoundedFileReader.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BoundedFileReader::Result readOpen(int fd, qint64 limit, QByteArray* content)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return BoundedFileReader::Result::Unreadable;
    if (!S_ISREG(st.st_mode))
        return BoundedFileReader::Result::NotAFile;
    if (st.st_size > limit)
        return BoundedFileReader::Result::TooLarge;
    // One byte past the bound tells a file that grew since its size was taken.
    content->resize(int(qMin(qint64(st.st_size), limit) + 1));
    qint64 size = 0;
    for (;;) {
        if (size == content->size()) {
            if (size > limit)
                break;
            content->resize(int(qMin(limit + 1, size * 2)));
        }
        const ssize_t done = ::read(fd, content->data() + size, size_t(content->size() - size));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            content->clear();
            return BoundedFileReader::Result::Unreadable;
        }
        if (done == 0)
            break;
        size += done;
    }
    if (size > limit) {
        content->clear();
        return BoundedFileReader::Result::TooLarge;
    }
    content->resize(int(size));
    return BoundedFileReader::Result::Read;
}

} // namespace

BoundedFileReader::Result BoundedFileReader::read(const QString& path, qint64 limit, QByteArray* content)
{
    content->clear();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return Result::Missing;
    // Looked at before it is opened: opening a device or a FIFO can wait or have effects.
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::Missing : Result::Unreadable;
    if (!S_ISREG(st.st_mode))
        return Result::NotAFile;
    if (st.st_size > limit)
        return Result::TooLarge;
    // It may be swapped for something else meanwhile: a FIFO's open must not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? Result::Missing : Result::Unreadable;
    const Result result = readOpen(fd, limit, content);
    ::close(fd);
    return result;
}
