/*
 * Describes the running system: the kernel release comes from uname and is split into numbers, and
 * the distribution name comes from the os-release file. A snapshot given to setForTesting replaces
 * the whole lookup until it is cleared. The mutex guards only that snapshot; the real lookup runs
 * without it and rereads everything on each call.
 */
#include "platform/system-info/SystemInfo.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <optional>
#include <sys/utsname.h>

namespace platform {

namespace {
QMutex g_mutex;
std::optional<SystemInfoSnapshot> g_override;

QByteArray readOsRelease()
{
    // The file's two standard places, the first that exists wins.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return file.read(64 * 1024);
    }
    return {};
}
} // namespace

SystemInfoSnapshot SystemInfo::current()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_override)
            return *g_override;
    }
    SystemInfoSnapshot info;
    struct utsname names {};
    if (uname(&names) == 0) {
        info.kernelRelease = QString::fromLocal8Bit(names.release);
        // The parse result is ignored, so a release that does not start with digits leaves the
        // snapshot's number defaults in place.
        parseRelease(info.kernelRelease, info.major, info.minor, info.patch);
    }
    const QByteArray osRelease = readOsRelease();
    info.distribution = osReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    // PRETTY_NAME is preferred and NAME is the fallback. With neither present the distribution
    // stays empty, and versionText() then shows only the kernel.
    if (info.distribution.isEmpty())
        info.distribution = osReleaseValue(osRelease, QStringLiteral("NAME"));
    return info;
}

void SystemInfo::setForTesting(const SystemInfoSnapshot* snapshot)
{
    QMutexLocker lock(&g_mutex);
    if (snapshot)
        g_override = *snapshot;
    else
        g_override.reset();
}

QString SystemInfo::versionText(const SystemInfoSnapshot& info)
{
    QStringList parts;
    if (!info.distribution.isEmpty())
        parts << info.distribution;
    if (!info.kernelRelease.isEmpty())
        parts << QStringLiteral("Linux ") + info.kernelRelease;
    // For example, distribution "Demo OS 2" and kernel "6.8.0" give "Demo OS 2, Linux 6.8.0"; with
    // both empty the result is empty.
    return parts.join(QStringLiteral(", "));
}

bool SystemInfo::parseRelease(const QString& text, int& major, int& minor, int& patch)
{
    // Leading blanks are allowed. "6.8.0-31-generic" gives 6, 8, 0, while "5" gives 5, 0, 0
    // because absent captures are empty and toInt() turns them into 0. On a failed match the
    // outputs are left untouched.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    major = match.captured(1).toInt();
    minor = match.captured(2).toInt();
    patch = match.captured(3).toInt();
    return true;
}

QString SystemInfo::osReleaseValue(const QByteArray& content, const QString& key)
{
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The first line starting with the key followed by "=" wins. Because the match is at the
        // start, key NAME never matches a PRETTY_NAME line.
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        QString value = line.mid(key.size() + 1);
        // Quotes are stripped only when the value is at least two characters and ends with its
        // opening quote. A lone quote character or mismatched quotes stay as written, and
        // single-quoted text gets no unescaping.
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.at(0))) {
            const QChar quote = value.at(0);
            value = value.mid(1, value.size() - 2);
            if (quote == QLatin1Char('"')) {
                // Inside double quotes a backslash escapes the next character.
                QString unescaped;
                for (int i = 0; i < value.size(); ++i) {
                    // A backslash as the last character has nothing to escape and is kept
                    // literally. For example, "a\"b" becomes a"b.
                    if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
                        ++i;
                    unescaped += value.at(i);
                }
                value = unescaped;
            }
        }
        return value;
    }
    return {};
}

} // namespace platform
