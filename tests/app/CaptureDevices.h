#pragma once

// The machine's devices as a capture test sees them: speakers and the virtual capture device.
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

namespace CaptureDevices {

inline void install(platform::InMemoryAudioDeviceBackend& devices)
{
    platform::AudioDevice speakers;
    speakers.id = 1;
    speakers.name = "Speakers";
    speakers.outputStreams = 1;
    devices.addDevice(speakers);
    platform::AudioDevice device;
    device.id = 2;
    device.name = "Aurivox";
    device.outputStreams = 1;
    devices.addDevice(device);
    platform::AudioDeviceBackend::install(&devices);
}

} // namespace CaptureDevices
