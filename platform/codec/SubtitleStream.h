// Text subtitles carried into a re-encoded output as a subtitle stream: the chosen subtitles
// decoded once, encoded for the output's container, and written as the conversion reaches
// their times.
#pragma once

#include "platform/codec/OutputMedia.h"
#include "platform/codec/SubtitleTrack.h"

#include <cstdint>
#include <vector>

namespace codrava {

class SubtitleStream {
public:
    // Reads the choice's subtitles and gives the output a stream for them, in the codec asked
    // (recorder numbering; 0: the container's own). False when none can be carried.
    bool prepare(const SubtitleTrack::Choice& choice, const Ref<ByteStream>& media, const std::string& mediaPath,
                 OutputMedia& output, int codec, const CodecObject* owner);
    // Writes the subtitles that start before sourceTime (µs on the source's time line; INT64_MAX
    // for all that are left), cut to the range [start, start + length) (length 0: to the end)
    // and moved to its start, their times divided by speed percent.
    bool writeUntil(OutputMedia& output, int64_t sourceTime, int64_t start, int64_t length, int speed);

private:
    struct Event {
        int64_t start, length; // ms
        std::vector<uint8_t> data;
    };
    std::vector<Event> m_events;
    size_t m_next = 0;
};

} // namespace codrava
