#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The audio-device functions of the capture engine and the installer of the virtual device.
// `kind` is 1 for input and any other value for output, unless an operation says otherwise.
class MMiTunesController
{
public:
    // True when a device of exactly this (UTF-8) name exists; false for an empty name.
    static bool findAudioDeviceByName(const QString &name);
    static bool setDefaultAudioDevice(int kind, quint32 deviceId);
    // 0 when it cannot be read.
    static quint32 defaultAudioDevice(int kind);
    static bool deviceHasDataSource(int kind, quint32 deviceId);
    // Kind 1 input, 2 output, any other value either.
    static bool deviceHasStreams(int kind, quint32 deviceId);
    // Up to 64 devices that have streams for the kind, each as {name: device id}.
    static QList<QVariantMap> audioDeviceList(int kind);

    // How often the program's start runs the install script at most.
    static constexpr int InstallAttempts = 10;

    // Makes sure the carried package at `driverPath` is installed in the audio plug-in folder, in
    // the same version, and that its device exists; runs the package's install script otherwise,
    // up to `attempts` times. Blocks until done; reports only to the log.
    static void installAudioDriverWithPath(const QString &driverPath, int attempts = InstallAttempts);
    // The process id of the audio daemon: the capture server that the installation in the audio
    // plug-in folder started; 0 when it does not run.
    static quint32 coreAudioDaemonPid();
};
