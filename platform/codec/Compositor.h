// Composes a composition: the canvas picture of a system-fed video track with the picture
// layers drawn over it in chain order (placed, scaled, turned and blended by our own code),
// and the sound layers mixed over the canvas silence. One compositor serves one render
// thread; the layer-frame callback runs on it.
#pragma once

#include "platform/codec/LayerSettings.h"
#include "platform/codec/LayerSource.h"
#include "platform/codec/TextLayer.h"
#include "platform/codec/TextRenderer.h"
#include "platform/codec/Track.h"

#include <cstdint>
#include <string>
#include <map>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace codrava {

class Compositor {
public:
    using LayerFrameCallback = int (*)(void* context, void* layerState, int index, void* frame);

    struct PictureLayer {
        LayerSettings::Picture settings;
        const void* key = nullptr; // the layer's identity across updates
        void* userData = nullptr;
        int index = 0;
    };
    struct SoundLayer {
        LayerSettings::Sound settings;
        const void* key = nullptr;
    };

    // What a layer-frame callback may write for the frame being composed.
    struct LayerFrame {
        const void* key = nullptr;
        void* userData = nullptr;
        bool alphaSet = false, transformSet = false, geometrySet = false, angleSet = false;
        int alpha = 255;
        double centreX = 0, centreY = 0, width = 0, height = 0, angle = 0;
        // Slot 0 of the filter values is the layer itself; slots 1..n are filters.
        struct FilterSlot {
            bool blurSet = false, saturationSet = false, contrastSet = false, hueSet = false;
            double blur = 0;
            int brightness = 100, saturation = 100, contrast = 100, hue = 0;
            double v08[2] = {0, 0};
            int v09[2] = {100, 100};
            std::string filter;
            std::vector<uint8_t> buffer;
        };
        std::vector<FilterSlot> slots = std::vector<FilterSlot>(1);
        int slot = 0;
        // A grey mask copied at the call: width, height and rows without padding.
        struct Mask {
            int width = 0, height = 0;
            std::vector<uint8_t> grey;
            double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
        };
        Mask mask, textMask;
        bool textSet = false;
        std::string text;
        int textType = 0, textAlpha = 255, textAngle = 360, textScaleX = 100, textScaleY = 100;
        bool textPositionSet = false;
        double textX = 0, textY = 0;
    };
    // The layer state handed to the callback running on this thread, else null.
    static LayerFrame* current(const void* handle);

    explicit Compositor(const CodecObject* owner);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    void setTracks(const Ref<Track>& video, const Ref<Track>& audio);
    // Without a video track: the picture the layers are drawn over (a conversion's own
    // frame), valid until the next compose.
    void setCanvasFrame(const AVFrame* frame) { m_canvasFrame = frame; }
    // Without an audio track: the rate and channel count mix() works at.
    void setSoundFormat(int sampleRate, int channels)
    {
        m_soundRate = sampleRate;
        m_soundChannels = channels;
    }
    const Ref<Track>& videoTrack() const { return m_video; }
    // Layers in drawing order (earlier further back); sources stay open while they are the same.
    void setLayers(std::vector<PictureLayer> pictures, std::vector<SoundLayer> sounds);
    void setLayerFrameCallback(LayerFrameCallback callback, void* context);

    // Asks the system to refill its tracks from a time: each distinct seek callback once.
    void seekCanvas(int64_t time);
    // Size and formats of the canvas (pixel format in the recorder's numbering: 0, 35 or 30).
    int width() const;
    int height() const;
    int pixelFormat() const;
    int sampleRate() const;
    int channels() const;
    // Time of the canvas's last picture: the composition's end.
    int64_t duration() const;

    // The frame at time in the canvas's format; false without a canvas picture.
    bool compose(int64_t time, int64_t frameDuration, AVFrame*& out);
    // count interleaved float samples per channel from time at the canvas's rate, clipped.
    void mix(int64_t time, int count, float* out);

private:
    bool loadCanvas(int64_t time);
    void draw(const PictureLayer& layer, const AVFrame* picture, const LayerFrame& frame);
    void drawText(const PictureLayer& layer, const LayerFrame& frame, int64_t time);
    // A tool layer's magnifier: the region under its colour area, scaled, over the canvas.
    void magnify(const LayerSettings::Picture& p);
    LayerSource* sourceFor(std::map<const void*, std::unique_ptr<LayerSource>>& sources, const void* key,
                           const LayerSettings::Source& source, bool video);

    const CodecObject* m_owner;
    Ref<Track> m_video;
    Ref<Track> m_audio;
    std::vector<PictureLayer> m_pictures;
    std::vector<SoundLayer> m_sounds;
    std::map<const void*, std::unique_ptr<LayerSource>> m_pictureSources;
    std::map<const void*, std::unique_ptr<LayerSource>> m_soundSources;
    std::map<const void*, std::unique_ptr<LayerSource>> m_maskSources;
    TextRenderer m_textRenderer;
    std::map<const void*, std::unique_ptr<TextLayer>> m_texts;
    std::vector<uint8_t> m_textCoverage; // a text layer's mask over the frame
    std::map<const void*, std::unique_ptr<SoundLook>> m_soundLooks;
    int m_soundRate = 0;
    int m_soundChannels = 0;
    LayerFrameCallback m_callback = nullptr;
    void* m_callbackContext = nullptr;

    const AVFrame* m_canvasFrame = nullptr;
    AVFrame* m_work = nullptr;  // the canvas being composed, YUVA 4:2:0
    AVFrame* m_layer = nullptr; // a layer scaled, YUVA 4:2:0
    AVFrame* m_turned = nullptr;
    SwsContext* m_layerScaler = nullptr;
    SwsContext* m_canvasScaler = nullptr;
    SwsContext* m_maskScaler = nullptr;
    AVFrame* m_mask = nullptr; // a layer's mask at the layer's size, grey
    int m_colorSpace = 5;
    std::vector<float> m_mixBuffer;
    std::vector<float> m_speedBuffer;
};

} // namespace codrava
