#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The identifier of a Linux application, which has no bundle identifier. An installed
// application is known by its desktop id (the desktop entry's file name without ".desktop",
// folders below "applications" joined with '-'). A sound stream is known, in this order, by
// the application id it declares, the id of the portal or Flatpak sandbox it runs in, the
// desktop entry its process was launched from, and its process's program name. Target lists
// and the capture server both name applications by this rule.
class ApplicationIdentifier
{
public:
    // Identifiers come from other programs: never longer than this many bytes.
    static constexpr int MaxLength = 255;

    // What a sound server says about the program behind a stream; every field may be empty.
    struct StreamOrigin
    {
        QByteArray applicationId;
        QByteArray sandboxApplicationId;
        QByteArray processBinary;
        qint64 processId = 0;
    };

    // The identifier of the program behind a stream; empty when nothing names it. The desktop
    // entry of the process is read from `procRoot` (its launcher's GIO_LAUNCHED_DESKTOP_FILE).
    static QByteArray ofStream(const StreamOrigin &origin, const QString &procRoot = QStringLiteral("/proc"));

    // The desktop id of the entry at `path`; empty when it is no ".desktop" file.
    static QString ofDesktopEntry(const QString &path);

    // The desktop id of the entry a running process was launched from; empty when unknown.
    static QString desktopIdOfProcess(qint64 pid, const QString &procRoot = QStringLiteral("/proc"));

    // Any bytes made safe to carry as an identifier: no zero bytes, at most MaxLength bytes,
    // never cut inside a UTF-8 sequence.
    static QByteArray sanitized(const QByteArray &text);
};

} // namespace platform
