/*
 * Writes timestamped lines to one file through a stdio stream. FormatLine and Write both use the
 * one static buffer, so callers hold the mutex across the pair, as Log does. LogInit opens only a
 * regular file and refuses while one is open; Write reopens the same path once it stops being
 * writable.
 */
#include "foundation/log/MMCLogFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// Static: one buffer for the class, not one per object.
char MMCLogFile::m_buffer[MMCLogFile::kBufferSize];

MMCLogFile::MMCLogFile() : m_file(nullptr), m_flush(true), m_append(true), m_path{}
{
    pthread_mutex_init(&m_mutex, nullptr);
}

MMCLogFile::~MMCLogFile()
{
    // The mutex is left alive on purpose: code that runs later in the process's
    // teardown may still reach the log, and must find a usable lock and no file.
    Lock();
    LogClose();
    Unlock();
}

bool MMCLogFile::LogInit(const char* path, bool append, bool flush)
{
    if (m_file)
        return false;
    if (!path || !*path) {
        std::fprintf(stderr, "the file path is empty!\n");
        return false;
    }
    m_append = append;
    m_flush = flush;
    const size_t length = std::strlen(path);
    // With kPathSize 512, 510 characters is the longest path accepted.
    if (length >= size_t(kPathSize - 1)) {
        std::fprintf(stderr, "the path of log file is too long:%lu limit:%lu\n", static_cast<unsigned long>(length),
                     static_cast<unsigned long>(kPathSize - 1));
        return false;
    }
    // Skips the copy when the caller passes m_path itself, where source and target would overlap.
    if (path != m_path)
        std::memcpy(m_path, path, length + 1);
    m_file = openRegular(m_path, m_append);
    if (!m_file) {
        std::fprintf(stderr, "cannot open log file, file location is %s\n", m_path);
        return false;
    }
    return true;
}

FILE* MMCLogFile::openRegular(const char* path, bool append)
{
    // Opening a FIFO for writing waits for a reader, for ever if none comes: never wait, and
    // write only into a regular file.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path, flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, append ? "a" : "w");
    // No stream owns the descriptor then, so it is closed here.
    if (!file)
        ::close(fd);
    return file;
}

bool MMCLogFile::LogClose()
{
    if (m_file) {
        std::fflush(m_file);
        std::fclose(m_file);
        m_file = nullptr;
    }
    return true;
}

int MMCLogFile::Lock()
{
    return pthread_mutex_lock(&m_mutex);
}

int MMCLogFile::Unlock()
{
    return pthread_mutex_unlock(&m_mutex);
}

int MMCLogFile::MakeHeader(char* buffer)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    // A 4-digit year gives a 25-character header; a tv_usec of 987654 shows as 987.
    const int length = std::snprintf(buffer, kBufferSize, "[%d-%02d-%02d %02d:%02d:%02d:%03d] ", local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                     int(now.tv_usec / 1000));
    return length < 0 ? 0 : length;
}

bool MMCLogFile::Log(const char* format, ...)
{
    Lock();
    va_list args;
    va_start(args, format);
    const int length = FormatLine(format, args);
    va_end(args);
    if (m_file)
        Write(m_buffer, length);
    else
        std::fwrite(m_buffer, 1, size_t(length), stderr);
    Unlock();
    return true;
}

bool MMCLogFile::Write(const char* data, int length)
{
    if (length <= 0 || !data || !m_file)
        return false;
    if (access(m_path, W_OK) != 0) {
        // The file was deleted, moved away or made read-only: open the path anew.
        char path[kPathSize];
        std::memcpy(path, m_path, sizeof path);
        // LogClose must come first, as LogInit refuses while a file is open; if reopening fails,
        // m_file stays null and Log then writes to standard error.
        LogClose();
        if (!LogInit(path, m_append, m_flush))
            return false;
    }
    if (std::fwrite(data, 1, size_t(length), m_file) != size_t(length)) {
        std::fprintf(stderr, "Failed to write to log file. errno:%s message:%.*s", std::strerror(errno), length, data);
        return false;
    }
    if (m_flush)
        std::fflush(m_file);
    return true;
}

int MMCLogFile::FormatLine(const char* format, va_list args)
{
    const int header = MakeHeader(m_buffer);
    const int text = std::vsnprintf(m_buffer + header, size_t(kBufferSize - header), format, args);
    if (text <= 0)
        return header;
    // vsnprintf returns the length it wanted; if that did not fit, the text was cut and the
    // terminator fills the last byte, so kBufferSize - 1 is returned. A 25-character header and 10
    // characters of text give 35.
    return text < kBufferSize - header ? header + text : kBufferSize - 1;
}

char* MMCLogFile::buffer()
{
    return m_buffer;
}
