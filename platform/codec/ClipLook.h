// One source's own output settings as a conversion or a merged clip applies them: the main
// picture's settings, the picture items drawn over it, the main sound's settings, the sound
// items mixed into it (or into silence where the source has no sound) and the speed.
#pragma once

#include "platform/codec/FrameSource.h"
#include "platform/codec/OutputParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace codrava {

class Compositor;
class MainPicture;
class OutputMedia;
class SoundLook;

class ClipLook {
public:
    using LayerFrameCallback = int (*)(void* context, void* layerState, int index, void* frame);

    // settings are the clip's own (a merge may have set its picture size); the items come
    // from params.
    ClipLook(const CodecObject* owner, const OutputParams& params, const OutputParams::Settings& settings,
             const SourceFormat& source, bool wantAudio, bool wantVideo);
    ~ClipLook();
    ClipLook(const ClipLook&) = delete;
    ClipLook& operator=(const ClipLook&) = delete;

    // Whether an item of the output reads the file at path: writing there would destroy it.
    static bool itemsRead(const OutputParams& params, const std::string& path);

    void setLayerFrameCallback(LayerFrameCallback callback, void* context);
    // The format the output's encoders are made for: the source's, with sound of its own
    // where only the sound items give it any.
    SourceFormat outputFormat() const;
    // The sound is made from the items alone: the source has none.
    bool makesSound() const { return m_makesSound; }
    // Speed in percent that progress follows: the picture's where there is one.
    int progressSpeed() const { return m_progressSpeed; }
    // The clip's output time of a source time.
    int64_t retimed(int64_t time, bool video) const;
    int64_t lengthAtSpeed(int64_t length, bool video) const;

    // The picture with the main settings applied, valid until the next call; null on failure.
    AVFrame* shape(AVFrame* frame);
    // The picture items drawn over it at the clip's output time.
    AVFrame* cover(AVFrame* frame, int64_t time, int64_t frameLength);
    // The sound with its settings and the items at the clip's output time, at the rate that
    // plays it at the clip's speed; the frame itself or the look's own.
    AVFrame* sound(AVFrame* frame, int64_t time);
    // Writes sound at the output's format from where its sound ends up to until (output
    // times): silence before start, the items' sound from the clip's start on.
    bool fillSound(OutputMedia& output, int64_t start, int64_t until);

private:
    void mixItems(float* samples, int count, int sampleRate, int channels, int64_t time);

    SourceFormat m_source;
    std::unique_ptr<MainPicture> m_picture;
    std::unique_ptr<SoundLook> m_sound;
    std::unique_ptr<Compositor> m_items;
    bool m_itemPictures = false;
    bool m_itemSounds = false;
    bool m_makesSound = false;
    AVFrame* m_composed = nullptr;
    AVFrame* m_made = nullptr;
    std::vector<float> m_itemMix;
    // Where the items are in the sound: its first time, rate and samples since.
    int64_t m_soundStart = 0;
    int m_soundRate = 0;
    int64_t m_soundSamples = 0;
    int m_videoSpeed = 100;
    int m_audioSpeed = 100;
    int m_progressSpeed = 100;
};

} // namespace codrava
