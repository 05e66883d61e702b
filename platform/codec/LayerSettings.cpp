/*
 * Turns the setter values collected for a layer into the Picture and Sound it describes. Values
 * stores each setter under its name without a "Player" or "Param" prefix, so the same code reads a
 * player's layers and a conversion's items. picture and sound read those keys with defaults,
 * clamping most ranges, and share sourceOf and timingOf; picture also reads text through textOf.
 * Timing, Picture and Sound then answer per-time questions: coverage, source time, speed and gain.
 */
#include "platform/codec/LayerSettings.h"

#include <algorithm>
#include <cmath>

namespace codrava {

namespace {

// "PlayerWatermark_SetAlpha" and "ParamWatermark_SetAlpha" both become "Watermark_SetAlpha".
std::string familyName(const std::string& setter)
{
    // A prefix is stripped only when more follows and the next character is not '_', so a bare
    // "Player" and names such as "Param_SetEqualizer" keep their whole name as their key.
    for (const char* prefix : {"Player", "Param"}) {
        const size_t n = std::char_traits<char>::length(prefix);
        if (setter.compare(0, n, prefix) == 0 && setter.size() > n && setter[n] != '_')
            return setter.substr(n);
    }
    return setter;
}

// Gives an empty Source when neither a non-null object nor a _SetSourceFile text is stored.
LayerSettings::Source sourceOf(const LayerSettings::Values& v, const char* family)
{
    LayerSettings::Source s;
    const std::string f(family);
    // A later setter wins, but the library cannot tell the order: a reversed copy wins
    // over a stream, a stream, track or player over a path.
    for (const char* name : {"_SetSourcePlayer", "_SetSourceTrack", "_SetSourceStream", "_SetReverseSource"}) {
        auto it = v.objects.find(f + name);
        if (it != v.objects.end() && it->second) {
            s.object = it->second;
            // With no number stored under _SetReverseSource, the fallback 1 marks the copy
            // reversed; only a stored 0 turns that off.
            s.reversed = std::string(name) == "_SetReverseSource" && v.number((f + name).c_str(), 1) != 0;
        }
    }
    // A path is read only when no object matched, so any matched object takes precedence over
    // _SetSourceFile.
    if (!s.object) {
        auto it = v.texts.find(f + "_SetSourceFile");
        if (it != v.texts.end())
            s.path = it->second;
    }
    return s;
}

// Negative times clamp to 0, and each list is used only when it holds every number read from it.
LayerSettings::Timing timingOf(const LayerSettings::Values& v, const char* family, bool audio)
{
    const std::string f(family);
    LayerSettings::Timing t;
    if (const auto* r = v.numbersOf((f + "_SetTimeRange").c_str(), 2)) {
        t.start = std::max<int64_t>(0, int64_t((*r)[0]));
        t.duration = std::max<int64_t>(0, int64_t((*r)[1]));
    }
    if (const auto* s = v.numbersOf((f + "_SetSplitTime").c_str(), 2)) {
        t.splitStart = std::max<int64_t>(0, int64_t((*s)[0]));
        t.splitLength = std::max<int64_t>(0, int64_t((*s)[1]));
    }
    // Stored as k, unit, k starts, (audio: k scales,) k speeds.
    if (const auto* c = v.numbersOf((f + "_SetSpeedCurve").c_str(), 2)) {
        // A negative k becomes 0 and skips the curve. Audio with k=2 needs 8 numbers, with speeds
        // at indexes 6 and 7; video with k=2 needs 6, with speeds at 4 and 5.
        const size_t k = size_t(std::max(0.0, (*c)[0]));
        const size_t lists = audio ? 3 : 2;
        if (k > 0 && c->size() >= 2 + lists * k) {
            t.curveUnit = (*c)[1] > 0 ? int((*c)[1]) : 10000;
            for (size_t i = 0; i < k; ++i) {
                t.curveStarts.push_back(int64_t((*c)[2 + i]));
                // Negative speeds become 0, which freezes the source in that section. The audio
                // scales list between starts and speeds is not read.
                t.curveSpeeds.push_back(std::max(0, int((*c)[2 + (lists - 1) * k + i])));
            }
        }
    }
    t.loop = int(v.number((f + "_SetLoop").c_str(), 0));
    return t;
}

// present becomes true once any Text setter is found, even one whose value equals its default.
TextSettings textOf(const LayerSettings::Values& v)
{
    TextSettings t;
    auto text = [&](const char* name, std::string& out) {
        auto it = v.texts.find(name);
        if (it != v.texts.end()) {
            out = it->second;
            t.present = true;
        }
    };
    // Index at needs at + 1 numbers. A shorter list gives the fallback and leaves present
    // unchanged.
    auto number = [&](const char* name, double fallback, size_t at = 0) {
        if (const auto* n = v.numbersOf(name, at + 1)) {
            t.present = true;
            return (*n)[at];
        }
        return fallback;
    };
    // Goes through int64_t, so a stored -1 becomes 0xFFFFFFFF. The fallback is the field's current
    // default.
    auto colour = [&](const char* name, uint32_t fallback) { return uint32_t(int64_t(number(name, double(fallback)))); };
    text("Text_SetText", t.text);
    text("Text_SetFontName", t.fontName);
    text("Text_SetFontFile", t.fontFile);
    t.type = int(number("Text_SetAssType", 0));
    t.alpha = std::clamp(int(number("Text_SetAlpha", 255)), 0, 255);
    t.size = std::clamp(int(number("Text_SetSize", 18)), 1, 4096);
    t.bold = number("Text_SetBold", 0) != 0;
    t.italic = number("Text_SetItalic", 0) != 0;
    t.underline = number("Text_SetUnderline", 0) != 0;
    t.strikeout = number("Text_SetStrikeout", 0) != 0;
    t.angle = int(number("Text_SetAngle", 0));
    t.color = colour("Text_SetColor", t.color);
    t.outlineColor = colour("Text_SetOutlineColor", t.outlineColor);
    t.shadowColor = colour("Text_SetShadowColor", t.shadowColor);
    t.outlineSize = std::clamp(number("Text_SetOutlineSize", 0), 0.0, 1000.0);
    t.shadowOffset = std::clamp(number("Text_SetShadowOffset", 0), 0.0, 1000.0);
    t.shadowDirection = int(number("Text_SetShadowDirection", 0));
    t.outlineBlur = std::clamp(int(number("Text_SetOutlineBlur", 0)), 0, 5000);
    t.shadowBlur = std::clamp(int(number("Text_SetShadowBlur", 0)), 0, 5000);
    t.spacingH = std::clamp(number("Text_SetSpacingH", 0), -1000.0, 1000.0);
    t.spacingV = std::clamp(number("Text_SetSpacingV", 0), -1000.0, 1000.0);
    // Alignment and its margins are read only when Text_SetAlign is stored; otherwise aligned
    // stays false.
    if (v.numbersOf("Text_SetAlign")) {
        t.aligned = true;
        t.align = int(number("Text_SetAlign", 17));
        t.marginH = number("Text_SetMarginH", 0);
        t.marginV = number("Text_SetMarginV", 0);
    }
    t.x = number("Text_SetPosition", 0, 0);
    t.y = number("Text_SetPosition", 0, 1);
    t.scaleX = std::clamp(int(number("Text_SetScale", 100, 0)), 0, 100000);
    t.scaleY = std::clamp(int(number("Text_SetScale", 100, 1)), 0, 100000);
    if (const auto* o = v.numbersOf("Text_SetValue01", 2)) {
        t.originSet = true;
        t.origin = int64_t((*o)[1]);
    }
    t.topmost = number("Text_SetTopmost", 0) != 0;
    return t;
}

} // namespace

// The key is the family name, so a later value replaces an earlier one whatever prefix either
// used, e.g. PlayerWatermark_SetAlpha after ParamWatermark_SetAlpha.
void LayerSettings::Values::addNumbers(const std::string& setter, const std::vector<double>& values)
{
    numbers[familyName(setter)] = values;
}

void LayerSettings::Values::addText(const std::string& setter, const std::string& text)
{
    texts[familyName(setter)] = text;
}

void LayerSettings::Values::addObject(const std::string& setter, const Ref<CodecObject>& object)
{
    objects[familyName(setter)] = object;
}

// Gives null when the name is absent or has fewer than minimum numbers, so callers may index below
// minimum without further checks.
const std::vector<double>* LayerSettings::Values::numbersOf(const char* name, size_t minimum) const
{
    auto it = numbers.find(name);
    return it != numbers.end() && it->second.size() >= minimum ? &it->second : nullptr;
}

double LayerSettings::Values::number(const char* name, double fallback, size_t at) const
{
    const std::vector<double>* n = numbersOf(name, at + 1);
    return n ? (*n)[at] : fallback;
}

// With duration 0 the layer is open-ended. Start 1000 and duration 500 cover 1000 to 1499.
bool LayerSettings::Timing::covers(int64_t time) const
{
    return time >= start && (duration == 0 || time < start + duration);
}

double LayerSettings::Timing::speedAt(int64_t time) const
{
    const int64_t local = time - start;
    double speed = 1.0;
    for (size_t i = 0; i < curveStarts.size(); ++i)
        if (local >= curveStarts[i] || i == 0)
            speed = double(curveSpeeds[i]) / curveUnit;
    return speed * rate;
}

// Integrates the speed curve over layer-local time, then scales by rate and adds the split start.
// E.g. starts {0, 1000}, speeds {10000, 20000}, unit 10000 and local 3000 give 1000 * 1 + 2000 * 2
// = 5000.
int64_t LayerSettings::Timing::sourceTime(int64_t time) const
{
    int64_t local = std::max<int64_t>(0, time - start);
    if (!curveStarts.empty()) {
        // The source advances at each section's speed from that section's start.
        double source = 0;
        for (size_t i = 0; i < curveStarts.size(); ++i) {
            const int64_t from = std::max<int64_t>(0, curveStarts[i]);
            if (local <= from)
                break;
            const int64_t to = i + 1 < curveStarts.size() ? std::min(local, curveStarts[i + 1]) : local;
            if (to > from)
                source += double(to - from) * curveSpeeds[i] / curveUnit;
        }
        local = int64_t(std::llround(source));
    }
    if (rate != 1.0)
        local = int64_t(std::llround(double(local) * rate));
    // splitStart 100, splitLength 1000 and local 1500 give 1600 % 1100 = 500.
    if (splitLength > 0)
        return (splitStart + local) % (splitStart + splitLength);
    return splitStart + local;
}

bool LayerSettings::Picture::hasLook() const
{
    return saturation != 100 || contrast != 100 || hue != 0 || brightness != 0 || balanceU != 0 || balanceV != 0;
}

// Fade-in uses times and levels 0 to 2, fade-out uses 3 to 5, with levels in percent. E.g. volume
// 100, fade-in times {0, 500, 1000} and levels {0, 50, 100}, fade-out all 100: at time 250 the
// fade-in gives 25, so the gain is 0.25.
double LayerSettings::Sound::gainAt(int64_t time) const
{
    double g = volume / 100.0;
    if (!envelope)
        return g;
    // The fade-in ramp holds its last level after it, the fade-out ramp its first before
    // it; where the fades overlap the lower one is heard, so the level never jumps.
    auto ramp = [&](int first) {
        const int64_t* t = envelopeTimes + first;
        const double* l = envelopeLevels + first;
        if (time <= t[0])
            return l[0];
        for (int i = 0; i < 2; ++i)
            if (time < t[i + 1])
                return t[i + 1] > t[i] ? l[i] + (l[i + 1] - l[i]) * double(time - t[i]) / double(t[i + 1] - t[i]) : l[i + 1];
        return l[2];
    };
    return g * std::min(ramp(0), ramp(3)) / 100.0;
}

LayerSettings::Picture LayerSettings::picture(const Values& v)
{
    Picture p;
    p.source = sourceOf(v, "Watermark");
    p.timing = timingOf(v, "Watermark", false);
    p.hidden = v.number("Watermark_SetVisible", 0) != 0 || v.number("Watermark_SetEnabled", 0) != 0;
    p.x = v.number("Watermark_SetPosition", 0, 0);
    p.y = v.number("Watermark_SetPosition", 0, 1);
    // Floored at 0.00001, so a zero or negative size stays positive.
    p.width = std::max(0.00001, v.number("Watermark_SetSize", 1, 0));
    p.height = std::max(0.00001, v.number("Watermark_SetSize", 1, 1));
    if (v.numbersOf("Watermark_SetAlign")) {
        p.aligned = true;
        p.align = int(v.number("Watermark_SetAlign", 17));
        p.marginH = v.number("Watermark_SetMarginH", 0);
        p.marginV = v.number("Watermark_SetMarginV", 0);
    }
    p.alpha = std::clamp(int(v.number("Watermark_SetAlpha", 255)), 0, 255);
    p.angle = v.number("Watermark_SetAngle", 0);
    p.mirror = v.number("Watermark_SetMirror", 0) != 0;
    // The crop and colour-key lists apply only when all four numbers are stored; a shorter list
    // keeps the defaults.
    if (const auto* c = v.numbersOf("Watermark_SetCropRect", 4))
        for (int i = 0; i < 4; ++i)
            p.crop[i] = (*c)[size_t(i)];
    p.saturation = int(v.number("Watermark_SetSaturation", 100));
    p.contrast = int(v.number("Watermark_SetContrast", 100));
    p.hue = int(v.number("Watermark_SetHue", 0));
    p.brightness = std::clamp(int(v.number("Watermark_SetBrightness", 0)), -255, 255);
    p.balanceU = int(v.number("Watermark_SetColorBalance", 0, 0));
    p.balanceV = int(v.number("Watermark_SetColorBalance", 0, 1));
    if (const auto* k = v.numbersOf("Watermark_SetColorKey", 4)) {
        p.keyMode = std::clamp(int((*k)[0]), 0, 4);
        p.keyColor = uint32_t(int64_t((*k)[1]));
        p.keyThreshold = int((*k)[2]);
        p.keyRange = int((*k)[3]);
    }
    // A non-null mask stream takes precedence over a mask file.
    auto mask = v.objects.find("Watermark_SetMaskStream");
    if (mask != v.objects.end() && mask->second)
        p.mask.object = mask->second;
    else if (v.texts.count("Watermark_SetMaskFile"))
        p.mask.path = v.texts.at("Watermark_SetMaskFile");
    p.padding = v.number("Watermark_SetPadding", 0, 0) != 0;
    p.padColor = uint32_t(int64_t(v.number("Watermark_SetPadding", double(0xFF000000u), 1)));
    p.aspectX = int(v.number("Watermark_SetAspectRatio", 0, 0));
    p.aspectY = int(v.number("Watermark_SetAspectRatio", 0, 1));
    p.maxWidth = int(v.number("Watermark_SetMaxSize", 0, 0));
    p.maxHeight = int(v.number("Watermark_SetMaxSize", 0, 1));
    p.userData = v.number("Watermark_SetUserData", 0);
    // An output item's enable switch is its effect mode.
    p.effect = v.number("Effect_SetMode", v.number("Watermark_SetEnable", 0)) == 1;
    p.overlayOffset[0] = v.number("Effect_SetOverlayOffset", 0, 0);
    p.overlayOffset[1] = v.number("Effect_SetOverlayOffset", 0, 1);
    p.overlayScale[0] = std::clamp(int(v.number("Effect_SetOverlayScale", 100, 0)), 1, 10000);
    p.overlayScale[1] = std::clamp(int(v.number("Effect_SetOverlayScale", 100, 1)), 1, 10000);
    // An effect area's setters are kept under their name and "@" with the area.
    for (int k = 1; k <= 3; ++k) {
        const std::string at = "@" + std::to_string(k);
        auto num = [&](const char* name, double fallback, size_t i = 0) { return v.number((name + at).c_str(), fallback, i); };
        // Only areas 1 to 3 are filled, and areas[0] keeps its defaults. An area counts as set
        // only when its four-number crop is stored, but its other values are read either way.
        Picture::Area& a = p.areas[k];
        if (const auto* c = v.numbersOf(("Watermark_SetCropRect" + at).c_str(), 4)) {
            a.set = true;
            for (int i = 0; i < 4; ++i)
                a.rect[i] = (*c)[size_t(i)];
        }
        a.mosaic = std::max(0.0, num("Effect_SetMosaic", 0));
        a.blur = std::max(0.0, num("Watermark_SetBlurVariance", 0));
        a.sharpen = std::clamp(num("Watermark_SetSharpen", 0), 0.0, 5.0);
        a.saturation = int(num("Watermark_SetSaturation", 100));
        a.contrast = int(num("Watermark_SetContrast", 100));
        a.hue = int(num("Watermark_SetHue", 0));
        a.brightness = std::clamp(int(num("Watermark_SetBrightness", 0)), -255, 255);
        a.balanceU = int(num("Watermark_SetColorBalance", 0, 0));
        a.balanceV = int(num("Watermark_SetColorBalance", 0, 1));
    }
    p.text = textOf(v);
    return p;
}

// rate stays a percentage, and timing.rate gets it as a factor with negatives treated as 0, e.g.
// 150 gives 1.5.
LayerSettings::Sound LayerSettings::sound(const Values& v)
{
    Sound s;
    s.source = sourceOf(v, "AudioBg");
    s.timing = timingOf(v, "AudioBg", true);
    s.enabled = v.number("AudioBg_SetEnable", 1) != 0;
    s.muted = v.number("AudioBg_SetMute", 0) != 0;
    s.volume = std::max(0, int(v.number("AudioBg_SetVolume", 100)));
    s.rate = int(v.number("AudioBg_SetRate", 100));
    s.timing.rate = std::max(0, s.rate) / 100.0;
    // A layer's equaliser is hz then dB; an output item's, as the output's own, pairs.
    if (const auto* eq = v.numbersOf("AudioBg_SetEqualizer")) {
        const size_t n = eq->size() / 2;
        for (size_t i = 0; i < n; ++i)
            s.look.bands.emplace_back((*eq)[i], (*eq)[n + i]);
    } else if (const auto* pairs = v.numbersOf("Param_SetEqualizer")) {
        for (size_t i = 0; i + 1 < pairs->size(); i += 2)
            s.look.bands.emplace_back((*pairs)[i], (*pairs)[i + 1]);
    }
    if (const auto* d = v.numbersOf("AudioBg_SetDenoise", 2)) {
        s.look.denoise = (*d)[0] != 0;
        s.look.denoiseLevel = int((*d)[1]);
    }
    s.look.vocalMode = int(v.number("AudioBg_SetVocal", 0));
    // Six (time, volume) pairs.
    if (const auto* p = v.numbersOf("AudioBg_SetVolumePoints", 12)) {
        s.envelope = v.number("AudioBg_SetVolumeMode", 1) == 1;
        for (int i = 0; i < 6; ++i) {
            s.envelopeTimes[i] = int64_t((*p)[size_t(2 * i)]);
            s.envelopeLevels[i] = (*p)[size_t(2 * i + 1)];
        }
    }
    return s;
}

} // namespace codrava
