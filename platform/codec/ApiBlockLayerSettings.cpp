// The C interface: the layer settings a timeline block's settings push. Each call stores its
// values with the player's composition settings, on the layer selected last (or the main
// picture, or the subtitles); drawing them is the composition's work.
#include "platform/codec/Codrava.h"

#include "platform/codec/Player.h"
#include "platform/codec/PlayerLayers.h"

#include <algorithm>

using namespace codrava;

namespace {

using Group = PlayerLayers::Group;
using State = PlayerLayers::State;
using Values = PlayerLayers::Values;

// Layer: the selected watermark layer itself; Watermark: its effect area selected last, else the layer.
enum class Target { Main, Subtitle, Watermark, Layer, Audio };

// Picks the settings record a call writes into. Main and Subtitle are always present; for Layer,
// an index outside the list (-1, or 3 with three layers) gives null; Watermark and Audio defer to
// State::target.
Values* valuesOf(State& s, Target t)
{
    switch (t) {
    case Target::Main:
        return &s.main;
    case Target::Subtitle:
        return &s.subtitle;
    case Target::Watermark:
        return s.target(Group::Watermark);
    case Target::Audio:
        return s.target(Group::Audio);
    case Target::Layer: {
        // Text, source and timing belong to the layer itself, never to an effect area.
        std::vector<PlayerLayers::Layer>& layers = s.watermarks;
        const int i = s.watermarkSelected;
        // Null makes edit drop the value without error.
        return i >= 0 && i < int(layers.size()) ? &layers[size_t(i)].values : nullptr;
    }
    }
    return nullptr;
}

template <class F>
void edit(CodecPlayer player, Target t, F f)
{
    // An unknown player handle is ignored. The write happens inside layers().edit, and a null
    // target skips the callback's change.
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](State& s) {
            if (Values* v = valuesOf(s, t))
                f(*v);
        });
}

void numbers(CodecPlayer player, Target t, const char* name, std::vector<double> n)
{
    // Each name holds one list that a new call replaces whole. Callers pass __func__, so every
    // entry point has its own key, e.g. "Player_SetValue01".
    edit(player, t, [&](Values& v) { v.numbers[name] = std::move(n); });
}

void text(CodecPlayer player, Target t, const char* name, const char* value)
{
    edit(player, t, [&](Values& v) {
        // A null string erases the key, while "" stores an empty text, so the two stay distinct.
        if (value)
            v.texts[name] = value;
        else
            v.texts.erase(name);
    });
}

void object(CodecPlayer player, Target t, const char* name, const void* handle)
{
    // The reference is taken before the edit so the stored Ref keeps the object alive. When
    // acquireAny yields nothing, the key is erased instead.
    Ref<CodecObject> held(CodecObject::acquireAny(handle));
    edit(player, t, [&](Values& v) {
        if (held)
            v.objects[name] = held;
        else
            v.objects.erase(name);
    });
}

// Arrays are kept as one list: the first array, then the second.
void arrays(CodecPlayer player, Target t, const char* name, const double* first, const double* second, int count)
{
    std::vector<double> n;
    // With either pointer null or count not positive, an empty list is stored. With count 3 the
    // list is hz0, hz1, hz2, db0, db1, db2.
    if (first && second && count > 0) {
        n.assign(first, first + count);
        n.insert(n.end(), second, second + count);
    }
    numbers(player, t, name, std::move(n));
}

} // namespace

void Player_SetValue01(CodecPlayer player, int value) { numbers(player, Target::Main, __func__, {double(value)}); }

void Player_SetOption(CodecPlayer player, int option, int value)
{
    numbers(player, Target::Main, __func__, {double(option), double(value)});
}

int Player_OpenSourceStream(CodecPlayer player, CodecStream stream)
{
    // The handle is checked here so the call can report failure; object() acquires it again for
    // storage.
    Ref<CodecObject> source(CodecObject::acquireAny(stream));
    // Returns 0 and stores nothing when the player or the stream is unknown.
    if (!lookup<Player>(player) || !source)
        return 0;
    object(player, Target::Main, __func__, stream);
    return 1;
}

