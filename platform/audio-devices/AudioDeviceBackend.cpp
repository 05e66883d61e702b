/*
 * Keeps the process-wide backend in an atomic pointer, so install and current need no lock. Until
 * a backend is installed, or after install(nullptr), current returns a static empty in-memory
 * table. Installed backends are not owned and must outlive their use.
 */
#include "platform/audio-devices/AudioDeviceBackend.h"

#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<AudioDeviceBackend*> g_installed{nullptr};

AudioDeviceBackend& emptyBackend()
{
    static InMemoryAudioDeviceBackend empty;
    return empty;
}
} // namespace

AudioDeviceBackend::~AudioDeviceBackend() = default;

bool AudioDeviceBackend::audioClients(QVector<AudioClient>& out) const
{
    // The list is cleared, so a false answer never leaves stale entries in the caller's vector.
    out.clear();
    return false;
}

bool AudioDeviceBackend::soundServerAnswered() const
{
    return false;
}

AudioDeviceBackend& AudioDeviceBackend::current()
{
    AudioDeviceBackend* backend = g_installed.load();
    return backend ? *backend : emptyBackend();
}

AudioDeviceBackend* AudioDeviceBackend::install(AudioDeviceBackend* backend)
{
    // Returns the previous backend, so a caller can put it back later.
    return g_installed.exchange(backend);
}

} // namespace platform
