#pragma once

// Small files and bundles made inside a test's temporary folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
// (pairs of key and value); a null version leaves CFBundleVersion out.
inline QString makeBundle(const QString& path, const QString& identifier, const QString& version,
                          const QString& executable = QString())
{
    QByteArray body = "<dict>";
    auto entry = [&body](const char* key, const QString& value) {
        if (!value.isNull())
            body += QByteArray("<key>") + key + "</key><string>" + value.toHtmlEscaped().toUtf8() + "</string>";
    };
    entry("CFBundleIdentifier", identifier);
    entry("CFBundleVersion", version);
    entry("CFBundleExecutable", executable);
    body += "</dict>";
    return writeFile(path + "/Contents/Info.plist", plist(body)) ? path : QString();
}

} // namespace fixtures
