#pragma once

// Small files and bundles made inside a test's temporary folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

namespace fixtures {

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// A folder Name.app with Contents/Info.plist holding the given string entries
// (pairs of key and value); a null version leaves CFBundleVersion out, a null
// icon file CFBundleIconFile.
inline QString makeBundle(const QString& path, const QString& identifier, const QString& version,
                          const QString& executable = QString(), const QString& iconFile = QString())
{
    QByteArray body = "<dict>";
    auto entry = [&body](const char* key, const QString& value) {
        if (!value.isNull())
            body += QByteArray("<key>") + key + "</key><string>" + value.toHtmlEscaped().toUtf8() + "</string>";
    };
    entry("CFBundleIdentifier", identifier);
    entry("CFBundleVersion", version);
    entry("CFBundleExecutable", executable);
    entry("CFBundleIconFile", iconFile);
    body += "</dict>";
    return writeFile(path + "/Contents/Info.plist", plist(body)) ? path : QString();
}

// The colours of the four quarters of bandedImage, left to right.
const QRgb kBands[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};

// A picture in four colours side by side, so that a scaled or cut copy shows
// what it kept.
inline QImage bandedImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int x = 0; x < size.width(); ++x) {
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, kBands[x * 4 / size.width()]);
    }
    return image;
}

// A banded PNG picture as Contents/Resources/<fileName> of a bundle.
inline bool addBundleIcon(const QString& bundle, const QString& fileName, const QSize& size)
{
    const QString path = bundle + "/Contents/Resources/" + fileName;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return bandedImage(size).save(path, "PNG");
}

// The state letter in a /proc stat file ("/proc/<pid>/stat" or
// "/proc/self/task/<tid>/stat"): 'S' sleeping, 'Z' ended but not collected;
// 0 when the file is gone.
inline char procState(const QString& statFile)
{
    QFile stat(statFile);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

} // namespace fixtures
