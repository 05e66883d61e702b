#pragma once

#include "platform/audio-devices/AudioDeviceBackend.h"

#include <QHash>
#include <QMutex>

namespace platform {

// A device table kept in memory: the backend of tests, and of machines
// without a sound server. Safe to use from several threads.
class InMemoryAudioDeviceBackend : public AudioDeviceBackend {
public:
    InMemoryAudioDeviceBackend();
    ~InMemoryAudioDeviceBackend() override;

    // Appends a device, or replaces the one with the same id in place.
    void addDevice(const AudioDevice& device);
    void removeDevice(quint32 deviceId);
    void clear();
    // Sets the default without the checks of setDefaultDevice (0 clears it).
    void putDefaultDevice(AudioDirection direction, quint32 deviceId);
    // Makes a device's mute and volume unreadable and unwritable.
    void setPropertiesFailing(quint32 deviceId, bool failing);
    // Makes the whole device list unreadable.
    void setListFailing(bool failing);
    // Refuses every change of the default device.
    void setDefaultRefused(bool refused);
    // The programs it reports as connected.
    void setClients(const QVector<AudioClient>& clients);
    // Makes the table stand for a sound server's device list.
    void setSoundServerAnswered(bool answered);

    bool devices(QVector<AudioDevice>& out) const override;
    quint32 defaultDevice(AudioDirection direction) const override;
    bool setDefaultDevice(AudioDirection direction, quint32 deviceId) override;
    bool mute(quint32 deviceId, AudioDirection direction, int& value) const override;
    bool setMute(quint32 deviceId, AudioDirection direction, int value) override;
    bool volume(quint32 deviceId, AudioDirection direction, float& scalar) const override;
    bool setVolume(quint32 deviceId, AudioDirection direction, float scalar) override;
    bool audioClients(QVector<AudioClient>& out) const override;
    bool soundServerAnswered() const override;

private:
    struct Levels {
        int mute = 0;
        float volume = 1.0f;
    };
    struct Entry {
        AudioDevice device;
        Levels input;
        Levels output;
        bool failing = false;
    };
    const Entry* find(quint32 deviceId) const;
    Entry* find(quint32 deviceId);
    static bool hasStreams(const Entry& entry, AudioDirection direction);

    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
    quint32 m_defaultInput = 0;
    quint32 m_defaultOutput = 0;
    bool m_listFailing = false;
    bool m_defaultRefused = false;
    bool m_soundServer = false;
    QVector<AudioClient> m_clients;
};

} // namespace platform
