// The media of one composition layer, read at the source times the composition asks
// for: pictures held until the next one, sound resampled to the composition's format.
#pragma once

#include "platform/codec/LayerSettings.h"
#include "platform/codec/PlayerDecoder.h"
#include "platform/codec/Track.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace codrava {

class LayerSource {
public:
    explicit LayerSource(const CodecObject* owner);
    ~LayerSource();
    LayerSource(const LayerSource&) = delete;
    LayerSource& operator=(const LayerSource&) = delete;

    // Opens a file, stream, reversed copy, media-source player or one-picture track.
    bool open(const LayerSettings::Source& source, bool wantVideo);
    bool matches(const LayerSettings::Source& source) const;
    bool hasVideo() const;
    bool hasAudio() const;
    int64_t duration() const { return m_duration; }
    // The picture shown at a source time (looped over the source when loop is set); null
    // when there is none. Valid until the next call.
    const AVFrame* pictureAt(int64_t time, bool loop);
    // `count` interleaved float samples per channel from a source time at rate and channels;
    // false when the source has no sound there (the buffer is then silent).
    bool samplesAt(int64_t time, bool loop, int rate, int channels, int count, float* out);

private:
    bool decodePicture(int64_t time);
    bool pictureFromTrack();
    bool refillSound(int64_t time, int rate, int channels, int count);

    const CodecObject* m_owner;
    LayerSettings::Source m_source;
    std::unique_ptr<PlayerDecoder> m_decoder;
    int64_t m_duration = 0;
    bool m_still = false; // one picture only: shown at every time
    AVFrame* m_current = nullptr;
    int64_t m_currentTime = INT64_MIN;
    AVFrame* m_next = nullptr;
    int64_t m_nextTime = INT64_MIN;
    bool m_videoEnded = false;
    AVFrame* m_decoded = nullptr;

    // Sound: a run of resampled samples from m_soundStart.
    std::unique_ptr<PlayerDecoder> m_soundDecoder;
    SwrContext* m_resampler = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_soundStart = INT64_MIN; // in samples at m_rate
    std::vector<float> m_sound;
    bool m_soundEnded = false;
};

} // namespace codrava
