// Frames of a system-fed audio track, for a converter.
#pragma once

#include "platform/codec/FrameSource.h"
#include "platform/codec/Track.h"

#include <functional>

namespace codrava {

class TrackSource : public FrameSource {
public:
    TrackSource(const Ref<Track>& video, const Ref<Track>& audio, std::function<bool()> cancelled);
    ~TrackSource() override;

    bool valid() const { return m_valid; }
    SourceFormat format() const override { return m_format; }
    int64_t duration() const override { return 0; }
    Result next(AVFrame* frame, bool& video, int64_t& time) override;
    // Makes a wait for the next frame look at its cancel condition again.
    void wake();

private:
    Ref<Track> m_audio;
    std::function<bool()> m_cancelled;
    SourceFormat m_format;
    bool m_valid = false;
    Track::Queued m_popped; // reused: its samples go back to the track at the next pop
};

} // namespace codrava
