#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

class QFont;

// Static text and value helpers of the user interface.
class QUiAnyUtiliy
{
public:
    QUiAnyUtiliy();

    static void QDpiScaleInit();
    static float getDpiScale();
    static QString converSize(quint64 bytes);
    static QString getResourcePath();
    static QTime intConvertToTime(qint64 microseconds);
    static qint64 timeConvertToInt(QTime time);
    static QStringList familieNames(QFontDatabase::WritingSystem writingSystem);
    // The first name in `folder` that nothing (a folder when `isFolder`, else a
    // file) occupies: name.ext, then name + pattern(n) + .ext for n = 1, 2, ...
    static QString findValidPathName(QString folder, QString name, QString extension, QString numberPattern,
                                     bool isFolder);
    static QString formatFileFolderChar(QString text);
    static QString splitStringline(QString text, QFont font, int width);
};
