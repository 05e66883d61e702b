#pragma once

#include <pthread.h>
#include <cstdarg>
#include <cstdio>

// The one diagnostic log file: every line is built in one shared buffer and
// written and flushed under one lock, so lines of different threads never mix.
class MMCLogFile
{
public:
    static const int kPathSize = 512;
    static const int kBufferSize = 4 * 1024 * 1024;

    MMCLogFile();
    ~MMCLogFile();

    bool LogInit(const char* path, bool append, bool flush);
    bool LogClose();
    int Lock();
    int Unlock();
    int MakeHeader(char* buffer);
    bool Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Write(const char* data, int length);
    // Header and formatted text into the shared buffer, cut at its end; the length.
    // Called with the lock held.
    int FormatLine(const char* format, va_list args);

    // The shared line buffer; only the holder of the lock may use it.
    static char* buffer();

private:
    // The file at path as a stream, when it is or becomes a regular file; null otherwise.
    static FILE* openRegular(const char* path, bool append);

    FILE* m_file;
    bool m_flush;
    bool m_append;
    char m_path[kPathSize];
    pthread_mutex_t m_mutex;
    static char m_buffer[kBufferSize];
};

// The process's log file.
extern MMCLogFile& LogFile;
