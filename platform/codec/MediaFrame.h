// CodecFrame: a picture or a run of interleaved samples described by the system.
#pragma once

#include "platform/codec/CodecObject.h"
#include "platform/codec/HandedOut.h"
#include "platform/codec/SampleBlock.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace codrava {

class MediaFrame : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Frame;

    struct Description {
        int64_t time = 0;
        int width = 0;
        int height = 0;
        int pixelFormat = -1; // recorder numbering
        int colorSpace = 0;
        const void* planes[4] = {nullptr, nullptr, nullptr, nullptr};
        int lineSizes[4] = {0, 0, 0, 0};
        int sampleFormat = -1; // 0 u8, 1 s16, 2 s32, 3 float, 4 double
        int sampleRate = 0;
        int channels = 0;
        int64_t channelLayout = 0;
        const void* samples = nullptr; // borrowed until pushed or released
        int sampleCount = 0;
        int64_t frameDuration = 0; // pictures handed to callbacks
    };

    MediaFrame();
    ~MediaFrame() override;

    template <class F>
    void edit(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        f(m_description);
    }
    Description description() const;

    int64_t duration() const;
    bool isSilent(double threshold) const;
    // mode 1: |sample| of the mono mix; mode 0: offset-binary samples, channel after channel.
    SampleBlock* pcmBlock(int mode);
    // As pcmBlock, over `channels` channels (1: the mono mix, 2: the first two), scaled by
    // volume percent, from sample `first`, at most `maxCount` values per channel.
    SampleBlock* sampleBlock(int mode, int channels, int volume, int first, int maxCount);
    bool releaseBlock(const void* handle);

    // Bytes per sample of a sample format code, 0 for unknown codes.
    static int bytesPerSample(int format);
    // One sample as a fraction of full scale.
    static double sampleAt(const void* data, int format, int64_t index);

    // Keeps the memory the description points into alive as long as the frame.
    void keep(std::shared_ptr<void> storage);

private:
    SampleBlock* blockOf(const Description& d, int mode, int channels, int volume, int first, int maxCount);

    mutable std::mutex m_mutex;
    Description m_description;
    std::shared_ptr<void> m_storage;
    HandedOut<SampleBlock> m_blocks;
};

} // namespace codrava
