/*
 * Wraps the platform audio-device backend for device lookup, default devices, stream and
 * data-source checks, and listing. It also installs the virtual device by running the carried
 * package's install.sh through a PrivilegedTask. Every query reads a fresh device list from the
 * backend, and nothing is cached between calls. The installer checks the carried and installed
 * versions and whether the device exists, then tries up to a set number of times. It judges
 * success by a change in the process id of the server started from the plug-in folder.
 */
#include "capture/client/MMiTunesController.h"

#include "foundation/log/MMLog.h"
#include "foundation/platform/MMComUtils.h"
#include "platform/audio-devices/AudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/privileged-launcher/PrivilegedTask.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

using platform::AudioDirection;

constexpr unsigned long kSettleMilliseconds = 1000;
constexpr int kDeviceListLimit = 64;

// Only 1 selects input; 0, 2 and every other value select output.
AudioDirection direction(int kind)
{
    return kind == 1 ? AudioDirection::Input : AudioDirection::Output;
}

// Linear search of a fresh list. On a failed read or an unknown id it returns false and leaves
// found untouched.
bool deviceById(quint32 deviceId, platform::AudioDevice &found)
{
    QVector<platform::AudioDevice> devices;
    if (!platform::AudioDeviceBackend::current().devices(devices))
        return false;
    for (const platform::AudioDevice &device : devices) {
        if (device.id == deviceId) {
            found = device;
            return true;
        }
    }
    return false;
}

// Both versions start at 0.0.0 and are equal only when all three parts match.
bool sameVersion(const QString &carried, const QString &installed)
{
    int carriedParts[3] = {0, 0, 0};
    int installedParts[3] = {0, 0, 0};
    MMComUtils::applicationVersion(carried, &carriedParts[0], &carriedParts[1], &carriedParts[2]);
    MMComUtils::applicationVersion(installed, &installedParts[0], &installedParts[1], &installedParts[2]);
    return std::equal(carriedParts, carriedParts + 3, installedParts);
}

} // namespace

bool MMiTunesController::findAudioDeviceByName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Compared as exact UTF-8 bytes, so case counts.
    const QByteArray wanted = name.toUtf8();
    QVector<platform::AudioDevice> devices;
    if (!platform::AudioDeviceBackend::current().devices(devices))
        return false;
    for (const platform::AudioDevice &device : devices) {
        if (!device.name.isEmpty() && device.name == wanted)
            return true;
    }
    return false;
}

bool MMiTunesController::setDefaultAudioDevice(int kind, quint32 deviceId)
{
    return platform::AudioDeviceBackend::current().setDefaultDevice(direction(kind), deviceId);
}

quint32 MMiTunesController::defaultAudioDevice(int kind)
{
    return platform::AudioDeviceBackend::current().defaultDevice(direction(kind));
}

bool MMiTunesController::deviceHasDataSource(int kind, quint32 deviceId)
{
    platform::AudioDevice device;
    if (!deviceById(deviceId, device))
        return false;
    // Kind 1 asks about the input data source; any other kind asks about the output one.
    return (kind == 1 ? device.inputDataSource : device.outputDataSource) != 0;
}

bool MMiTunesController::deviceHasStreams(int kind, quint32 deviceId)
{
    platform::AudioDevice device;
    if (!deviceById(deviceId, device))
        return false;
    if (kind == 1)
        return device.inputStreams > 0;
    if (kind == 2)
        return device.outputStreams > 0;
    // For kind 0, a device with no inputs and two outputs gives true.
    return device.inputStreams + device.outputStreams > 0;
}

QList<QVariantMap> MMiTunesController::audioDeviceList(int kind)
{
    QList<QVariantMap> list;
    QVector<platform::AudioDevice> devices;
    if (!platform::AudioDeviceBackend::current().devices(devices))
        return list;
    // Maps the kind onto deviceHasStreams' numbering. 1 stays input, and every other value becomes
    // 2, meaning output only, so kind 0 lists no input-only device.
    const int wantedStreams = kind == 1 ? 1 : 2;
    // The limit counts the devices examined, not those listed: only the first 64 of the backend's
    // list are looked at, including the skipped ones.
    for (int i = 0; i < devices.size() && i < kDeviceListLimit; ++i) {
        const platform::AudioDevice &device = devices.at(i);
        // Each check reads the backend's whole device list again.
        if (device.name.isEmpty() || !deviceHasStreams(wantedStreams, device.id))
            continue;
        // Each map holds a single entry.
        list.append(QVariantMap{{QString::fromUtf8(device.name), device.id}});
    }
    return list;
}

