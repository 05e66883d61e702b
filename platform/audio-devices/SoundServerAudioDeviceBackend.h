#pragma once

#include "platform/audio-devices/AudioDeviceBackend.h"

#include <QMutex>
#include <memory>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

namespace platform {

namespace soundserver {
struct DeviceRecord;
struct Snapshot;
} // namespace soundserver

// The devices of the desktop's sound server (PulseAudio, or PipeWire's PulseAudio service):
// its sinks are output devices, its sources input devices. A device's name is the server's
// description of it, its uid the server's name for it; hardware cards are built in. Every
// call asks the server afresh; a lost server is asked to connect again on the next call.
class SoundServerAudioDeviceBackend : public AudioDeviceBackend {
public:
    // Ids of sources start here, so a sink and a source never share an id.
    static constexpr quint32 SourceIdBase = 0x10000000;

    // Connected to the server PULSE_SERVER names, else the user's; nullptr when none answers.
    // No server is ever started for us.
    static std::unique_ptr<SoundServerAudioDeviceBackend> connect();
    ~SoundServerAudioDeviceBackend() override;

    bool devices(QVector<AudioDevice>& out) const override;
    quint32 defaultDevice(AudioDirection direction) const override;
    bool setDefaultDevice(AudioDirection direction, quint32 deviceId) override;
    bool mute(quint32 deviceId, AudioDirection direction, int& value) const override;
    bool setMute(quint32 deviceId, AudioDirection direction, int value) override;
    bool volume(quint32 deviceId, AudioDirection direction, float& scalar) const override;
    bool setVolume(quint32 deviceId, AudioDirection direction, float scalar) override;
    // The clients of the server with a process we can vouch for: one the server saw connect,
    // or one whose running program is the one the client names.
    bool audioClients(QVector<AudioClient>& out) const override;
    // True: made only once the server answered.
    bool soundServerAnswered() const override { return true; }

private:
    SoundServerAudioDeviceBackend();
    bool ensureConnected() const;
    void disconnectContext() const;
    // Waits for an operation with the loop locked; false when the server went away meanwhile.
    bool await(pa_operation* operation) const;
    bool snapshot(soundserver::Snapshot& out) const;
    bool find(quint32 deviceId, AudioDirection direction, soundserver::DeviceRecord& out) const;
    // find() under both locks, for the getters.
    bool lookUp(quint32 deviceId, AudioDirection direction, soundserver::DeviceRecord& out) const;

    mutable QMutex m_mutex; // one request at a time
    pa_threaded_mainloop* m_loop = nullptr;
    mutable pa_context* m_context = nullptr;
};

} // namespace platform
