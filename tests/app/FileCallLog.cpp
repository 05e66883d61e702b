/*
 * Defines fsync, fdatasync, rename, renameat, renameat2 and link in the test program, so calls to
 * them reach these definitions ahead of the C library's. Each one records the call when a path
 * lies below the watched folder and then forwards to the next definition, found with
 * dlsym(RTLD_NEXT). watch sets the folder and clears the log, and stop clears the folder and hands
 * the log back. One mutex guards both, because the calls may come from any thread.
 */
#include "FileCallLog.h"

#include <QFile>

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::mutex& logLock()
{
    static std::mutex lock;
    return lock;
}

// Empty while nothing is watched.
std::string& watchedFolder()
{
    static std::string folder;
    return folder;
}

std::vector<std::string>& calls()
{
    static std::vector<std::string> seen;
    return seen;
}

template <typename Function>
Function next(const char* name)
{
    // RTLD_NEXT skips this program's own definition, so the pointer reaches the C library's
    // function instead of recursing into the wrapper.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink adds no terminator, so n bounds the string; on failure the path is empty, and an
    // empty path never matches a watched folder ending in '/'.
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

void note(const char* call, const std::string& first, const char* second = nullptr)
{
    std::lock_guard<std::mutex> lock(logLock());
    const std::string& folder = watchedFolder();
    // A prefix test on the folder string, which ends in '/': /tmp/ab/x does not match a watched
    // /tmp/a.
    const auto below = [&folder](const std::string& path) { return path.compare(0, folder.size(), folder) == 0; };
    if (folder.empty() || !(below(first) || (second && below(second))))
        return;
    calls().push_back(std::string(call) + ' ' + first + (second ? std::string(" ") + second : std::string()));
}

} // namespace

void FileCallLog::watch(const QString& folder)
{
    std::lock_guard<std::mutex> lock(logLock());
    // The trailing slash keeps sibling folders that share the prefix out of the log.
    watchedFolder() = QFile::encodeName(folder).toStdString() + '/';
    calls().clear();
}

QStringList FileCallLog::stop()
{
    std::lock_guard<std::mutex> lock(logLock());
    watchedFolder().clear();
    QStringList seen;
    for (const std::string& call : calls())
        seen << QFile::decodeName(call.c_str());
    calls().clear();
    return seen;
}

extern "C" {

int fsync(int fd)
{
    // Looked up on the first call only; a function-local static is initialised once, even with
    // threads.
    static const auto real = next<int (*)(int)>("fsync");
    // Noted before the real call runs, so a call that fails still appears in the log.
    note("flush", pathOf(fd));
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    note("flush", pathOf(fd));
    return real(fd);
}

int rename(const char* from, const char* to) __THROW
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    note("rename", from, to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) __THROW
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    // The names are logged as given, without resolving the directory descriptors, so a relative
    // name matches the folder only if it happens to start with it.
    note("rename", from, to);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) __THROW
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    note("rename", from, to);
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) __THROW
{
    static const auto real = next<int (*)(const char*, const char*)>("link");
    note("link", from, to);
    return real(from, to);
}

} // extern "C"
