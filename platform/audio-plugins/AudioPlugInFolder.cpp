#include "platform/audio-plugins/AudioPlugInFolder.h"

#include "platform/files/BoundedFileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace platform {

namespace {

QMutex settingsMutex;
QString folderSetting;

// Two numbers and a line end, with room to spare.
constexpr qint64 kLargestPidFile = 4096;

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
    // Read at every start and before every capture: whatever stands in its place may neither
    // hold the program nor fill its memory.
    QByteArray text;
    if (BoundedFileReader::read(folder + QStringLiteral("/.aurivox-server.pid"), kLargestPidFile, &text)
        != BoundedFileReader::Result::Read)
        return LaunchedProcess();
    // "<id> <start time>": an id alone (or a file of an older installation) could by now name
    // any process, another capture server among them.
    const QList<QByteArray> fields = text.simplified().split(' ');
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
