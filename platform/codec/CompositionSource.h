// A composition as a converter's source: composed pictures at the output frame rate and
// mixed sound, up to the canvas's end.
#pragma once

#include "platform/codec/Compositor.h"
#include "platform/codec/FrameSource.h"
#include "platform/codec/OutputParams.h"

#include <vector>

namespace codrava {

class CompositionSource : public FrameSource {
public:
    CompositionSource(const CodecObject* owner, const Ref<Track>& video, const Ref<Track>& audio, const OutputParams& params,
                      const OutputParams::Settings& settings);
    ~CompositionSource() override;

    // The picture items of an output as layers in list order; their sources go to `sources`.
    static std::vector<Compositor::PictureLayer> pictureItems(const OutputParams& params, std::vector<LayerSettings::Source>& sources);
    // The sound items of an output as layers in list order; their sources go to `sources`.
    static std::vector<Compositor::SoundLayer> soundItems(const OutputParams& params, std::vector<LayerSettings::Source>& sources);
    // Whether a source reads the file at path.
    static bool readsFile(const std::vector<LayerSettings::Source>& sources, const std::string& path);

    bool valid() const { return m_valid; }
    // Whether a layer reads the file at path: writing there would destroy what is read.
    bool reads(const std::string& path) const;
    void setLayerFrameCallback(Compositor::LayerFrameCallback callback, void* context);
    SourceFormat format() const override { return m_format; }
    int64_t duration() const override { return m_duration; }
    Result next(AVFrame* frame, bool& video, int64_t& time) override;

private:
    Compositor m_compositor;
    SourceFormat m_format;
    bool m_valid = false;
    int64_t m_duration = 0;
    AVRational m_rate{25, 1};
    int64_t m_frameIndex = 0;
    int64_t m_sampleIndex = 0;
    bool m_withAudio = false;
    AVFrame* m_composed = nullptr;
    std::vector<LayerSettings::Source> m_sources;
};

} // namespace codrava
