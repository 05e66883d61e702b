/*
 * Builds a snapshot of the backend's audio devices as separate input and output lists, and records
 * where the system default sits in each list. The per-index getters and setters all go through
 * getDeviceInfo, so an index outside the list gives null, false or -1 without calling the backend.
 * refresh clears the lists and rebuilds them. isNeedRefresh builds a second snapshot and compares
 * it through compareDevice. Any pointer or name returned here lives only until the lists are
 * cleared.
 */
#include "foundation/platform/MacAudioDevice.h"

#include "platform/audio-devices/AudioDeviceBackend.h"

using platform::AudioDevice;
using platform::AudioDeviceBackend;
using platform::AudioDirection;

namespace {
AudioDirection direction(bool input)
{
    // Turns the class's true-for-input convention into the backend's direction.
    return input ? AudioDirection::Input : AudioDirection::Output;
}
} // namespace

MacAudioDevice::MacAudioDevice()
{
    initDeviceInfo();
}

MacAudioDevice::~MacAudioDevice()
{
    releaseList();
}

bool MacAudioDevice::initDeviceInfo()
{
    const AudioDeviceBackend& backend = AudioDeviceBackend::current();
    QVector<AudioDevice> devices;
    // On failure or an empty device list, the lists and default indexes keep their current values,
    // which are empty and 0 after construction or releaseList.
    if (!backend.devices(devices) || devices.isEmpty())
        return false;
    const quint32 defaultOutput = backend.defaultDevice(AudioDirection::Output);
    const quint32 defaultInput = backend.defaultDevice(AudioDirection::Input);
    for (const AudioDevice& device : devices) {
        // A device is listed in each direction it has streams for, when it
        // has a name there.
        const auto add = [&](bool input) {
            auto& target = input ? inputDevices : outputDevices;
            // The default's index is the list size before the push, which is the slot the new
            // record takes. For example, with two inputs already listed, the default input gets
            // index 2. A default device that is never listed leaves the index at 0.
            if (device.id == (input ? defaultInput : defaultOutput))
                (input ? inputDefaultIndex : outputDefaultIndex) = int(target.size());
            auto info = std::make_unique<MacAudioDeviceInfo>();
            info->name = device.name;
            info->uid = device.uid;
            info->deviceId = device.id;
            info->builtIn = device.builtIn;
            target.push_back(std::move(info));
        };
        // A device with both input and output streams gets a separate record in each list.
        if (device.inputStreams > 0 && !device.name.isEmpty())
            add(true);
        if (device.outputStreams > 0 && !device.name.isEmpty())
            add(false);
    }
    return true;
}

void MacAudioDevice::releaseList()
{
    outputDevices.clear();
    inputDevices.clear();
    // The indexes go back to 0 with the lists, so they never point past an empty list.
    outputDefaultIndex = 0;
    inputDefaultIndex = 0;
}

bool MacAudioDevice::refresh()
{
    // initDeviceInfo appends to the lists, so they are cleared first; otherwise every device would
    // be listed twice.
    releaseList();
    return initDeviceInfo();
}

bool MacAudioDevice::isNeedRefresh()
{
    // A whole new snapshot is queried from the backend on each call and dropped on return.
    const MacAudioDevice fresh;
    return !compareDevice(&fresh);
}

bool MacAudioDevice::compareDevice(const MacAudioDevice* other) const
{
    // Only counts and default positions are compared. Swapping one device for another while these
    // stay the same counts as no change.
    return other && outputDefaultIndex == other->outputDefaultIndex && inputDefaultIndex == other->inputDefaultIndex
        && outputDevices.size() == other->outputDevices.size() && inputDevices.size() == other->inputDevices.size();
}

const std::vector<std::unique_ptr<MacAudioDeviceInfo>>& MacAudioDevice::list(bool input) const
{
    return input ? inputDevices : outputDevices;
}

int MacAudioDevice::getDefaultIndex(bool input) const
{
    return input ? inputDefaultIndex : outputDefaultIndex;
}

int MacAudioDevice::getDeviceCount(bool input) const
{
    return int(list(input).size());
}

bool MacAudioDevice::isValid(bool input, int index) const
{
    return index >= 0 && index < getDeviceCount(input);
}

const MacAudioDeviceInfo* MacAudioDevice::getDeviceInfo(bool input, int index) const
{
    // The size_t cast comes only after isValid has ruled out a negative index.
    return isValid(input, index) ? list(input)[size_t(index)].get() : nullptr;
}

const char* MacAudioDevice::getDeviceName(bool input, int index) const
{
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    // The pointer refers to the stored name and stays valid until releaseList, refresh or
    // destruction.
    return info ? info->name.constData() : nullptr;
}

const char* MacAudioDevice::getDeviceUID(bool input, int index) const
{
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    // A null identifier gives a null pointer, while an empty but non-null one still gives a
    // pointer.
    return info && !info->uid.isNull() ? info->uid.constData() : nullptr;
}

bool MacAudioDevice::getDeviceBuiltIn(bool input, int index) const
{
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    return info && info->builtIn;
}

bool MacAudioDevice::setDefaultDevice(bool input, int index)
{
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    // The stored default index changes only when the backend accepts the new default.
    if (!info || !AudioDeviceBackend::current().setDefaultDevice(direction(input), info->deviceId))
        return false;
    (input ? inputDefaultIndex : outputDefaultIndex) = index;
    return true;
}

int MacAudioDevice::getDeviceMute(bool input, int index) const
{
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    int value = 0;
    // A record with device id 0 is treated as unreadable and gives -1, the same as a bad index.
    if (!info || info->deviceId == 0 || !AudioDeviceBackend::current().mute(info->deviceId, direction(input), value))
        return -1;
    return value;
}

bool MacAudioDevice::setDeviceMute(bool input, int index, int value)
{
    // An index outside the list writes nothing, and says so.
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    return info && info->deviceId != 0
        && AudioDeviceBackend::current().setMute(info->deviceId, direction(input), value);
}

int MacAudioDevice::getDeviceVolume(bool input, int index) const
{
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    float scalar = 0.0f;
    if (!info || info->deviceId == 0
        || !AudioDeviceBackend::current().volume(info->deviceId, direction(input), scalar))
        return -1;
    // Single precision, as the device reports it: 0.505 gives 51.
    const int percentage = int(scalar * 100.0f + 0.5f);
    // A reading outside 0..1 is clamped. For example, 1.02 gives 102, which becomes 100.
    return qBound(0, percentage, 100);
}

bool MacAudioDevice::setDeviceVolume(bool input, int index, int percentage)
{
    // The unsigned cast turns a negative value into a huge number, so this single test rejects
    // both -1 and 101.
    if (unsigned(percentage) > 100u)
        return false;
    const MacAudioDeviceInfo* info = getDeviceInfo(input, index);
    // The percentage becomes the backend's 0..1 scalar. For example, 50 becomes 0.5.
    return info && info->deviceId != 0
        && AudioDeviceBackend::current().setVolume(info->deviceId, direction(input), float(percentage) / 100.0f);
}
