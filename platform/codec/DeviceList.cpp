/*
 * Keeps a snapshot of audio device names: refresh asks a replaceable shared provider under one
 * lock, then moves the result into this object's list under its own lock, so count and name see
 * only what the last refresh took.
 */
#include "platform/codec/DeviceList.h"

#include "platform/audio-devices/AudioDeviceBackend.h"

namespace codrava {

namespace {

std::mutex g_providerMutex;

// Kind 2 lists the devices sound can be played to; any other kind lists them all.
std::vector<std::string> systemDevices(int kind)
{
    QVector<platform::AudioDevice> devices;
    std::vector<std::string> names;
    // A failing backend query gives an empty list.
    if (!platform::AudioDeviceBackend::current().devices(devices))
        return names;
    for (const platform::AudioDevice& d : devices)
        if (kind != 2 || d.outputStreams > 0)
            names.push_back(d.name.toStdString());
    return names;
}

DeviceList::Provider& provider()
{
    // Never destroyed, so setProvider assigns into it in place.
    static DeviceList::Provider* p = new DeviceList::Provider(systemDevices);
    return *p;
}

} // namespace

DeviceList::DeviceList(int kind) : CodecObject(kKind), m_kind(kind) {}

void DeviceList::setProvider(Provider p)
{
    std::lock_guard<std::mutex> lock(g_providerMutex);
    // An empty provider brings back the platform list.
    provider() = p ? std::move(p) : Provider(systemDevices);
}

void DeviceList::refresh()
{
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        names = provider()(m_kind);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_names = std::move(names);
}

int DeviceList::count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_names.size());
}

const char* DeviceList::name(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The pointer lasts until the next refresh replaces m_names; an index out of range gives null.
    return index >= 0 && size_t(index) < m_names.size() ? m_names[size_t(index)].c_str() : nullptr;
}

} // namespace codrava
