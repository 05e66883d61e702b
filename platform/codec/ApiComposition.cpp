// The C interface: canvas tracks, colours, the layer-frame callback and its values.
#include "platform/codec/Codrava.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/CompositionPlayback.h"
#include "platform/codec/Compositor.h"
#include "platform/codec/Converter.h"
#include "platform/codec/Player.h"
#include "platform/codec/Track.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace codrava;

namespace {

// A colour lives in its handle's value (the system never releases one): bit 32 marks it,
// then alpha, Y, U and V bytes.
constexpr uint64_t kColorTag = uint64_t(1) << 32;

uint64_t colorBits(CodecColor color)
{
    // Only a value whose bits above 31 equal exactly 1 counts as a colour. Anything else, null
    // included, gives 0, and the getters then return 0.
    const auto bits = uint64_t(reinterpret_cast<uintptr_t>(color));
    return (bits >> 32) == 1 ? bits : 0;
}

} // namespace

void Track_Enable(CodecTrack track, int on)
{
    // Each track call ignores handles that do not look up to a Track.
    if (auto t = lookup<Track>(track))
        t->setEnabled(on != 0);
}

void Track_SetDuration(CodecTrack track, int64_t duration)
{
    if (auto t = lookup<Track>(track))
        t->setDuration(duration);
}

void Track_SetSeekCallback(CodecTrack track, CodecTrackSeekCallback callback, void* context)
{
    if (auto t = lookup<Track>(track))
        t->setSeekCallback(callback, context);
}

void Track_EnableCallback(CodecTrack track, int on)
{
    if (auto t = lookup<Track>(track))
        t->enableCallback(on != 0);
}

CodecColor Color_FromRgba(uint32_t argb, int colorSpace, int)
{
    // colorSpace 1 picks BT.709 weights and any other value BT.601; the last parameter is unused.
    const bool bt709 = colorSpace == 1;
    const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114, kg = 1.0 - kr - kb;
    const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const double y = kr * r + kg * g + kb * b;
    // Rounds to the nearest integer and clamps to a byte.
    auto byte = [](double v) { return uint64_t(std::clamp(std::lround(v), 0L, 255L)); };
    // Limited range: Y runs 16..235 and U, V 16..240 around 128. White gives Y 235, U 128, V 128;
    // pure red under BT.601 gives Y 81, U 90, V 240.
    const uint64_t Y = byte(16.0 + y * 219.0 / 255.0);
    const uint64_t U = byte(128.0 + (b - y) / (2.0 * (1.0 - kb)) * 224.0 / 255.0);
    const uint64_t V = byte(128.0 + (r - y) / (2.0 * (1.0 - kr)) * 224.0 / 255.0);
    const uint64_t A = argb >> 24;
    // The handle's value is the colour itself: tag at bit 32, then alpha, Y, U, V from bit 31
    // down, so nothing is allocated.
    return reinterpret_cast<CodecColor>(uintptr_t(kColorTag | A << 24 | Y << 16 | U << 8 | V));
}

int Color_GetY(CodecColor color)
{
    return colorBits(color) ? int((colorBits(color) >> 16) & 0xFF) : 0;
}

int Color_GetU(CodecColor color)
{
    return colorBits(color) ? int((colorBits(color) >> 8) & 0xFF) : 0;
}

int Color_GetV(CodecColor color)
{
    return colorBits(color) ? int(colorBits(color) & 0xFF) : 0;
}

void Converter_SetLayerFrameCallback(CodecConverter converter, CodecLayerFrameCallback callback, void* context)
{
    if (auto c = lookup<Converter>(converter))
        c->setLayerFrameCallback(callback, context);
}

void* Player_GetLayerUserData(void* layerState)
{
    // current maps the opaque state to the frame being composed; with no frame this returns null.
    Compositor::LayerFrame* lf = Compositor::current(layerState);
    return lf ? lf->userData : nullptr;
}

void LayerFrame_SetValue01(void* layerState, int alpha)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState)) {
        // Each *Set flag marks a value as given for this frame, so an unset one stays distinct
        // from a zero.
        lf->alphaSet = true;
        lf->alpha = std::clamp(alpha, 0, 255);
    }
}

void LayerFrame_SetTransform(void* layerState, double x, double y)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState)) {
        // Non-finite input is ignored entirely: neither the flag nor the position changes.
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        lf->transformSet = true;
        lf->x = x;
        lf->y = y;
    }
}

void LayerFrame_SetGeometry(void* layerState, double width, double height)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState)) {
        if (!std::isfinite(width) || !std::isfinite(height))
            return;
        lf->geometrySet = true;
        // Zero or negative sizes become a tiny positive size.
        lf->width = std::max(0.00001, width);
        lf->height = std::max(0.00001, height);
    }
}