void Player_SelectVideoStream(CodecPlayer player, int index) { numbers(player, Target::Main, __func__, {double(index)}); }

void PlayerMain_SetValue01(CodecPlayer player, int value) { numbers(player, Target::Main, __func__, {double(value)}); }
void PlayerMain_SetValue02(CodecPlayer player, int value) { numbers(player, Target::Main, __func__, {double(value)}); }
void PlayerMain_SetValue03(CodecPlayer player, const char* value) { text(player, Target::Main, __func__, value); }

void PlayerMain_SetValue04(CodecPlayer player, int first, int second)
{
    numbers(player, Target::Main, __func__, {double(first), double(second)});
}

void PlayerMain_SetValue05(CodecPlayer player, double value) { numbers(player, Target::Main, __func__, {value}); }
void PlayerMain_SetValue06(CodecPlayer player, double value) { numbers(player, Target::Main, __func__, {value}); }

void PlayerMain_SetValue07(CodecPlayer player, int first, int second)
{
    numbers(player, Target::Main, __func__, {double(first), double(second)});
}

void PlayerMain_SetValue08(CodecPlayer player, int value) { numbers(player, Target::Main, __func__, {double(value)}); }

// Only slots 0 and 1 exist: 5 is stored as 1 and -2 as 0.
void PlayerMain_SelectCropSlot(CodecPlayer player, int slot)
{
    numbers(player, Target::Main, __func__, {double(std::clamp(slot, 0, 1))});
}

void PlayerMain_SetVocal(CodecPlayer player, int mode, int parameter)
{
    numbers(player, Target::Main, __func__, {double(mode), double(parameter)});
}

void PlayerMain_SetEqualizer(CodecPlayer player, const double* hz, const double* db, int count)
{
    arrays(player, Target::Main, __func__, hz, db, count);
}

void PlayerMain_SetAudioValue01(CodecPlayer player, const char* value) { text(player, Target::Main, __func__, value); }
void PlayerMain_SetAudioValue03(CodecPlayer player, int value) { numbers(player, Target::Main, __func__, {double(value)}); }
void PlayerMain_SetAudioValue04(CodecPlayer player, int value) { numbers(player, Target::Main, __func__, {double(value)}); }

// A 64-bit value converted to double is exact only up to 2^53 in magnitude.
void PlayerMain_SetAudioValue05(CodecPlayer player, int64_t first, int32_t second)
{
    numbers(player, Target::Main, __func__, {double(first), double(second)});
}

void PlayerWatermark_SetSourcePlayer(CodecPlayer player, CodecPlayer source)
{
    // The Layer target stores on the selected watermark layer itself, not on an effect area.
    object(player, Target::Layer, __func__, source);
}

void PlayerWatermark_SetVisible(CodecPlayer player, int hidden)
{
    // Stored as given, under this function's name.
    numbers(player, Target::Layer, __func__, {double(hidden)});
}

void PlayerWatermark_SetSourceRange(CodecPlayer player, int64_t start, int64_t duration)
{
    numbers(player, Target::Layer, __func__, {double(start), double(duration)});
}

void PlayerWatermark_SetScale(CodecPlayer player, int xPercent, int yPercent)
{
    // From here the Watermark target writes to the effect area selected last, or to the layer when
    // none is.
    numbers(player, Target::Watermark, __func__, {double(xPercent), double(yPercent)});
}

void PlayerWatermark_SetBilateral(CodecPlayer player, double radius, double blur)
{
    numbers(player, Target::Watermark, __func__, {radius, blur});
}

void PlayerWatermark_SetBlurVariance(CodecPlayer player, double variance)
{
    numbers(player, Target::Watermark, __func__, {variance});
}

