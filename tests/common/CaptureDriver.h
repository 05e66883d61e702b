#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// The capture device installed in `pluginFolder` as for a user who has been here before, so that
// a start does not install it again: beside a capture server that a test runs on the channel's
// port, an installed server cannot start, and the program would try again and again (seconds
// each) before it goes on.
inline bool installCaptureDriver(const QString& pluginFolder)
{
    const QString bundle = qEnvironmentVariable("SONAVEX_BUNDLE_DIR");
    const QString target = pluginFolder + QStringLiteral("/Aurivox.driver");
    const QString server = target + QStringLiteral("/Contents/MacOS/aurivox-server");
    return QDir().mkpath(target + QStringLiteral("/Contents/MacOS"))
        && QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), bundle + QStringLiteral("/Resources/driver/Aurivox.driver/."), target}) == 0
        && (QFile::exists(server) || QFile::copy(bundle + QStringLiteral("/bin/aurivox-server"), server));
}