void LayerFrame_SetValue02(void* layerState, double angle)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState)) {
        if (!std::isfinite(angle))
            return;
        lf->angleSet = true;
        lf->angle = angle;
    }
}

namespace {

Compositor::LayerFrame::FilterSlot* selectedSlot(void* layerState)
{
    Compositor::LayerFrame* lf = Compositor::current(layerState);
    // Indexes with lf->slot unchecked; LayerFrame_SelectFilter keeps it inside slots by growing
    // the vector first.
    return lf ? &lf->slots[size_t(lf->slot)] : nullptr;
}

// The grey frame's first plane, copied row by row; anything else clears the mask.
void copyMask(Compositor::LayerFrame::Mask& mask, CodecFrame frame)
{
    // Clearing first means any rejected frame leaves an empty mask.
    mask.grey.clear();
    mask.width = mask.height = 0;
    if (!frame)
        return;
    const int width = MediaFrame_GetWidth(frame);
    const int height = MediaFrame_GetHeight(frame);
    const int stride = MediaFrame_GetLineSize(frame, 0);
    const uint8_t* data = MediaFrame_GetPlaneData(frame, 0);
    // The stride must cover a row. Padding is dropped on copy: width 100 with stride 128 takes 100
    // of every 128 bytes.
    if (width <= 0 || height <= 0 || stride < width || !data)
        return;
    mask.width = width;
    mask.height = height;
    mask.grey.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        std::memcpy(mask.grey.data() + size_t(row) * size_t(width), data + size_t(row) * size_t(stride), size_t(width));
}

} // namespace

void LayerFrame_SelectFilter(void* layerState, int slot)
{
    Compositor::LayerFrame* lf = Compositor::current(layerState);
    // Only slots 0 to 64 are accepted; others are ignored.
    if (!lf || slot < 0 || slot > 64)
        return;
    // Growing keeps the existing slots: selecting 3 when one exists gives four.
    if (size_t(slot) >= lf->slots.size())
        lf->slots.resize(size_t(slot) + 1);
    lf->slot = slot;
}

void LayerFrame_SetValue03(void* layerState, double value)
{
    if (auto* s = selectedSlot(layerState); s && std::isfinite(value)) {
        s->blurSet = true;
        // Negative blur becomes 0; a non-finite value is ignored.
        s->blur = std::max(0.0, value);
    }
}

void LayerFrame_SetValue04(void* layerState, int value)
{
    if (auto* s = selectedSlot(layerState))
        s->brightness = value;
}

void LayerFrame_SetValue05(void* layerState, int value)
{
    if (auto* s = selectedSlot(layerState)) {
        s->saturationSet = true;
        s->saturation = value;
    }
}

void LayerFrame_SetValue06(void* layerState, int value)
{
    if (auto* s = selectedSlot(layerState)) {
        s->contrastSet = true;
        s->contrast = value;
    }
}

void LayerFrame_SetValue07(void* layerState, int value)
{
    if (auto* s = selectedSlot(layerState)) {
        s->hueSet = true;
        s->hue = value;
    }
}

void LayerFrame_SetValue08(void* layerState, double a, double b)
{
    if (auto* s = selectedSlot(layerState)) {
        s->v08[0] = a;
        s->v08[1] = b;
    }
}

void LayerFrame_SetValue09(void* layerState, int a, int b)
{
    if (auto* s = selectedSlot(layerState)) {
        s->v09[0] = a;
        s->v09[1] = b;
    }
}

unsigned LayerFrame_InstallFilter(void* target, const char* name, void* buffer, int size)
{
    auto* s = selectedSlot(target);
    // Returns 0 with no frame, a negative size, or a positive size with no buffer; otherwise it
    // stores a copy and returns 1.
    if (!s || size < 0 || (size > 0 && !buffer))
        return 0;
    // The filters themselves are closed: the slot keeps what was installed.
    s->filter = name ? name : "";
    // A null name stores an empty filter and an empty buffer whatever size says.
    s->buffer.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + (name ? size : 0));
    return 1;
}

void LayerFrame_SetMask(void* layerState, CodecFrame mask)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState))
        copyMask(lf->mask, mask);
}

void LayerFrame_SetMaskOffset(void* layerState, double x, double y)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState); lf && std::isfinite(x) && std::isfinite(y)) {
        // copyMask leaves offset and scale alone, so they survive a new mask.
        lf->mask.offsetX = x;
        lf->mask.offsetY = y;
    }
}

