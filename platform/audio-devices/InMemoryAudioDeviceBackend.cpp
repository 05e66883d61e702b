/*
 * Keeps audio devices in a vector guarded by one mutex, with mute and volume for each direction
 * and switches that make chosen calls fail, so code written against AudioDeviceBackend runs
 * without a sound system. Setup calls shape the table. The overridden queries apply the same
 * checks to every device property: an unknown id, a failing flag or no streams in the asked
 * direction answers false. Every public call takes the mutex, and the private find and hasStreams
 * expect it to be held.
 */
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <QMutexLocker>

namespace platform {

InMemoryAudioDeviceBackend::InMemoryAudioDeviceBackend() = default;
InMemoryAudioDeviceBackend::~InMemoryAudioDeviceBackend() = default;

// Re-adding an id replaces only its description; its position, mute, volume and failing flag stay.
void InMemoryAudioDeviceBackend::addDevice(const AudioDevice& device)
{
    QMutexLocker lock(&m_mutex);
    if (Entry* entry = find(device.id)) {
        entry->device = device;
        return;
    }
    Entry entry;
    entry.device = device;
    m_entries.append(entry);
}

// An unknown id changes nothing. A known one also stops being a default in either direction.
void InMemoryAudioDeviceBackend::removeDevice(quint32 deviceId)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].device.id == deviceId) {
            m_entries.remove(i);
            break;
        }
    }
    // A removed device stops being the default, as when it is unplugged.
    if (m_defaultInput == deviceId)
        m_defaultInput = 0;
    if (m_defaultOutput == deviceId)
        m_defaultOutput = 0;
}

void InMemoryAudioDeviceBackend::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_defaultInput = m_defaultOutput = 0;
}

// Unlike setDefaultDevice, this has no checks: it may name an unknown device or one without
// streams, and it ignores the refusal switch.
void InMemoryAudioDeviceBackend::putDefaultDevice(AudioDirection direction, quint32 deviceId)
{
    QMutexLocker lock(&m_mutex);
    (direction == AudioDirection::Input ? m_defaultInput : m_defaultOutput) = deviceId;
}

// An unknown id is ignored. The flag goes with the entry, so removing the device drops it.
void InMemoryAudioDeviceBackend::setPropertiesFailing(quint32 deviceId, bool failing)
{
    QMutexLocker lock(&m_mutex);
    if (Entry* entry = find(deviceId))
        entry->failing = failing;
}

void InMemoryAudioDeviceBackend::setListFailing(bool failing)
{
    QMutexLocker lock(&m_mutex);
    m_listFailing = failing;
}

void InMemoryAudioDeviceBackend::setSoundServerAnswered(bool answered)
{
    QMutexLocker lock(&m_mutex);
    m_soundServer = answered;
}

bool InMemoryAudioDeviceBackend::soundServerAnswered() const
{
    QMutexLocker lock(&m_mutex);
    return m_soundServer;
}

void InMemoryAudioDeviceBackend::setDefaultRefused(bool refused)
{
    QMutexLocker lock(&m_mutex);
    m_defaultRefused = refused;
}

void InMemoryAudioDeviceBackend::setClients(const QVector<AudioClient>& clients)
{
    QMutexLocker lock(&m_mutex);
    m_clients = clients;
}

// Always true, even with no clients set, unlike the base default.
bool InMemoryAudioDeviceBackend::audioClients(QVector<AudioClient>& out) const
{
    QMutexLocker lock(&m_mutex);
    out = m_clients;
    return true;
}

bool InMemoryAudioDeviceBackend::devices(QVector<AudioDevice>& out) const
{
    QMutexLocker lock(&m_mutex);
    // Cleared first, so a failing list leaves the caller an empty vector.
    out.clear();
    if (m_listFailing)
        return false;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        out.append(entry.device);
    return true;
}

quint32 InMemoryAudioDeviceBackend::defaultDevice(AudioDirection direction) const
{
    QMutexLocker lock(&m_mutex);
    return direction == AudioDirection::Input ? m_defaultInput : m_defaultOutput;
}

bool InMemoryAudioDeviceBackend::setDefaultDevice(AudioDirection direction, quint32 deviceId)
{
    QMutexLocker lock(&m_mutex);
    const Entry* entry = find(deviceId);
    // The refusal switch affects only this call. The per-device failing flag does not affect
    // defaults.
    if (m_defaultRefused || !entry || !hasStreams(*entry, direction))
        return false;
    (direction == AudioDirection::Input ? m_defaultInput : m_defaultOutput) = deviceId;
    return true;
}

bool InMemoryAudioDeviceBackend::mute(quint32 deviceId, AudioDirection direction, int& value) const
{
    QMutexLocker lock(&m_mutex);
    const Entry* entry = find(deviceId);
    if (!entry || entry->failing || !hasStreams(*entry, direction))
        return false;
    value = (direction == AudioDirection::Input ? entry->input : entry->output).mute;
    return true;
}

bool InMemoryAudioDeviceBackend::setMute(quint32 deviceId, AudioDirection direction, int value)
{
    QMutexLocker lock(&m_mutex);
    Entry* entry = find(deviceId);
    if (!entry || entry->failing || !hasStreams(*entry, direction))
        return false;
    (direction == AudioDirection::Input ? entry->input : entry->output).mute = value ? 1 : 0;
    return true;
}

bool InMemoryAudioDeviceBackend::volume(quint32 deviceId, AudioDirection direction, float& scalar) const
{
    QMutexLocker lock(&m_mutex);
    const Entry* entry = find(deviceId);
    if (!entry || entry->failing || !hasStreams(*entry, direction))
        return false;
    scalar = (direction == AudioDirection::Input ? entry->input : entry->output).volume;
    return true;
}

bool InMemoryAudioDeviceBackend::setVolume(quint32 deviceId, AudioDirection direction, float scalar)
{
    QMutexLocker lock(&m_mutex);
    Entry* entry = find(deviceId);
    // The inclusive range check also rejects NaN, because every comparison with NaN is false.
    if (!entry || entry->failing || !hasStreams(*entry, direction) || !(scalar >= 0.0f && scalar <= 1.0f))
        return false;
    (direction == AudioDirection::Input ? entry->input : entry->output).volume = scalar;
    return true;
}

// A linear search that returns the first match; addDevice keeps ids unique. The pointer stays
// valid only until the vector next changes.
const InMemoryAudioDeviceBackend::Entry* InMemoryAudioDeviceBackend::find(quint32 deviceId) const
{
    for (const Entry& entry : m_entries) {
        if (entry.device.id == deviceId)
            return &entry;
    }
    return nullptr;
}

InMemoryAudioDeviceBackend::Entry* InMemoryAudioDeviceBackend::find(quint32 deviceId)
{
    for (Entry& entry : m_entries) {
        if (entry.device.id == deviceId)
            return &entry;
    }
    return nullptr;
}

bool InMemoryAudioDeviceBackend::hasStreams(const Entry& entry, AudioDirection direction)
{
    return direction == AudioDirection::Input ? entry.device.inputStreams > 0 : entry.device.outputStreams > 0;
}

} // namespace platform
