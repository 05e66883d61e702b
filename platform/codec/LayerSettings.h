// What one composition layer draws or plays, read from the values its setters stored:
// the same reading for a player's layers and for a conversion's items, whose setters
// differ only in their family prefix.
#pragma once

#include "platform/codec/CodecObject.h"
#include "platform/codec/TextSettings.h"
#include "platform/codec/SoundLook.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace codrava {

class LayerSettings {
public:
    // Setter values keyed by the setter's name without its "Player" or "Param" prefix
    // ("Watermark_SetPosition", "AudioBg_SetVolume", "Text_SetAlpha").
    struct Values {
        std::map<std::string, std::vector<double>> numbers;
        std::map<std::string, std::string> texts;
        std::map<std::string, Ref<CodecObject>> objects;

        // Adds a value stored under a full setter name.
        void addNumbers(const std::string& setter, const std::vector<double>& values);
        void addText(const std::string& setter, const std::string& text);
        void addObject(const std::string& setter, const Ref<CodecObject>& object);
        const std::vector<double>* numbersOf(const char* name, size_t minimum = 1) const;
        double number(const char* name, double fallback, size_t at = 0) const;
    };

    // Where a layer's media comes from.
    struct Source {
        Ref<CodecObject> object; // stream, track or media-source player
        std::string path;
        bool reversed = false;
        bool empty() const { return !object && path.empty(); }
    };

    // Layer time on the composition and how it maps to the source's time.
    struct Timing {
        int64_t start = 0;
        int64_t duration = 0; // 0: to the composition's end
        int64_t splitStart = 0;
        int64_t splitLength = 0; // 0: no wrap
        std::vector<int64_t> curveStarts;
        std::vector<int> curveSpeeds; // 10000 = normal, 0 = frozen
        int curveUnit = 10000;
        double rate = 1.0; // a sound's rate: its source runs this much faster
        int loop = 0;

        bool covers(int64_t time) const;
        // How fast the source runs at a composition time: the section's speed times the rate.
        double speedAt(int64_t time) const;
        // The source time shown at composition time, before looping over the source length.
        int64_t sourceTime(int64_t time) const;
    };

    struct Picture {
        Source source;
        Timing timing;
        bool hidden = false;
        double x = 0, y = 0, width = 1, height = 1;
        bool aligned = false;
        int align = 17;
        double marginH = 0, marginV = 0;
        int alpha = 255;
        double angle = 0;
        bool mirror = false;
        double crop[4] = {0, 0, 1, 1};
        int saturation = 100, contrast = 100, hue = 0, brightness = 0;
        int balanceU = 0, balanceV = 0;
        int keyMode = 0;
        uint32_t keyColor = 0xFF00FF00;
        int keyThreshold = 10, keyRange = 20;
        Source mask;
        bool padding = false;
        uint32_t padColor = 0xFF000000;
        int aspectX = 0, aspectY = 0;
        int maxWidth = 0, maxHeight = 0;
        double userData = 0; // the block the system hands back in the layer-frame callback
        // Effect mode: a tool layer that draws nothing of its own but changes the canvas
        // under the rectangles of its effect areas (1 blur, 2 mosaic, 3 colour).
        struct Area {
            bool set = false;
            double rect[4] = {0, 0, 1, 1};
            double mosaic = 0, blur = 0;
            int saturation = 100, contrast = 100, hue = 0, brightness = 0, balanceU = 0, balanceV = 0;
        };
        bool effect = false;
        Area areas[4];
        // The magnifier: the colour area's rectangle scaled by these percentages, its centre
        // moved by the offset (frame fractions).
        double overlayOffset[2] = {0, 0};
        int overlayScale[2] = {100, 100};
        // A layer without a picture source that was given text draws that text.
        TextSettings text;

        bool hasLook() const;
    };

    struct Sound {
        Source source;
        Timing timing;
        bool enabled = true;
        bool muted = false;
        int volume = 100;
        int rate = 100;
        bool envelope = false;
        int64_t envelopeTimes[6] = {0, 0, 0, 0, 0, 0};
        double envelopeLevels[6] = {100, 100, 100, 100, 100, 100};
        // Equaliser, gate and centre removal of the layer's own sound.
        SoundLook::Settings look;
        // Gain (1.0 = unchanged) at a time from the layer's start.
        double gainAt(int64_t time) const;
    };

    static Picture picture(const Values& values);
    static Sound sound(const Values& values);
};

} // namespace codrava
