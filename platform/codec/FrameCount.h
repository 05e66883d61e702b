// What the engine decodes of a file of bare frames, counted from the frames' headers: MPEG
// audio (MP1, MP2, MP3), ADTS AAC, AC-3 and E-AC-3. No header declares how long such a file
// plays, and a tag that claims it can be wrong; every frame is timed at its own rate, and the
// frames the engine loses or trims are left out as it leaves them out.
#pragma once

#include "platform/codec/FrameHeader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace codrava {

class FrameCount {
public:
    using Kind = FrameHeader::Kind;

    // How long the file at `path` plays, in microseconds; nothing when it is no regular file
    // or a read of it fails. A file that ends while it is read is counted up to there. The
    // length is kept for the file while its size and modification time stay, so that opening
    // it again reads none of it.
    static std::optional<int64_t> played(const std::string& path, Kind kind);
    // The same of `size` bytes that `read` gives: `count` of them from `offset` into `buffer`,
    // returning how many it read, 0 at their end, -1 when it fails. Nothing is kept.
    using Reader = std::function<int64_t(int64_t offset, uint8_t* buffer, int64_t count)>;
    static std::optional<int64_t> played(const Reader& read, int64_t size, Kind kind);
};

} // namespace codrava
