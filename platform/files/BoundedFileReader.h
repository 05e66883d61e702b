#pragma once

#include <QByteArray>
#include <QString>

// Reads a file the program keeps between runs (settings, history, lists, presets, journals), or
// one that others left where the program looks at start (bundles' information, the capture
// server's pid file). Only a regular file is opened, and only up to a bound: a link to a device,
// a FIFO or a folder in a file's place, or a file grown past anything its writer writes, would
// otherwise hold the start for ever or take all memory.
class BoundedFileReader
{
public:
    enum class Result { Read, Missing, NotAFile, TooLarge, Unreadable };

    // Far above any settings, list, preset, journal or bundle information file.
    static constexpr qint64 kDefaultLimit = qint64(16) * 1024 * 1024;
    // A history of 100,000 records is about 50 MB.
    static constexpr qint64 kHistoryLimit = qint64(256) * 1024 * 1024;

    // A symbolic link is followed to the regular file it names; a dangling one, like no file
    // at all, is Missing. `content` holds the file only when Read.
    static Result read(const QString& path, qint64 limit, QByteArray* content);
};
