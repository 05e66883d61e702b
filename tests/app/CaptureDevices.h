#pragma once

// The machine's devices as a capture test sees them (speakers and the virtual capture device),
// and a capture started on them.
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/targets/QAppItem.h"
#include "common/ThreadSignalSpy.h"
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

// Starts capturing the program's sound; whether the engine reported a successful start.
inline bool startCapturing(QAudioCaptureThread& controller, const QString& program)
{
    QAppItem app;
    app.setAppFilePath(program);
    controller.setCaptureApp(program, app);
    // Reported from the run's own thread.
    ThreadSignalSpy started(&controller, &QAudioCaptureThread::emitStartAppCompleted);
    controller.startCapture();
    return (started.count() > 0 || started.wait(30000)) && started.first().first().toBool();
}

} // namespace CaptureDevices
