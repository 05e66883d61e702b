#include "capture/client/MMCapture.h"

#include "capture/client/MMCaptureClientController.h"
#include "platform/audio-devices/AudioDeviceBackend.h"

#include <cstring>

namespace {

constexpr size_t kDeviceNameSize = 256;
constexpr const char *kVirtualDevice = "Aurivox";

// Called on the GUI thread only. A plain pointer: a client still open at exit is not ended by a
// static destructor, which could run after the socket threads are gone.
MMCaptureClientController *currentClient = nullptr;
bool switched = false;
char savedDeviceName[kDeviceNameSize] = {};

} // namespace

bool MMCapture_Begin(MMCaptureClientDelegate *delegate, bool switchOutput)
{
    if (!delegate || currentClient)
        return false;
    currentClient = new MMCaptureClientController(0, delegate);
    if (switchOutput) {
        switched = setDefaultOutputDevice(kVirtualDevice, savedDeviceName);
        if (!switched)
            return false;
    }
    return true;
}

bool MMCapture_End()
{
    if (!currentClient)
        return false;
    // Closing reports CCDisconnected to the delegate, which may call in here again.
    MMCaptureClientController *client = currentClient;
    currentClient = nullptr;
    delete client;
    if (switched) {
        setDefaultOutputDevice(savedDeviceName, nullptr);
        switched = false;
    }
    return true;
}

bool setDefaultOutputDevice(const char *name, char *previousName)
{
    using platform::AudioDirection;
    platform::AudioDeviceBackend &backend = platform::AudioDeviceBackend::current();
    QVector<platform::AudioDevice> devices;
    if (!name || !backend.devices(devices) || devices.isEmpty())
        return false;
    const quint32 current = backend.defaultDevice(AudioDirection::Output);
    quint32 wanted = 0;
    for (const platform::AudioDevice &device : devices) {
        if (device.outputStreams <= 0 || device.name.isEmpty())
            continue;
        // Names are read into a buffer of 256 bytes, as the saved name is kept.
        const QByteArray deviceName = device.name.left(int(kDeviceNameSize) - 1);
        if (previousName && device.id == current) {
            std::memcpy(previousName, deviceName.constData(), size_t(deviceName.size()));
            previousName[deviceName.size()] = '\0';
        }
        if (deviceName == name)
            wanted = device.id;
    }
    if (wanted == 0)
        return false;
    if (wanted == current)
        return true;
    return backend.setDefaultDevice(AudioDirection::Output, wanted);
}