void PlayerWatermark_SetSharpen(CodecPlayer player, double sharpen) { numbers(player, Target::Watermark, __func__, {sharpen}); }
void PlayerWatermark_SetMirror(CodecPlayer player, int on) { numbers(player, Target::Watermark, __func__, {double(on)}); }
void PlayerWatermark_SetAngle(CodecPlayer player, int degrees) { numbers(player, Target::Watermark, __func__, {double(degrees)}); }
void PlayerWatermark_SetAlign(CodecPlayer player, int code) { numbers(player, Target::Watermark, __func__, {double(code)}); }
void PlayerWatermark_SetMarginH(CodecPlayer player, double margin) { numbers(player, Target::Watermark, __func__, {margin}); }
void PlayerWatermark_SetMarginV(CodecPlayer player, double margin) { numbers(player, Target::Watermark, __func__, {margin}); }

void PlayerWatermark_SetMaxSize(CodecPlayer player, int width, int height)
{
    numbers(player, Target::Watermark, __func__, {double(width), double(height)});
}

void PlayerWatermark_SetMaskMaxSize(CodecPlayer player, int width, int height)
{
    numbers(player, Target::Watermark, __func__, {double(width), double(height)});
}

void PlayerWatermark_SetMaskSmall(CodecPlayer player, int on) { numbers(player, Target::Watermark, __func__, {double(on)}); }

void PlayerWatermark_SetColorKey(CodecPlayer player, int mode, uint32_t argb, int threshold, int alphaRange)
{
    // The mode is clamped to 0..4; a 32-bit colour fits a double exactly.
    numbers(player, Target::Watermark, __func__,
            {double(std::clamp(mode, 0, 4)), double(argb), double(threshold), double(alphaRange)});
}

void PlayerWatermark_SetMaskStream(CodecPlayer player, CodecStream stream)
{
    // The stream is held by reference like any other object; an unrecognised handle clears the
    // setting.
    object(player, Target::Watermark, __func__, stream);
}

// A null path erases the stored mask file.
void PlayerWatermark_SetMaskFile(CodecPlayer player, const char* path) { text(player, Target::Watermark, __func__, path); }

void PlayerWatermark_SetPadding(CodecPlayer player, int on, uint32_t argb)
{
    numbers(player, Target::Watermark, __func__, {double(on), double(argb)});
}

void PlayerWatermark_SetAspectRatio(CodecPlayer player, int x, int y)
{
    numbers(player, Target::Watermark, __func__, {double(x), double(y)});
}

// All text settings go to the Layer target, so they never land on an effect area.
void PlayerText_SetTopmost(CodecPlayer player, int on) { numbers(player, Target::Layer, __func__, {double(on)}); }
void PlayerText_SetAssType(CodecPlayer player, int type) { numbers(player, Target::Layer, __func__, {double(type)}); }
void PlayerText_SetFontFile(CodecPlayer player, const char* path) { text(player, Target::Layer, __func__, path); }
void PlayerText_SetShadowColor(CodecPlayer player, uint32_t argb) { numbers(player, Target::Layer, __func__, {double(argb)}); }
void PlayerText_SetShadowOffset(CodecPlayer player, double offset) { numbers(player, Target::Layer, __func__, {offset}); }

void PlayerText_SetShadowDirection(CodecPlayer player, int degrees)
{
    numbers(player, Target::Layer, __func__, {double(degrees)});
}

void PlayerText_SetOutlineBlur(CodecPlayer player, int blur) { numbers(player, Target::Layer, __func__, {double(blur)}); }
void PlayerText_SetShadowBlur(CodecPlayer player, int blur) { numbers(player, Target::Layer, __func__, {double(blur)}); }
void PlayerText_SetSpacingH(CodecPlayer player, double spacing) { numbers(player, Target::Layer, __func__, {spacing}); }
void PlayerText_SetSpacingV(CodecPlayer player, double spacing) { numbers(player, Target::Layer, __func__, {spacing}); }
void PlayerText_SetAlign(CodecPlayer player, int code) { numbers(player, Target::Layer, __func__, {double(code)}); }
void PlayerText_SetMarginH(CodecPlayer player, double margin) { numbers(player, Target::Layer, __func__, {margin}); }
void PlayerText_SetMarginV(CodecPlayer player, double margin) { numbers(player, Target::Layer, __func__, {margin}); }

