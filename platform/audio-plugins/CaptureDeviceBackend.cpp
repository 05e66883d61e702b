/*
 * Wraps another backend and adds the virtual output device while the installation's capture server
 * runs, passing other ids and calls through. While the server is not running, devices() removes
 * any sound-server device of that name. While it runs and no such device exists, devices() appends
 * this layer's own entry under DeviceId. The own entry's default flag, mute and volume live only
 * in this object under m_mutex and are never sent to the sound server.
 */
#include "platform/audio-plugins/CaptureDeviceBackend.h"

#include "platform/audio-plugins/AudioPlugInFolder.h"

#include <algorithm>

#include <unistd.h>

namespace platform {

CaptureDeviceBackend::CaptureDeviceBackend(AudioDeviceBackend *system)
    : m_system(system)
{
}

bool CaptureDeviceBackend::serverRunning()
{
    // Only the server our installation started: another one (a test's, another session's, one
    // left from another folder) is not the device this installation provides.
    return !AudioPlugInFolder::installedServer(AudioPlugInFolder::path()).isEmpty();
}

bool CaptureDeviceBackend::devices(QVector<AudioDevice> &out) const
{
    if (!m_system->devices(out))
        return false;
    const QByteArray name = QByteArrayLiteral("Aurivox");
    const bool running = serverRunning();
    // A sound server's own "Aurivox" is the device only while its capture server runs: a null
    // sink left behind by a server that was killed records nothing.
    const auto sameName = [&name](const AudioDevice &device) { return device.name == name; };
    if (!running)
        out.erase(std::remove_if(out.begin(), out.end(), sameName), out.end());
    else if (std::none_of(out.cbegin(), out.cend(), sameName)) {
        AudioDevice device;
        device.id = DeviceId;
        device.name = name;
        device.uid = QByteArrayLiteral("Aurivox_UID");
        device.outputStreams = 1;
        out.append(device);
    }
    return true;
}

// The own device is reported as the default output only while it was chosen and the server still
// runs. Otherwise the system's default is reported, even after the server has stopped.
quint32 CaptureDeviceBackend::defaultDevice(AudioDirection direction) const
{
    if (direction == AudioDirection::Output) {
        QMutexLocker locker(&m_mutex);
        if (m_default && serverRunning())
            return DeviceId;
    }
    return m_system->defaultDevice(direction);
}

// Choosing a system output through this backend clears the own default. The own device can be
// chosen only as an output and only while the server runs, and choosing it changes nothing on the
// system.
bool CaptureDeviceBackend::setDefaultDevice(AudioDirection direction, quint32 deviceId)
{
    if (deviceId != DeviceId) {
        const bool done = m_system->setDefaultDevice(direction, deviceId);
        if (done && direction == AudioDirection::Output) {
            QMutexLocker locker(&m_mutex);
            m_default = false;
        }
        return done;
    }
    if (direction != AudioDirection::Output || !serverRunning())
        return false;
    QMutexLocker locker(&m_mutex);
    m_default = true;
    return true;
}

// For the own device, value is filled with the stored flag either way, but only the output
// direction reports success.
bool CaptureDeviceBackend::mute(quint32 deviceId, AudioDirection direction, int &value) const
{
    if (deviceId != DeviceId)
        return m_system->mute(deviceId, direction, value);
    QMutexLocker locker(&m_mutex);
    value = m_mute;
    return direction == AudioDirection::Output;
}

bool CaptureDeviceBackend::setMute(quint32 deviceId, AudioDirection direction, int value)
{
    if (deviceId != DeviceId)
        return m_system->setMute(deviceId, direction, value);
    QMutexLocker locker(&m_mutex);
    m_mute = value;
    return direction == AudioDirection::Output;
}

bool CaptureDeviceBackend::volume(quint32 deviceId, AudioDirection direction, float &scalar) const
{
    if (deviceId != DeviceId)
        return m_system->volume(deviceId, direction, scalar);
    QMutexLocker locker(&m_mutex);
    scalar = m_volume;
    return direction == AudioDirection::Output;
}

// The own device keeps whatever scalar it is given, with no range check.
bool CaptureDeviceBackend::setVolume(quint32 deviceId, AudioDirection direction, float scalar)
{
    if (deviceId != DeviceId)
        return m_system->setVolume(deviceId, direction, scalar);
    QMutexLocker locker(&m_mutex);
    m_volume = scalar;
    return direction == AudioDirection::Output;
}

bool CaptureDeviceBackend::audioClients(QVector<AudioClient> &out) const
{
    return m_system->audioClients(out);
}

bool CaptureDeviceBackend::soundServerAnswered() const
{
    return m_system->soundServerAnswered();
}

} // namespace platform
