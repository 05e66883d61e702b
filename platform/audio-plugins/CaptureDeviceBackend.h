#pragma once

#include "platform/audio-devices/AudioDeviceBackend.h"

#include <QMutex>

namespace platform {

// The system's devices plus the virtual output device "Aurivox" while the capture server that
// our installation started runs: the sound server's own sink of that name when it has one (the
// live server made it), else a device of this layer that can be made the default output.
// Everything else goes to the system's backend.
class CaptureDeviceBackend : public AudioDeviceBackend
{
public:
    static constexpr quint32 DeviceId = 0x41555258; // 'AURX'

    // `system` is not owned and must outlive this backend.
    explicit CaptureDeviceBackend(AudioDeviceBackend *system);

    bool devices(QVector<AudioDevice> &out) const override;
    quint32 defaultDevice(AudioDirection direction) const override;
    bool setDefaultDevice(AudioDirection direction, quint32 deviceId) override;
    bool mute(quint32 deviceId, AudioDirection direction, int &value) const override;
    bool setMute(quint32 deviceId, AudioDirection direction, int value) override;
    bool volume(quint32 deviceId, AudioDirection direction, float &scalar) const override;
    bool setVolume(quint32 deviceId, AudioDirection direction, float scalar) override;
    bool audioClients(QVector<AudioClient> &out) const override;
    bool soundServerAnswered() const override;

    // Whether the capture server that our installation started runs.
    static bool serverRunning();

private:
    AudioDeviceBackend *m_system;
    mutable QMutex m_mutex;
    bool m_default = false;
    int m_mute = 0;
    float m_volume = 1.0f;
};

} // namespace platform
