#pragma once

#include "platform/workspace/LaunchedProcess.h"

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

// Ends the capture server that the installation in `pluginFolder` started, and only that
// process: the id in its file may by now be another process's (ids come round within a minute
// on a busy machine), so the process is checked to be the capture server, and the signal goes
// only to the process that was checked.
inline void stopInstalledCaptureServer(const QString& pluginFolder)
{
    QFile file(pluginFolder + QStringLiteral("/.aurivox-server.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const platform::LaunchedProcess server = platform::LaunchedProcess::of(file.readAll().trimmed().toLongLong());
    if (server.isEmpty())
        return;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(server.pid()));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "aurivox-server")
        server.terminate();
}
