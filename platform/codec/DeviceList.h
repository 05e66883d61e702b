// CodecDeviceList: the names of the audio devices, taken when refreshed.
#pragma once

#include "platform/codec/CodecObject.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace codrava {

class DeviceList : public CodecObject {
public:
    static constexpr Kind kKind = Kind::DeviceList;
    using Provider = std::function<std::vector<std::string>(int kind)>;

    explicit DeviceList(int kind);

    void refresh();
    int count();
    const char* name(int index);

    // Where the names come from; by default the platform's audio-device layer.
    static void setProvider(Provider provider);

private:
    const int m_kind;
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

} // namespace codrava
