#include "platform/audio-plugins/AudioPlugInFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace platform {

namespace {

QMutex settingsMutex;
QString folderSetting;
QString daemonSetting;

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

QString AudioPlugInFolder::daemonName()
{
    QMutexLocker locker(&settingsMutex);
    return daemonSetting.isEmpty() ? QStringLiteral("aurivox-server") : daemonSetting;
}

void AudioPlugInFolder::setDaemonName(const QString &name)
{
    QMutexLocker locker(&settingsMutex);
    daemonSetting = name;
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