void LayerFrame_SetMaskScale(void* layerState, double x, double y)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState); lf && std::isfinite(x) && std::isfinite(y)) {
        lf->mask.scaleX = x;
        lf->mask.scaleY = y;
    }
}

void LayerFrame_SetText(void* layerState, const char* text)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState)) {
        lf->textSet = true;
        // A null text still marks the text as set, as an empty string.
        lf->text = text ? text : "";
    }
}

void LayerFrame_SetTextValue01(void* layerState, int type)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState))
        lf->textType = type;
}

void LayerFrame_SetTextValue02(void* layerState, int alpha)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState))
        lf->textAlpha = std::clamp(alpha, 0, 255);
}

void LayerFrame_SetTextValue03(void* layerState, int angle)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState))
        lf->textAngle = angle;
}

void LayerFrame_SetTextValue04(void* layerState, int xPercent, int yPercent)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState)) {
        // Negative percentages become 0.
        lf->textScaleX = std::max(0, xPercent);
        lf->textScaleY = std::max(0, yPercent);
    }
}

void LayerFrame_SetTextPosition(void* layerState, double x, double y)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState); lf && std::isfinite(x) && std::isfinite(y)) {
        lf->textPositionSet = true;
        lf->textX = x;
        lf->textY = y;
    }
}

void LayerFrame_SetTextMask(void* layerState, CodecFrame mask)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState))
        copyMask(lf->textMask, mask);
}

void LayerFrame_SetTextMaskOffset(void* layerState, double x, double y)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState); lf && std::isfinite(x) && std::isfinite(y)) {
        lf->textMask.offsetX = x;
        lf->textMask.offsetY = y;
    }
}

void LayerFrame_SetTextMaskScale(void* layerState, double x, double y)
{
    if (Compositor::LayerFrame* lf = Compositor::current(layerState); lf && std::isfinite(x) && std::isfinite(y)) {
        lf->textMask.scaleX = x;
        lf->textMask.scaleY = y;
    }
}

void Player_RefreshKeyframes(CodecPlayer)
{
    // Nothing is cached: each composed picture asks the layer-frame callback afresh.
}

int Player_OpenTracks(CodecPlayer player, CodecTrack video, CodecTrack audio, int, int, int, int, int)
{
    auto p = lookup<Player>(player);
    auto v = lookup<Track>(video);
    auto a = lookup<Track>(audio);
    // The audio track may be null, but a non-null handle that does not look up fails the call. The
    // trailing integers are unused.
    if (!p || !v || (audio && !a))
        return 0;
    // The playback starts with a seek to 0: the canvas is asked for once and the first picture
    // shown without the caller asking. A second seek here would ask the system twice whenever
    // the playback thread took the first before it came.
    return p->openTracks(v, a) ? 1 : 0;
}

int Player_OpenFile(CodecPlayer player, const char* path, int width, int height, int, int)
{
    auto p = lookup<Player>(player);
    if (!p || !path)
        return 0;
    Ref<ByteStream> stream(ByteStream::openFile(path, false));
    // Returns 1 only when the file stream opens and the player accepts it at the given size.
    return stream && p->open(stream, width, height) ? 1 : 0;
}

// No disc demuxer exists for this build's engine.
int Player_OpenFileSized(CodecPlayer, const char*, int, int, int, int) { return 0; }

// Does nothing with any of its arguments.
void Player_InitDefaults(CodecPlayer, int, int, int, int) {}

void Player_SetFrameRate(CodecPlayer player, int num, int den)
{
    // Ignored when the player has no composition.
    if (auto p = lookup<Player>(player))
        if (CompositionPlayback* c = p->composition())
            c->setFrameRate(num, den);
}

// Set-up values of a composition, kept with its main settings.
void Player_SetValue02(CodecPlayer player, int value)
{
    // Writes into the main settings directly, replacing the previous value under this function's
    // name.
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](PlayerLayers::State& s) { s.main.numbers[__func__] = {double(value)}; });
}

void Player_SetValue03(CodecPlayer player, int value)
{
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](PlayerLayers::State& s) { s.main.numbers[__func__] = {double(value)}; });
}

void Player_SetValue04(CodecPlayer player, int value)
{
    if (auto p = lookup<Player>(player))
        p->layers().edit([&](PlayerLayers::State& s) { s.main.numbers[__func__] = {double(value)}; });
}

void Player_SetLayerFrameCallback(CodecPlayer player, CodecLayerFrameCallback callback, void* context)
{
    // The callback is set per composition; without one the call is ignored.
    if (auto p = lookup<Player>(player))
        if (CompositionPlayback* c = p->composition())
            c->setLayerFrameCallback(callback, context);
}
