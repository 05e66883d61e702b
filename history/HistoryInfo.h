#pragma once

#include <QMetaType>
#include <QString>

namespace Sonavex {

// One file that an export has just written, with what the history needs to list it. The export
// hands it out by pointer; the one receiver copies it into a history record and deletes it.
class HistoryInfo
{
public:
    HistoryInfo() = default;

    QString filePath;    // "/" separators
    QString title;       // the title tag, else the file's base name
    QString coverPath;   // empty when the file got no cover
    QString artist;
    QString album;
    QString category;    // name of the application that was recorded
    QString data;        // icon path of that application
    quint64 duration = 0;   // microseconds; 0 when the file could not be opened
    quint64 createTime = 0; // microseconds since 1970-01-01 00:00 UTC
    bool incomplete = false; // sound was lost while it was captured

    // Lets the pointer travel through queued connections: exports emit it from their own thread.
    static void registerMetaType();
};

} // namespace Sonavex

Q_DECLARE_METATYPE(Sonavex::HistoryInfo*)
