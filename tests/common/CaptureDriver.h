#pragma once

#include "platform/audio-plugins/AudioPlugInFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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

// Makes `server` the capture server that the installation in `pluginFolder` started, as its
// install script records it: the recorder counts the device as present only while that process
// runs.
inline bool adoptCaptureServer(const QString& pluginFolder, const platform::LaunchedProcess& server)
{
    QFile file(pluginFolder + QStringLiteral("/.aurivox-server.pid"));
    return !server.isEmpty() && QDir().mkpath(pluginFolder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QByteArray::number(server.pid()) + ' ' + QByteArray::number(server.startTime()) + '\n') > 0;
}

// While it lives, the plug-in folder is a private one whose installation started `serverPid`:
// the test's server stands for the installed one.
class StandInInstallation
{
public:
    explicit StandInInstallation(qint64 serverPid)
    {
        platform::AudioPlugInFolder::setPath(m_plugins.path());
        m_adopted = adoptCaptureServer(m_plugins.path(), platform::LaunchedProcess::of(serverPid));
    }
    ~StandInInstallation() { platform::AudioPlugInFolder::setPath(QString()); }
    StandInInstallation(const StandInInstallation&) = delete;
    StandInInstallation& operator=(const StandInInstallation&) = delete;

    bool adopted() const { return m_adopted; }

private:
    QTemporaryDir m_plugins;
    bool m_adopted = false;
};

// Ends the capture server that the installation in `pluginFolder` started, and only that
// process: the id in its file may by now be another process's, so the process must still be the
// one started then, and the signal goes only to it.
inline void stopInstalledCaptureServer(const QString& pluginFolder)
{
    platform::AudioPlugInFolder::installedServer(pluginFolder).terminate();
}
