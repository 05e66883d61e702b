#include "foundation/log/MMLog.h"

#include "foundation/log/MMCLogFile.h"
#include "foundation/platform/DamagedFile.h"

#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Plain flags, alive for the whole process: once the log object is gone at exit,
// every call is a no-op whatever the order in which static objects die.
bool s_bLogEnable = false;
bool s_bLogFileGone = false;

struct LogFileOwner
{
    MMCLogFile file;
    ~LogFileOwner() { s_bLogFileGone = true; }
};

LogFileOwner s_logFile;

bool usable()
{
    return s_bLogEnable && !s_bLogFileGone;
}

} // namespace

MMCLogFile& LogFile = s_logFile.file;

void MMLogEnable(int enable)
{
    s_bLogEnable = enable != 0;
}

bool MMLogInit(const char* folder, const char* name)
{
    if (!usable())
        return true;
    if (!folder)
        return false;
    if (!name || !*name)
        name = "app.log";
    struct stat info;
    if (stat(folder, &info) != 0 && mkdir(folder, 0700) != 0) {
        std::fprintf(stderr, "create folder failed\n");
        return false;
    }
    char path[MMCLogFile::kPathSize];
    const int length = std::snprintf(path, sizeof path, "%s/%s", folder, name);
    // A link to a device, a FIFO or a folder in the log's place goes aside for a fresh log. A
    // path cut short names something else: the log refuses it below.
    QString kept;
    if (length < MMCLogFile::kPathSize - 1 && stat(path, &info) == 0 && !S_ISREG(info.st_mode))
        kept = DamagedFile::keepAside(QFile::decodeName(path));
    LogFile.Lock();
    const bool opened = LogFile.LogInit(path, true, true);
    LogFile.Unlock();
    MMLog("[CC]Build: %s - %s", __DATE__, __TIME__);
    if (!kept.isEmpty())
        MMLog("[CC]What stood at %s was not a file; it is kept as %s", path, QFile::encodeName(kept).constData());
    return opened;
}

void MMLog(const char* format, ...)
{
    if (!format || !usable())
        return;
    LogFile.Lock();
    char* buffer = MMCLogFile::buffer();
    const int size = MMCLogFile::kBufferSize;
    va_list args;
    va_start(args, format);
    int length = LogFile.FormatLine(format, args);
    va_end(args);
    if (length > 0 && buffer[length - 1] != '\n' && length + 2 <= size) {
        buffer[length++] = '\n';
        buffer[length] = '\0';
    }
    LogFile.Write(buffer, length);
    LogFile.Unlock();
}

void MMLog(const std::string& text)
{
    if (!usable())
        return;
    LogFile.Log("%s", text.c_str());
}

bool MMLogClose()
{
    if (!usable())
        return true;
    LogFile.Lock();
    LogFile.LogClose();
    LogFile.Unlock();
    return true;
}
