#include "platform/audio-plugins/AudioPlugInFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace platform {

namespace {

QMutex settingsMutex;
QString folderSetting;

} // namespace

QString AudioPlugInFolder::path()
{
    QMutexLocker locker(&settingsMutex);
    if (!folderSetting.isEmpty())
        return folderSetting;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Audio/Plug-Ins/HAL");
}

void AudioPlugInFolder::setPath(const QString &folder)
{
    QMutexLocker locker(&settingsMutex);
    folderSetting = folder;
}

LaunchedProcess AudioPlugInFolder::installedServer(const QString &folder)
{
    QFile file(folder + QStringLiteral("/.aurivox-server.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return LaunchedProcess();
    // "<id> <start time>": an id alone (or a file of an older installation) could by now name
    // any process, another capture server among them.
    const QList<QByteArray> fields = file.read(64).simplified().split(' ');
    if (fields.size() != 2)
        return LaunchedProcess();
    bool idOk = false;
    bool startOk = false;
    const LaunchedProcess server(fields.at(0).toLongLong(&idOk), fields.at(1).toULongLong(&startOk));
    return idOk && startOk && server.isRunning() ? server : LaunchedProcess();
}

bool AudioPlugInFolder::needsAdministratorRights()
{
    QString folder = QDir::cleanPath(path());
    while (!QFileInfo(folder).exists()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return true;
        folder = parent;
    }
    const QFileInfo info(folder);
    return !(info.isDir() && info.isWritable());
}

} // namespace platform
