/*
 * Interposes open, open64, pread, pread64, pwrite and pwrite64 for the whole process and hands
 * each call on to the next definition that dlsym(RTLD_NEXT) finds, after consulting one
 * process-wide Armed record. A FileFaults object fills that record under its mutex and then sets
 * on. The wrappers recognise the file by device and inode for reads and writes, and by the exact
 * path bytes for opens. Held writes wait on the condition variable until lift clears on, which the
 * destructor also does. A new object overwrites the record, so one file is armed at a time.
 */
#include "FileFaults.h"

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// on and the counters are atomic because the wrappers read and bump them from any thread without
// taking the mutex.
struct Armed {
    std::mutex mutex;
    std::condition_variable lifted;
    std::atomic<bool> on{false};
    FileFaults::Fault fault = FileFaults::Fault::ReadsFail;
    QByteArray path;
    QByteArray pipe;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 from = 0;
    std::atomic<int> reads{0};
    std::atomic<int> faulted{0};
    std::atomic<int> opens{0};
    std::atomic<int> held{0};
};

Armed& armed()
{
    // A function-local static is built on first use, so a wrapper called before any test runs
    // still finds a record that is off.
    static Armed a;
    return a;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool isArmedFile(int fd)
{
    Armed& a = armed();
    struct stat st;
    // Matching by device and inode catches the file under any name or link, at the cost of one
    // fstat per checked call.
    return fstat(fd, &st) == 0 && st.st_dev == a.device && st.st_ino == a.inode;
}

// How much of a read of `count` bytes at `offset` may pass; -1 when it fails outright.
ssize_t allowed(int fd, size_t count, off_t offset)
{
    Armed& a = armed();
    if (!a.on || (a.fault != FileFaults::Fault::ReadsFail && a.fault != FileFaults::Fault::ReadsEnd) || !isArmedFile(fd))
        return ssize_t(count);
    ++a.reads;
    // With from 1000, a read of 200 at 700 passes whole, one at 900 is cut to 100 bytes, and one
    // at 1000 meets the fault.
    if (offset + qint64(count) <= a.from)
        return ssize_t(count);
    if (offset < a.from)
        return ssize_t(a.from - offset);
    ++a.faulted;
    if (a.fault == FileFaults::Fault::ReadsFail) {
        errno = EIO;
        return -1;
    }
    return 0;
}

using Read = ssize_t (*)(int, void*, size_t, off_t);

ssize_t faultedRead(Read real, int fd, void* buffer, size_t count, off_t offset)
{
    const ssize_t may = allowed(fd, count, offset);
    // Only the allowed count is asked of the real call, so a read that spans from returns the
    // bytes before it as a short read.
    return may <= 0 ? may : real(fd, buffer, size_t(may), offset);
}

using Write = ssize_t (*)(int, const void*, size_t, off_t);

ssize_t heldWrite(Write real, int fd, const void* buffer, size_t count, off_t offset)
{
    Armed& a = armed();
    if (a.on && a.fault == FileFaults::Fault::WritesBlock && offset + qint64(count) > a.from && isArmedFile(fd)) {
        ++a.held;
        std::unique_lock<std::mutex> lock(a.mutex);
        // The predicate is rechecked after each wakeup, so a spurious wakeup does not release the
        // write.
        a.lifted.wait(lock, [&a] { return !a.on; });
    }
    return real(fd, buffer, count, offset);
}

void opening(const char* path)
{
    Armed& a = armed();
    if (!a.on || !path || a.path != path)
        return;
    // Opens of the path are counted for every kind of fault; the pipe replaces the file only just
    // before the second.
    if (++a.opens == 2 && a.fault == FileFaults::Fault::PipeAtSecondOpen)
        ::rename(a.pipe.constData(), a.path.constData());
}

int openWith(const char* name, const char* path, int flags, va_list modes)
{
    // The mode is read from the varargs only when O_CREAT or O_TMPFILE says a caller passed one.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(modes, int)) : 0;
    opening(path);
    using Open = int (*)(const char*, int, ...);
    static Open open = next<Open>("open");
    static Open open64 = next<Open>("open64");
    return (std::strcmp(name, "open") == 0 ? open : open64)(path, flags, mode);
}

} // namespace

// When stat fails, nothing is armed and isArmed stays false; lift from the destructor still clears
// on.
FileFaults::FileFaults(const QString& file, Fault fault, qint64 from, const QString& pipe)
{
    Armed& a = armed();
    struct stat st;
    const QByteArray path = file.toLocal8Bit();
    if (::stat(path.constData(), &st) != 0)
        return;
    std::lock_guard<std::mutex> lock(a.mutex);
    a.fault = fault;
    a.path = path;
    a.pipe = pipe.toLocal8Bit();
    a.device = st.st_dev;
    a.inode = st.st_ino;
    a.from = from;
    a.reads = 0;
    a.faulted = 0;
    a.opens = 0;
    a.held = 0;
    a.on = true;
    m_armed = true;
}

FileFaults::~FileFaults()
{
    lift();
}

void FileFaults::lift()
{
    Armed& a = armed();
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        // Cleared under the mutex so a writer cannot check the predicate and then miss the
        // notification.
        a.on = false;
    }
    a.lifted.notify_all();
}

int FileFaults::reads() { return armed().reads; }

int FileFaults::faultedReads() { return armed().faulted; }

int FileFaults::opens() { return armed().opens; }

int FileFaults::heldWrites() { return armed().held; }

// The C library's own, behind the faults; whichever name a caller was built to use.
extern "C" {

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    static const Read real = next<Read>("pread");
    return faultedRead(real, fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    static const Read real = next<Read>("pread64");
    return faultedRead(real, fd, buffer, count, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static const Write real = next<Write>("pwrite");
    return heldWrite(real, fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
{
    static const Write real = next<Write>("pwrite64");
    return heldWrite(real, fd, buffer, count, offset);
}

int open(const char* path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    const int fd = openWith("open", path, flags, modes);
    va_end(modes);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    const int fd = openWith("open64", path, flags, modes);
    va_end(modes);
    return fd;
}

} // extern "C"
