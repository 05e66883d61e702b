// CodecTagValue: binary metadata, read by the system as { data, 32-bit size }.
#pragma once

#include "platform/codec/CodecObject.h"

#include <cstdint>
#include <vector>

namespace codrava {

class TagValue : public CodecObject {
public:
    static constexpr Kind kKind = Kind::TagValue;

    // ownedByCaller: made by the system and freed by it; else it belongs to its maker.
    TagValue(const void* data, int32_t size, bool ownedByCaller = false);
    bool ownedByCaller() const { return m_ownedByCaller; }

    const void* handle() const override { return &m_view; }
    const uint8_t* data() const { return m_view.data; }
    int32_t size() const { return m_view.size; }

private:
    struct View {
        const uint8_t* data;
        int32_t size;
    };
    std::vector<uint8_t> m_bytes;
    bool m_ownedByCaller;
    View m_view;
};

} // namespace codrava
