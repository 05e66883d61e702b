// CodecPacket: the times of one packet read from a container.
#pragma once

#include "platform/codec/CodecObject.h"

#include <cstdint>

namespace codrava {

class Packet : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Packet;

    Packet(int64_t pts, int64_t dts, int64_t duration)
        : CodecObject(kKind), m_pts(pts), m_dts(dts), m_duration(duration) {}

    int64_t pts() const { return m_pts; }
    int64_t dts() const { return m_dts; }
    int64_t duration() const { return m_duration; }

private:
    int64_t m_pts;
    int64_t m_dts;
    int64_t m_duration;
};

} // namespace codrava
