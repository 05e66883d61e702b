/*
 * Static interface helpers. Size formatting, the resource path and line splitting pass straight to
 * QVeAnyUtiliy, and the DPI scale is fixed at 1. The rest convert between microsecond counts and
 * QTime, list font families, find an unused name in a folder, and replace characters that cannot
 * appear in file names.
 */
#include "foundation/platform/QUiAnyUtiliy.h"

#include "foundation/paths/QVeAnyUtiliy.h"

#include <QFileInfo>
#include <QFont>

QUiAnyUtiliy::QUiAnyUtiliy() {}

void QUiAnyUtiliy::QDpiScaleInit() {}

float QUiAnyUtiliy::getDpiScale()
{
    return 1.0f;
}

QString QUiAnyUtiliy::converSize(quint64 bytes)
{
    return QVeAnyUtiliy::converSize(bytes);
}

QString QUiAnyUtiliy::getResourcePath()
{
    return QVeAnyUtiliy::getResourcePath();
}

QTime QUiAnyUtiliy::intConvertToTime(qint64 microseconds)
{
    // For example, 3,723,456,000 µs is 3,723,456 ms, which gives 1 hour, 62 − 60 = 2 minutes, 3723
    // − 3720 = 3 seconds and 456 ms, so 01:02:03.456. Twenty-four hours or more gives an invalid
    // QTime.
    const int ms = int(double(microseconds) / 1000.0);
    const int hours = ms / 3600000;
    const int minutes = ms / 60000 - hours * 60;
    const int seconds = ms / 1000 - (ms / 60000) * 60;
    return QTime(hours, minutes, seconds, ms % 1000);
}

qint64 QUiAnyUtiliy::timeConvertToInt(QTime time)
{
    // This is the inverse conversion at millisecond resolution: 01:02:03.456 gives 3,723,456,000.
    // Microseconds below 1000 are lost in the round trip.
    return (qint64(time.hour()) * 3600 + time.minute() * 60 + time.second()) * 1000000 + qint64(time.msec()) * 1000;
}

QStringList QUiAnyUtiliy::familieNames(QFontDatabase::WritingSystem writingSystem)
{
    // The font database already answers with the names fontconfig shows the user.
    return QFontDatabase().families(writingSystem);
}

QString QUiAnyUtiliy::findValidPathName(QString folder, QString name, QString extension, QString numberPattern,
                                        bool isFolder)
{
    // The folder always ends in one slash. Appending a backslash and then converting backslashes
    // makes sure of a trailing slash, and collapsing "//" removes the doubled one. For example,
    // "C:\out\" becomes "C:/out//" and then "C:/out/".
    folder += QLatin1Char('\\');
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder.replace(QLatin1String("//"), QLatin1String("/"));
    // The extension is given without its dot: "mp4" becomes ".mp4", and an empty extension adds
    // nothing.
    const QString suffix = extension.isEmpty() ? QString() : QStringLiteral(".%1").arg(extension);
    if (numberPattern.isEmpty())
        numberPattern = QStringLiteral("-%1");

    auto taken = [&](const QString& candidate) {
        const QFileInfo info(folder + candidate);
        // In folder mode, a file with the same name does not count as taken.
        return isFolder ? info.isDir() : info.exists();
    };
    QString candidate = name + suffix;
    // For example, when clip.mp4 and clip-1.mp4 exist, the result is clip-2.mp4.
    for (int n = 1; taken(candidate); ++n)
        candidate = name + numberPattern.arg(n) + suffix;
    return candidate;
}

QString QUiAnyUtiliy::formatFileFolderChar(QString text)
{
    if (text.isEmpty())
        return text;
    for (QChar& c : text)
        if (!c.isPrint())
            c = QLatin1Char('_');
    for (const QChar c : QStringLiteral("/:*\"<>|?\\"))
        text.replace(c, QLatin1Char('_'));
    text = text.trimmed();
    // Only the last dot is replaced, so "a.b.c" becomes "a.b_c" and nothing in the result reads as
    // an extension.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        text[dot] = QLatin1Char('_');
    return text;
}

QString QUiAnyUtiliy::splitStringline(QString text, QFont font, int width)
{
    return QVeAnyUtiliy::splitStringline(text, font, width);
}