void PlayerText_SetValue01(CodecPlayer player, int value, int64_t origin)
{
    // The value and its origin are kept as one two-number list.
    numbers(player, Target::Layer, __func__, {double(value), double(origin)});
}

void PlayerAudioBg_SetSourcePlayer(CodecPlayer player, CodecPlayer source)
{
    // The Audio target's record comes from State::target for the audio group.
    object(player, Target::Audio, __func__, source);
}

void PlayerAudioBg_SetVocal(CodecPlayer player, int mode, int parameter)
{
    numbers(player, Target::Audio, __func__, {double(mode), double(parameter)});
}

void PlayerAudioBg_SetValue01(CodecPlayer player, int64_t first, int32_t second)
{
    numbers(player, Target::Audio, __func__, {double(first), double(second)});
}

void PlayerAudioBg_SetEqualizer(CodecPlayer player, const double* hz, const double* db, int count)
{
    // Stored like the main equalizer: all frequencies, then all gains.
    arrays(player, Target::Audio, __func__, hz, db, count);
}

void PlayerAudioBg_SetVolumeMode(CodecPlayer player, int mode) { numbers(player, Target::Audio, __func__, {double(mode)}); }

void PlayerAudioBg_SetVolumePoints(CodecPlayer player, const int64_t* times, const int32_t* volumes, int count)
{
    // Unlike arrays(), the pairs are interleaved: count 2 gives t0, v0, t1, v1. A null pointer or
    // count not positive stores an empty list.
    std::vector<double> n;
    if (times && volumes && count > 0)
        for (int i = 0; i < count; ++i) {
            n.push_back(double(times[i]));
            n.push_back(double(volumes[i]));
        }
    numbers(player, Target::Audio, __func__, std::move(n));
}

void PlayerSubtitle_SetValue01(CodecPlayer player, int first, int second)
{
    // Subtitle settings write straight into s.subtitle; no selection is involved.
    numbers(player, Target::Subtitle, __func__, {double(first), double(second)});
}

void PlayerSubtitle_SetValue05(CodecPlayer player, uint32_t argb) { numbers(player, Target::Subtitle, __func__, {double(argb)}); }
void PlayerSubtitle_SetValue08(CodecPlayer player, double value) { numbers(player, Target::Subtitle, __func__, {value}); }
void PlayerSubtitle_SetValue10(CodecPlayer player, double value) { numbers(player, Target::Subtitle, __func__, {value}); }
void PlayerSubtitle_SetValue11(CodecPlayer player, double value) { numbers(player, Target::Subtitle, __func__, {value}); }

// Sent twice in a row: the two values are kept in order.
void PlayerSubtitle_SetValue14(CodecPlayer player, double value)
{
    // This bypasses edit() to append rather than replace. After two values the next call starts
    // over: calls with a, b keep {a, b}, and a third with c leaves {c}.
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](State& s) {
            std::vector<double>& kept = s.subtitle.numbers[__func__];
            if (kept.size() >= 2)
                kept.clear();
            kept.push_back(value);
        });
}

// A null path erases the font file, as with the other text settings.
void PlayerSubtitle_SetFontFile(CodecPlayer player, const char* path) { text(player, Target::Subtitle, __func__, path); }
void PlayerSubtitle_SetAngle(CodecPlayer player, int degrees) { numbers(player, Target::Subtitle, __func__, {double(degrees)}); }

void PlayerSubtitle_SetShadowDirection(CodecPlayer player, int degrees)
{
    numbers(player, Target::Subtitle, __func__, {double(degrees)});
}

void PlayerSubtitle_SetOutlineBlur(CodecPlayer player, int blur) { numbers(player, Target::Subtitle, __func__, {double(blur)}); }
// Stored on the subtitle record like the outline blur.
void PlayerSubtitle_SetShadowBlur(CodecPlayer player, int blur) { numbers(player, Target::Subtitle, __func__, {double(blur)}); }
