/*
 * Derives a Linux application identifier for a sound stream. It tries the declared ids, then the
 * desktop id from the process's launch environment, then the program name, each trimmed and
 * sanitised. The first non-empty one wins.
 */
#include "platform/application-ids/ApplicationIdentifier.h"

#include <QDir>
#include <QFile>

namespace platform {

namespace {

const QLatin1String kDesktopSuffix(".desktop");
// The environment of a process is small; this only bounds what a strange one costs us.
constexpr qint64 kEnvironmentLimit = 1 << 20;

} // namespace

QByteArray ApplicationIdentifier::sanitized(const QByteArray &text)
{
    QByteArray out = text;
    // Removes every zero byte, not only a trailing one.
    out.replace('\0', QByteArray());
    if (out.size() > MaxLength) {
        int end = MaxLength;
        // Back off continuation bytes so the cut falls between characters.
        while (end > 0 && (quint8(out.at(end)) & 0xC0) == 0x80)
            --end;
        out.truncate(end);
    }
    return out;
}

QString ApplicationIdentifier::ofDesktopEntry(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!clean.endsWith(kDesktopSuffix))
        return {};
    const QLatin1String folder("/applications/");
    const int at = clean.lastIndexOf(folder);
    // Example: "/usr/share/applications/kde/foo.desktop" gives "kde/foo.desktop", then "kde-foo".
    // Without an applications folder, only the file name counts.
    QString relative = at >= 0 ? clean.mid(at + folder.size()) : clean.section(QLatin1Char('/'), -1);
    relative.chop(kDesktopSuffix.size());
    if (relative.isEmpty() || relative.endsWith(QLatin1Char('/')))
        return {};
    relative.replace(QLatin1Char('/'), QLatin1Char('-'));
    return relative;
}

QString ApplicationIdentifier::desktopIdOfProcess(qint64 pid, const QString &procRoot)
{
    if (pid <= 0)
        return {};
    QFile environ(QStringLiteral("%1/%2/environ").arg(procRoot).arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key("GIO_LAUNCHED_DESKTOP_FILE=");
    // Reads at most 1 MiB and splits the entries at zero bytes; the first matching entry decides.
    for (const QByteArray &entry : environ.read(kEnvironmentLimit).split('\0')) {
        if (entry.startsWith(key))
            return ofDesktopEntry(QString::fromUtf8(entry.mid(key.size())));
    }
    return {};
}

QByteArray ApplicationIdentifier::ofStream(const StreamOrigin &origin, const QString &procRoot)
{
    for (const QByteArray &declared : {origin.applicationId, origin.sandboxApplicationId}) {
        const QByteArray identifier = sanitized(declared.trimmed());
        if (!identifier.isEmpty())
            return identifier;
    }
    // The desktop id is sanitised like the declared ids before it is compared with empty.
    const QByteArray desktopId = sanitized(desktopIdOfProcess(origin.processId, procRoot).toUtf8());
    if (!desktopId.isEmpty())
        return desktopId;
    return sanitized(origin.processBinary.trimmed());
}

} // namespace platform
