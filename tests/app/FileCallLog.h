#pragma once

#include <QString>
#include <QStringList>

// The calls that make a file durable or give it its name, as this process makes them: every
// fsync, fdatasync, rename and link of a path below a folder, in order, for as long as it is
// watched. The calls are caught in the test program itself, ahead of the C library's.
class FileCallLog
{
public:
    // Starts a new log of the calls that name a path below `folder`.
    static void watch(const QString& folder);
    // Stops watching; the calls seen, each "flush <path>", "rename <from> <to>" or
    // "link <from> <to>".
    static QStringList stop();
};