quint32 MMiTunesController::coreAudioDaemonPid()
{
    // The server this installation started: a capture server of another installation or test
    // neither restarts nor stands for ours.
    using platform::AudioPlugInFolder;
    return quint32(AudioPlugInFolder::installedServer(AudioPlugInFolder::path()).pid());
}

void MMiTunesController::installAudioDriverWithPath(const QString &driverPath, int attempts)
{
    const QFileInfo carried(driverPath);
    const QString installed = platform::AudioPlugInFolder::path() + QLatin1Char('/') + carried.fileName();
    // The device is expected to carry the package's file name minus its last suffix. For example,
    // "Aurivox.driver" gives "Aurivox".
    const QString deviceName = carried.completeBaseName();
    const bool haveCarried = MMComUtils::checkIsExistsDir(driverPath);
    // With no carried package this counts as up to date, so only a missing device gets past the
    // next check, and that case stops at the haveCarried test.
    const bool upToDate = !haveCarried || (MMComUtils::checkIsExistsDir(installed) && sameVersion(driverPath, installed));
    const bool present = findAudioDeviceByName(deviceName);
    if (upToDate && present)
        return;
    // Running the script with nothing to install from would only ask for the user's password.
    if (!haveCarried) {
        MMLog("[CC]No driver to install: %s is missing", driverPath.toUtf8().constData());
        return;
    }

    // Taken before any script runs, because success below is judged by this id changing.
    const quint32 oldPid = coreAudioDaemonPid();
    MMLog("[CC]coreaudiod PID is: %d (%d)", int(oldPid), present ? 1 : 0);

    const QString folder = carried.absolutePath();
    // The plug-in folder is a setting on this system, so the script is told where it is.
    const QStringList arguments{folder + QStringLiteral("/install.sh"), driverPath, platform::AudioPlugInFolder::path()};
    const bool rightsRequired = platform::AudioPlugInFolder::needsAdministratorRights();
    MMLog("[CC]Start install the driver");

    // With attempts of 0 or less, the script never runs.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Without a sound server the server the script starts ends at once: the device cannot
        // appear, however often it is installed.
        if (attempt > 0 && !platform::AudioDeviceBackend::current().soundServerAnswered()) {
            MMLog("[CC]No sound server: the driver install stops");
            break;
        }
        platform::PrivilegedTask task;
        task.setLaunchPath(QStringLiteral("/bin/sh"));
        task.setArguments(arguments);
        task.setCurrentDirectoryPath(folder);
        task.setRightsRequired(rightsRequired);
        // Asked through the password dialog: its refusal has a status of its own.
        const bool elevated = task.commandLine().value(0) != QLatin1String("/bin/sh");
        const int launched = task.launch();
        if (launched != 0) {
            MMLog("[CC]Install driver failure*** >>(%d)", launched);
            // A failed launch uses up an attempt, and the next one starts without waiting.
            continue;
        }
        task.waitUntilExit();
        const int status = task.terminationStatus();
        if (elevated && (status == platform::PrivilegedTask::StatusDismissed
                         || status == platform::PrivilegedTask::StatusNotAuthorized)) {
            // The user said no: asking again at once would only repeat the question.
            MMLog("[CC]Install driver failure*** >>(%d)", status);
            MMLog("[CC]Install driver cancelled");
            break;
        }
        if (status != 0) {
            MMLog("[CC]Install driver failure*** <<(%d)", status);
            // A nonzero exit, other than a refusal, is tried again.
            continue;
        }
        // Gives the server a second to restart before its id is read.
        QThread::msleep(kSettleMilliseconds);
        const quint32 newPid = coreAudioDaemonPid();
        if (newPid != oldPid) {
            MMLog("[CC]Install driver successfully! (%d)", int(newPid));
            break;
        }
        // The id is unchanged, so the loop tries again; the next attempt first checks that a sound
        // server answers.
        MMLog("[CC]Installing driver...");
    }
}
