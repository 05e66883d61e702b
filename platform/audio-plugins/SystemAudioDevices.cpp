#include "platform/audio-plugins/SystemAudioDevices.h"

#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-devices/SoundServerAudioDeviceBackend.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"

namespace platform {

bool SystemAudioDevices::install()
{
    // Never destroyed: the device functions may be called until the process has gone, static
    // destructors included.
    static CaptureDeviceBackend *devices = nullptr;
    static bool soundServer = false;
    if (devices)
        return soundServer;
    AudioDeviceBackend *system = SoundServerAudioDeviceBackend::connect().release();
    soundServer = system != nullptr;
    if (!system)
        system = new InMemoryAudioDeviceBackend;
    devices = new CaptureDeviceBackend(system);
    AudioDeviceBackend::install(devices);
    return soundServer;
}

} // namespace platform
