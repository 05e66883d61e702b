#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

// Helpers of the recorder around time texts, temporary files, free names and
// images. Paths come back with "/" separators.
class QACUtils
{
public:
    QACUtils();

    // Type 0 "hh:mm", 1 "hh:mm:ss", 2 "hh:mm:ss:zzz", 3 "hh:mm:ss.zz"; hours are
    // not limited to 24. Any other type: the microseconds in decimal.
    static QString timeToString(quint64 microseconds, int type);
    // Local date and time "yyyy-MM-dd hh:mm" of microseconds since the epoch.
    static QString dateToString(quint64 microseconds);
    // The duration as a time of day; invalid from 24 hours on and for negative durations.
    static QTime intConvertToTime(qint64 microseconds);
    static qint64 timeConvertToInt(const QTime& time);

    // Deletes everything inside the folder (never what a link inside points
    // to); entries that cannot be deleted stay. False when there is no folder.
    static bool removeFolderContent(const QString& folder);
    // Deletes each listed file that exists.
    static void disposeFilePath(const QStringList& paths);
    static QString getFileName(const QString& path);

    // The application's icon fitted into 512 x 512 and saved as a PNG in the
    // temporary "AppIcon" folder; empty when the application has no icon.
    static QString getIconPath(const QString& appPath);
    // The temporary file "<md5 of source>.<suffix>", in `subFolder` of the
    // temporary save folder when one is named; the same source always gives
    // the same path.
    static QString getTempFilePath(const QString& source, const QString& subFolder, const QString& suffix);
    // Replaces the image by one of `size`, filled with `fill`, onto which the
    // image is fitted: cropped around its centre to the target's shape when it
    // is at least as large both ways, else drawn unscaled in the centre.
    static bool scaleImage(QImage& image, const QSize& size, const QColor& fill);
    // True when the zero-terminated bytes are made of one- to three-byte UTF-8
    // forms only.
    static bool IsUTF8(const char* text);

    // A free path for a new recording in the temporary "Capture" folder, named
    // after the local time.
    static QString getTempAudioPath(const QString& suffix);
    // The temporary "Capture" folder that holds the recordings until they are saved.
    static QString getTempAudioFolder();
    // Deletes a recording's file when it lies in the temporary "Capture" folder; a file anywhere
    // else is the user's own and stays.
    static bool removeTempAudio(const QString& path);
    // The path when nothing is there, else the first free "base(n).ext".
    static QString getValidFileName(const QString& path);
    // The path when no folder is there, else the first free "path(n)".
    static QString getValidDirName(const QString& path);
};
