#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

// One device in one direction.
struct MacAudioDeviceInfo {
    QByteArray name;   // UTF-8
    QByteArray uid;    // UTF-8; null when the device has no identifier
    quint32 deviceId = 0;
    bool builtIn = false;
};

// A snapshot of the system's audio devices, split into input and output
// lists. Every operation takes the direction first: true for input.
class MacAudioDevice {
public:
    MacAudioDevice();
    ~MacAudioDevice();
    MacAudioDevice(const MacAudioDevice&) = delete;
    MacAudioDevice& operator=(const MacAudioDevice&) = delete;

    bool initDeviceInfo();
    void releaseList();
    bool refresh();
    // True when a fresh snapshot differs from this one.
    bool isNeedRefresh();
    // Equal default indexes and list lengths (the records are not compared).
    bool compareDevice(const MacAudioDevice* other) const;

    int getDefaultIndex(bool input) const;
    int getDeviceCount(bool input) const;
    bool isValid(bool input, int index) const;
    const MacAudioDeviceInfo* getDeviceInfo(bool input, int index) const;
    // Null for an invalid index (and the identifier also when there is none).
    const char* getDeviceName(bool input, int index) const;
    const char* getDeviceUID(bool input, int index) const;
    bool getDeviceBuiltIn(bool input, int index) const;

    bool setDefaultDevice(bool input, int index);
    // 0 or 1; -1 when it cannot be read.
    int getDeviceMute(bool input, int index) const;
    bool setDeviceMute(bool input, int index, int value);
    // A whole percentage 0 to 100; -1 when it cannot be read.
    int getDeviceVolume(bool input, int index) const;
    bool setDeviceVolume(bool input, int index, int percentage);

private:
    const std::vector<std::unique_ptr<MacAudioDeviceInfo>>& list(bool input) const;

    int outputDefaultIndex = 0;
    int inputDefaultIndex = 0;
    std::vector<std::unique_ptr<MacAudioDeviceInfo>> outputDevices;
    std::vector<std::unique_ptr<MacAudioDeviceInfo>> inputDevices;
};
