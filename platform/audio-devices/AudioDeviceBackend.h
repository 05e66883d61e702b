#pragma once

#include <QByteArray>
#include <QVector>

namespace platform {

// One audio device as the system's device list describes it. A device with
// both input and output streams is one entry with both counts set.
struct AudioDevice {
    quint32 id = 0;              // never 0 for a real device
    QByteArray name;             // UTF-8
    QByteArray uid;              // UTF-8; null when the device has none
    int inputStreams = 0;
    int outputStreams = 0;
    bool builtIn = false;
    quint32 inputDataSource = 0; // 0: no current data source
    quint32 outputDataSource = 0;
};

enum class AudioDirection { Input, Output };

// A program connected to the sound system, named by the application
// identifier rule (platform/application-ids).
struct AudioClient {
    qint64 pid = 0;
    QByteArray identifier;
};

// The system's audio devices. Every call answers false (or 0) when the
// backend cannot read or write the property, as the sound system would.
class AudioDeviceBackend {
public:
    virtual ~AudioDeviceBackend();

    // Devices in the system's order; false when the list cannot be read.
    virtual bool devices(QVector<AudioDevice>& out) const = 0;
    // 0 when there is no default device or it cannot be read.
    virtual quint32 defaultDevice(AudioDirection direction) const = 0;
    virtual bool setDefaultDevice(AudioDirection direction, quint32 deviceId) = 0;

    virtual bool mute(quint32 deviceId, AudioDirection direction, int& value) const = 0;
    virtual bool setMute(quint32 deviceId, AudioDirection direction, int value) = 0;
    // Scalar volume, 0.0 to 1.0.
    virtual bool volume(quint32 deviceId, AudioDirection direction, float& scalar) const = 0;
    virtual bool setVolume(quint32 deviceId, AudioDirection direction, float scalar) = 0;

    // The programs connected to the sound system, when it knows them; false
    // when it does not (the default).
    virtual bool audioClients(QVector<AudioClient>& out) const;

    // Whether a sound server answered when this backend was made (false, the default, for a
    // table of devices kept in memory). Without one the virtual device's server cannot run, so
    // the device never appears however often it is installed.
    virtual bool soundServerAnswered() const;

    // The backend the program uses. Until a sound-server backend is installed
    // it is an empty device table, as on a machine without audio hardware.
    static AudioDeviceBackend& current();
    // Makes `backend` (not owned) the current one and returns the previous
    // one; nullptr goes back to the empty default.
    static AudioDeviceBackend* install(AudioDeviceBackend* backend);
};

} // namespace platform
