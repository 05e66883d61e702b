// The C interface: output parameters.
#include "platform/codec/Codrava.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/OutputParams.h"
#include "platform/codec/TagValue.h"

#include <bitset>

using namespace codrava;
using List = OutputParams::List;

// Setters the conversion acts on.
#define PARAM_EDIT(name, args, body)                                                    \
    void name args                                                                      \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->edit([&](OutputParams::Settings& s) { body; });                          \
    }

// Setters whose values are recorded with the output and not acted on.
#define PARAM_STORE(name, args, ...)                                                    \
    void name args                                                                      \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->store(#name, {__VA_ARGS__});                                             \
    }
// Text setters keep the caller's string under the setter's own name, so each setter has its own
// record and a repeated call goes to the same name.
#define PARAM_STORE_TEXT(name, arg)                                                     \
    void name(CodecOutputParams param, const char* arg)                                \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->storeText(#name, arg);                                                   \
    }
// Item setters act on whichever entry of the given list was selected last through the matching
// SelectIndex call. Callers must therefore set the count, then select an index, then call the item
// setters. As elsewhere, a handle that does not resolve to an OutputParams makes the call do
// nothing.
#define ITEM_STORE(list, name, args, ...)                                               \
    void name args                                                                      \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->storeItem(list, #name, {__VA_ARGS__});                                   \
    }
// Picture-item setters that address the effect area selected last, as their player twins do.
#define AREA_STORE(name, args, ...)                                                     \
    void name args                                                                      \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->storeAreaItem(#name, {__VA_ARGS__});                                     \
    }
// Text counterpart of ITEM_STORE: the string goes to the selected entry of the list, keyed by the
// setter's name.
#define ITEM_STORE_TEXT(list, name, arg)                                                \
    void name(CodecOutputParams param, const char* arg)                                \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->storeItemText(list, #name, arg);                                         \
    }
// Object setters turn the C handle into a Ref<CodecObject> through acquireAny before handing it to
// the selected list entry. The entry then holds the stream, player or track through that
// reference, not through the raw handle.
#define ITEM_STORE_OBJECT(list, name, type, arg)                                        \
    void name(CodecOutputParams param, type arg)                                        \
    {                                                                                   \
        if (auto p = lookup<OutputParams>(param))                                       \
            p->storeItemObject(list, #name, Ref<CodecObject>(CodecObject::acquireAny(arg))); \
    }

// Every setter below first runs lookup<OutputParams> on its handle, so this handle must come from
// here.
CodecOutputParams Param_Create(void)
{
    // The new object is reached from C only through the published handle.
    return publishHandle<CodecOutputParams>(new OutputParams);
}

// Ends the life of a handle made by Param_Create.
void Param_Release(CodecOutputParams param)
{
    // Nothing happens unless the handle resolves to an object of kind OutputParams::kKind. A
    // foreign or stale handle is ignored here, not released.
    if (CodecObject* o = CodecObject::acquire(param, OutputParams::kKind)) {
        // One release matches the acquire just made. The other drops the reference handed out with
        // the handle, so the handle must not be passed to any setter after this call.
        o->release();
        o->release();
    }
}

// Most PARAM_EDIT setters clamp invalid input rather than reject it. Sizes, bitrates, channel
// counts and sample rates that are zero or negative become 0. Volume keeps 0 but turns negatives
// into 0. A sample class outside 1..3 becomes 0, so Param_SetSampleFormat(param, 7) stores 0.
// Codec ids, profile and qualities are stored unchecked. PARAM_STORE setters in between only
// record their numbers as doubles.
PARAM_EDIT(Param_SetVideoCodec, (CodecOutputParams param, int codecId), s.videoCodec = codecId)
PARAM_EDIT(Param_SetAudioCodec, (CodecOutputParams param, int codecId), s.audioCodec = codecId)
PARAM_EDIT(Param_SetAudioEncoder, (CodecOutputParams param, const char* name), s.audioEncoder = name ? name : "")
PARAM_STORE(Param_SetVideoEncoderOption, (CodecOutputParams param, int option), double(option))
PARAM_EDIT(Param_SetVideoProfile, (CodecOutputParams param, int profile), s.videoProfile = profile)
PARAM_STORE(Param_SetValue01, (CodecOutputParams param, int value), double(value))
PARAM_STORE(Param_SetValue02, (CodecOutputParams param, int value), double(value))
PARAM_STORE(Param_SetValue03, (CodecOutputParams param, int a, int b, int c, int d), double(a), double(b), double(c), double(d))
PARAM_EDIT(Param_SetVideoSize, (CodecOutputParams param, int width, int height), s.width = width > 0 ? width : 0; s.height = height > 0 ? height : 0)
PARAM_EDIT(Param_SetFrameRate, (CodecOutputParams param, int num, int den), s.frameRateNum = num; s.frameRateDen = den)
PARAM_EDIT(Param_SetVideoQuality, (CodecOutputParams param, int quality), s.videoQuality = quality)
PARAM_EDIT(Param_SetVideoBitrate, (CodecOutputParams param, int bitsPerSecond), s.videoBitrate = bitsPerSecond > 0 ? bitsPerSecond : 0)
PARAM_EDIT(Param_SetChannels, (CodecOutputParams param, int channels), s.channels = channels > 0 ? channels : 0)
PARAM_EDIT(Param_SetSampleRate, (CodecOutputParams param, int rate), s.sampleRate = rate > 0 ? rate : 0)
PARAM_EDIT(Param_SetAudioQuality, (CodecOutputParams param, int quality), s.audioQuality = quality)
PARAM_EDIT(Param_SetAudioBitrate, (CodecOutputParams param, int bitsPerSecond), s.audioBitrate = bitsPerSecond > 0 ? bitsPerSecond : 0)
PARAM_EDIT(Param_SetSampleFormat, (CodecOutputParams param, int sampleClass), s.sampleClass = sampleClass >= 1 && sampleClass <= 3 ? sampleClass : 0)
PARAM_EDIT(Param_SetVolume, (CodecOutputParams param, int percent), s.volume = percent >= 0 ? percent : 0)

void Param_SetEqualizer(CodecOutputParams param, const double* frequencies, const double* gains, unsigned count)
{
    // The handle is checked once here, and the same object then serves both branches below.
    auto p = lookup<OutputParams>(param);
    if (!p)
        return;
    // Frequencies and gains are packed in turn as f0, g0, f1, g1, and so on, the flat form that
    // storeItem takes.
    std::vector<double> values;
    // If either array is null, no pairs are read and values stays empty whatever count says. An
    // empty equaliser either clears the main one or is recorded as empty on the background item.
    for (unsigned i = 0; frequencies && gains && i < count; ++i) {
        values.push_back(frequencies[i]);
        values.push_back(gains[i]);
    }
    // The equaliser belongs to the background item selected last when there is one.
    if (p->itemCount(List::AudioBg) > 0) {
        // Once ParamAudioBg_SetCount has made any background items, the equaliser goes to the
        // selected one and the main settings stay untouched. The same call can therefore land in
        // different places depending on what was set before it.
        p->storeItem(List::AudioBg, "Param_SetEqualizer", values);
        return;
    }
    // Without background items, the main equaliser is rebuilt from scratch, not merged, so a call
    // replaces every earlier band.
    p->edit([&](OutputParams::Settings& s) {
        s.equalizer.clear();
        // The loop steps two at a time and needs both members of a pair. With count 3, values
        // holds 6 numbers and yields (f0,g0), (f1,g1), (f2,g2).
        for (size_t i = 0; i + 1 < values.size(); i += 2)
            s.equalizer.emplace_back(values[i], values[i + 1]);
    });
}

// Param_SetCropRect writes into s.crop[s.cropSlot], the slot picked by Param_SelectCropSlot. That
// setter maps 1 to 1 and every other value to 0, so select the slot before setting its rectangle.
// Param_SetAspectMode casts the value to uint32_t, so -1 is kept as 4294967295.
// Param_SetChannelLayout counts the set bits of a positive layout: 0x3 gives 2 channels,
// overwriting Param_SetChannels, so whichever of the two runs last wins. A layout of zero or below
// leaves channels alone.
PARAM_EDIT(Param_SetCropSize, (CodecOutputParams param, int width, int height), s.cropWidth = width; s.cropHeight = height)
PARAM_EDIT(Param_SetRotation, (CodecOutputParams param, int degrees), s.rotation = degrees)
PARAM_EDIT(Param_SetFlip, (CodecOutputParams param, int mode), s.flip = mode)
PARAM_EDIT(Param_SetAspectMode, (CodecOutputParams param, int mode, int value), s.aspectMode = mode; s.aspectValue = uint32_t(value))
PARAM_EDIT(Param_SetCropRect, (CodecOutputParams param, double l, double t, double w, double h),
           double* r = s.crop[s.cropSlot]; r[0] = l; r[1] = t; r[2] = w; r[3] = h)
PARAM_STORE(Param_SetEffectValue01, (CodecOutputParams param, int value), double(value))
PARAM_EDIT(Param_SetBrightness, (CodecOutputParams param, int value), s.brightness = value)
PARAM_EDIT(Param_SetSaturation, (CodecOutputParams param, int value), s.saturation = value)
PARAM_EDIT(Param_SetContrast, (CodecOutputParams param, int value), s.contrast = value)
PARAM_EDIT(Param_SetHue, (CodecOutputParams param, int value), s.hue = value)
PARAM_EDIT(Param_SelectProgram, (CodecOutputParams param, int index), s.program = index)
PARAM_EDIT(Param_SelectAudioStream, (CodecOutputParams param, int index), s.audioStream = index)
PARAM_EDIT(Param_SelectVideoStream, (CodecOutputParams param, int index), s.videoStream = index)
PARAM_EDIT(Param_SetAudioStreamMask, (CodecOutputParams param, uint64_t mask), s.audioMask = mask)
PARAM_EDIT(Param_SetSubtitleStreamMask, (CodecOutputParams param, uint64_t mask), s.subtitleMask = mask)
PARAM_EDIT(Param_SetVideoStreamMask, (CodecOutputParams param, uint64_t mask), s.videoMask = mask)
PARAM_STORE_TEXT(Param_SetStreamString01, text)
PARAM_STORE_TEXT(Param_SetStreamString02, text)
PARAM_EDIT(Param_AddChapter, (CodecOutputParams param, int64_t start, int64_t length, const char* title),
           s.chapters.push_back({start, length, title ? title : ""}))

PARAM_EDIT(Param_SetChannelLayout, (CodecOutputParams param, int64_t layout),
           if (layout > 0) s.channels = int(std::bitset<64>(uint64_t(layout)).count()))
PARAM_STORE(Param_SetAudioValue01, (CodecOutputParams param, int value), double(value))
PARAM_EDIT(Param_SelectCropSlot, (CodecOutputParams param, int slot), s.cropSlot = slot == 1 ? 1 : 0)
PARAM_STORE_TEXT(Param_SetStreamValue01, text)
PARAM_STORE_TEXT(Param_SetStreamValue02, text)
PARAM_STORE_TEXT(Param_SetStreamValue03, text)
PARAM_STORE_TEXT(Param_SetStreamValue04, text)

void Param_SetKeyValue01(CodecOutputParams param, const char* key, const char* value)
{
    // A null key makes the call do nothing. The key is appended to the setter name, so each key
    // keeps its own record and setting the same key again goes to the same name.
    if (auto p = lookup<OutputParams>(param); p && key)
        p->storeText(std::string("Param_SetKeyValue01:") + key, value);
}

namespace {

// Shared by both Param_SetMetadata overloads for text values. It keeps at most one entry per key
// in s.metadata.
void setMetadata(CodecOutputParams param, const char* key, std::string value)
{
    auto p = lookup<OutputParams>(param);
    // A null or empty key is dropped silently, so no entry ever has an empty name.
    if (!p || !key || !*key)
        return;
    p->edit([&](OutputParams::Settings& s) {
        // Only the first match is removed. The break keeps the iterator from being used after
        // erase, and it is enough because no key ever appears twice.
        for (auto it = s.metadata.begin(); it != s.metadata.end(); ++it) {
            if (it->first == key) {
                s.metadata.erase(it);
                break;
            }
        }
        // The new or updated entry always goes to the end. Setting title to C in
        // [(title,A),(artist,B)] gives [(artist,B),(title,C)], so the order follows the last
        // update.
        s.metadata.emplace_back(key, std::move(value));
    });
}

// Bytes that are text up to an optional terminating NUL.
bool holdsText(const uint8_t* data, int32_t size)
{
    // A single trailing NUL is allowed and left out of the check. {'a','b',0} counts as text,
    // while {'a',0,'b'} does not. The size > 0 test keeps data[-1] from being read on empty input.
    if (size > 0 && data[size - 1] == 0)
        --size;
    // Zero or negative sizes skip the loop and count as text, so an empty value is stored as an
    // empty string.
    for (int32_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            return false;
    }
    return true;
}

} // namespace

// A null value is stored as an empty string rather than ignored, so it still replaces an existing
// entry for the key.
void Param_SetMetadata(CodecOutputParams param, const char* key, const char* value)
{
    setMetadata(param, key, value ? value : "");
}

// Tag values may hold text or binary data, and holdsText decides which path each one takes.
void Param_SetMetadata(CodecOutputParams param, const char* key, CodecTagValue value)
{
    // The value must be a TagValue handle; any other handle makes the call do nothing.
    auto tag = lookup<TagValue>(value);
    if (!tag)
        return;
    const uint8_t* data = tag->data();
    // Size is read only when there are bytes, so a tag without data behaves like an empty text
    // value.
    const int32_t size = data ? tag->size() : 0;
    // Binary values skip setMetadata entirely and never reach s.metadata. This path only requires
    // a non-null key and accepts an empty one.
    if (!holdsText(data, size)) {
        // Binary values (pictures) stay with the record: the containers' text tags cannot hold them.
        if (auto p = lookup<OutputParams>(param); p && key)
            p->storeBytes(std::string("Param_SetMetadata:") + key, data, size);
        return;
    }
    // The trailing NUL is dropped here too: a 4-byte tag "abc\0" is stored as the 3-character
    // string "abc".
    setMetadata(param, key, std::string(reinterpret_cast<const char*>(data), size > 0 && data[size - 1] == 0 ? size - 1 : size));
}

// Same split as above: PARAM_STORE lines only record numbers, while the PARAM_EDIT lines change
// settings. Video speed, audio speed and rate map zero or negative percentages to 100.
// ParamMain_SetVocal keeps the mode and discards its second argument. ParamMain_SetDenoise stores
// any nonzero on as true along with the level unchanged.
PARAM_STORE(ParamMain_SetValue01, (CodecOutputParams param, int value), double(value))
PARAM_STORE(ParamMain_SetValue02, (CodecOutputParams param, int value), double(value))
PARAM_STORE_TEXT(ParamMain_SetValue03, text)
PARAM_STORE(ParamMain_SetValue04, (CodecOutputParams param, int a, int b), double(a), double(b))
PARAM_STORE(ParamMain_SetValue05, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamMain_SetValue06, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamMain_SetValue07, (CodecOutputParams param, int a, int b), double(a), double(b))
PARAM_STORE_TEXT(ParamMain_SetAudioValue01, text)
PARAM_STORE(ParamMain_SetAudioValue05, (CodecOutputParams param, int64_t a, int32_t b), double(a), double(b))
PARAM_EDIT(ParamMain_SetVocal, (CodecOutputParams param, int mode, int parameter), s.vocalMode = mode; (void)parameter)
PARAM_STORE_TEXT(ParamSubtitle_SetFontFile, path)
PARAM_STORE(ParamSubtitle_SetAngle, (CodecOutputParams param, int degrees), double(degrees))
PARAM_STORE(ParamSubtitle_SetValue10, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamSubtitle_SetValue11, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamSubtitle_SetValue14, (CodecOutputParams param, double value), value)

PARAM_EDIT(ParamMain_SetValue08, (CodecOutputParams param, int speedPercent), s.videoSpeed = speedPercent > 0 ? speedPercent : 100)
PARAM_EDIT(ParamMain_SetAudioValue03, (CodecOutputParams param, int speedPercent), s.audioSpeed = speedPercent > 0 ? speedPercent : 100)
PARAM_EDIT(ParamMain_SetRate, (CodecOutputParams param, int percent), s.rate = percent > 0 ? percent : 100)
PARAM_STORE(ParamMain_SetAudioValue04, (CodecOutputParams param, int value), double(value))
PARAM_STORE(ParamMain_SetAudioValue02, (CodecOutputParams param, int64_t value), double(value))
PARAM_EDIT(ParamMain_SetDenoise, (CodecOutputParams param, int on, int level), s.denoise = on != 0; s.denoiseLevel = level)

PARAM_EDIT(ParamSubtitle_SelectStream, (CodecOutputParams param, int index), s.subtitleStream = index)
PARAM_STORE(ParamSubtitle_SetBurnIn, (CodecOutputParams param, int on), double(on))
PARAM_STORE_TEXT(ParamSubtitle_SetFile, path)
PARAM_STORE(ParamSubtitle_SetCodec, (CodecOutputParams param, int codecId), double(codecId))
PARAM_STORE(ParamSubtitle_SetAlpha, (CodecOutputParams param, int alpha), double(alpha))
PARAM_STORE_TEXT(ParamSubtitle_SetFontName, name)
PARAM_STORE(ParamSubtitle_SetFontSize, (CodecOutputParams param, int size), double(size))
PARAM_STORE(ParamSubtitle_SetBold, (CodecOutputParams param, int on), double(on))
PARAM_STORE(ParamSubtitle_SetItalic, (CodecOutputParams param, int on), double(on))
PARAM_STORE(ParamSubtitle_SetUnderline, (CodecOutputParams param, int on), double(on))
PARAM_STORE(ParamSubtitle_SetStrikeout, (CodecOutputParams param, int on), double(on))
PARAM_STORE(ParamSubtitle_SetValue01, (CodecOutputParams param, int a, int b), double(a), double(b))
PARAM_STORE(ParamSubtitle_SetValue02, (CodecOutputParams param, int64_t value), double(value))
PARAM_STORE(ParamSubtitle_SetValue03, (CodecOutputParams param, int value), double(value))
PARAM_STORE(ParamSubtitle_SetValue04, (CodecOutputParams param, uint32_t argb), double(argb))
PARAM_STORE(ParamSubtitle_SetValue05, (CodecOutputParams param, int value), double(value))
PARAM_STORE(ParamSubtitle_SetValue06, (CodecOutputParams param, uint32_t argb), double(argb))
PARAM_STORE(ParamSubtitle_SetValue07, (CodecOutputParams param, int on), double(on))
PARAM_STORE(ParamSubtitle_SetValue08, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamSubtitle_SetValue09, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamSubtitle_SetValue12, (CodecOutputParams param, double value), value)
PARAM_STORE(ParamSubtitle_SetValue13, (CodecOutputParams param, double value), value)

void ParamWatermark_SetCount(CodecOutputParams param, int count)
{
    // Sets how many watermark entries the list has. Text and effect setters further down write
    // into this same list.
    if (auto p = lookup<OutputParams>(param))
        p->setItemCount(List::Watermark, count);
}

void ParamWatermark_SelectIndex(CodecOutputParams param, int index)
{
    // Later ITEM_STORE setters on the watermark list act on the index chosen here, and AREA_STORE
    // setters use the area from ParamEffect_SelectArea.
    if (auto p = lookup<OutputParams>(param))
        p->selectItem(List::Watermark, index);
}

// Watermark, ParamText and most ParamEffect setters all go to List::Watermark. A text overlay is
// therefore one entry of that list, picked by ParamWatermark_SelectIndex. The AREA_STORE lines go
// through storeAreaItem instead of naming a list.
ITEM_STORE_TEXT(List::Watermark, ParamWatermark_SetSourceFile, path)
ITEM_STORE_OBJECT(List::Watermark, ParamWatermark_SetSourceStream, CodecStream, stream)
ITEM_STORE_OBJECT(List::Watermark, ParamWatermark_SetSourcePlayer, CodecPlayer, player)
ITEM_STORE_OBJECT(List::Watermark, ParamWatermark_SetSourceTrack, CodecTrack, track)
ITEM_STORE(List::Watermark, ParamWatermark_SetAlpha, (CodecOutputParams param, int alpha), double(alpha))
ITEM_STORE(List::Watermark, ParamWatermark_SetScale, (CodecOutputParams param, int x, int y), double(x), double(y))
ITEM_STORE(List::Watermark, ParamWatermark_SetMixMode, (CodecOutputParams param, int mode), double(mode))
ITEM_STORE(List::Watermark, ParamWatermark_SetBilateral, (CodecOutputParams param, int radius, int blur), double(radius), double(blur))
AREA_STORE(ParamWatermark_SetBlurVariance, (CodecOutputParams param, double value), value)
AREA_STORE(ParamWatermark_SetSharpen, (CodecOutputParams param, double value), value)
ITEM_STORE(List::Watermark, ParamWatermark_SetValue01, (CodecOutputParams param, int value), double(value))
AREA_STORE(ParamWatermark_SetSaturation, (CodecOutputParams param, int value), double(value))
AREA_STORE(ParamWatermark_SetContrast, (CodecOutputParams param, int value), double(value))
AREA_STORE(ParamWatermark_SetHue, (CodecOutputParams param, int value), double(value))
AREA_STORE(ParamWatermark_SetBrightness, (CodecOutputParams param, int value), double(value))
AREA_STORE(ParamWatermark_SetColorBalance, (CodecOutputParams param, int u, int v), double(u), double(v))
ITEM_STORE(List::Watermark, ParamWatermark_SetLoop, (CodecOutputParams param, int loop), double(loop))
ITEM_STORE(List::Watermark, ParamWatermark_SetAppend, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamWatermark_SetMirror, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamWatermark_SetAngle, (CodecOutputParams param, int degrees), double(degrees))
ITEM_STORE(List::Watermark, ParamWatermark_SetAlign, (CodecOutputParams param, int code), double(code))
ITEM_STORE(List::Watermark, ParamWatermark_SetMarginH, (CodecOutputParams param, double margin), margin)
ITEM_STORE(List::Watermark, ParamWatermark_SetMarginV, (CodecOutputParams param, double margin), margin)
ITEM_STORE(List::Watermark, ParamWatermark_SetPosition, (CodecOutputParams param, double x, double y), x, y)
ITEM_STORE(List::Watermark, ParamWatermark_SetSize, (CodecOutputParams param, double w, double h), w, h)
ITEM_STORE(List::Watermark, ParamWatermark_SetMaxSize, (CodecOutputParams param, int w, int h), double(w), double(h))
ITEM_STORE(List::Watermark, ParamWatermark_SetMaskMaxSize, (CodecOutputParams param, int w, int h), double(w), double(h))
ITEM_STORE(List::Watermark, ParamWatermark_SetMaskSmall, (CodecOutputParams param, int on), double(on))
AREA_STORE(ParamWatermark_SetCropRect, (CodecOutputParams param, double l, double t, double w, double h), l, t, w, h)
ITEM_STORE_OBJECT(List::Watermark, ParamWatermark_SetMaskStream, CodecStream, stream)
ITEM_STORE_TEXT(List::Watermark, ParamWatermark_SetMaskFile, path)
ITEM_STORE(List::Watermark, ParamWatermark_SetEnable, (CodecOutputParams param, int on), double(on))

ITEM_STORE_TEXT(List::Watermark, ParamText_SetText, text)
ITEM_STORE(List::Watermark, ParamText_SetAlpha, (CodecOutputParams param, int alpha), double(alpha))
ITEM_STORE(List::Watermark, ParamText_SetScale, (CodecOutputParams param, int x, int y), double(x), double(y))
ITEM_STORE(List::Watermark, ParamText_SetTopmost, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamText_SetAssType, (CodecOutputParams param, int type), double(type))
ITEM_STORE_TEXT(List::Watermark, ParamText_SetFontName, name)
ITEM_STORE_TEXT(List::Watermark, ParamText_SetFontFile, path)
ITEM_STORE(List::Watermark, ParamText_SetSize, (CodecOutputParams param, int size), double(size))
ITEM_STORE(List::Watermark, ParamText_SetBold, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamText_SetItalic, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamText_SetUnderline, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamText_SetStrikeout, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::Watermark, ParamText_SetAngle, (CodecOutputParams param, int degrees), double(degrees))
ITEM_STORE(List::Watermark, ParamText_SetColor, (CodecOutputParams param, uint32_t argb), double(argb))
ITEM_STORE(List::Watermark, ParamText_SetShadowColor, (CodecOutputParams param, uint32_t argb), double(argb))
ITEM_STORE(List::Watermark, ParamText_SetOutlineColor, (CodecOutputParams param, uint32_t argb), double(argb))
ITEM_STORE(List::Watermark, ParamText_SetShadowOffset, (CodecOutputParams param, double value), value)
ITEM_STORE(List::Watermark, ParamText_SetOutlineSize, (CodecOutputParams param, double value), value)
ITEM_STORE(List::Watermark, ParamText_SetSpacingH, (CodecOutputParams param, double value), value)
ITEM_STORE(List::Watermark, ParamText_SetSpacingV, (CodecOutputParams param, double value), value)
ITEM_STORE(List::Watermark, ParamText_SetAlign, (CodecOutputParams param, int code), double(code))
ITEM_STORE(List::Watermark, ParamText_SetMarginH, (CodecOutputParams param, double margin), margin)
ITEM_STORE(List::Watermark, ParamText_SetMarginV, (CodecOutputParams param, double margin), margin)
ITEM_STORE(List::Watermark, ParamText_SetPosition, (CodecOutputParams param, double x, double y), x, y)

ITEM_STORE(List::Watermark, ParamText_SetShadowDirection, (CodecOutputParams param, int degrees), double(degrees))
ITEM_STORE(List::Watermark, ParamText_SetOutlineBlur, (CodecOutputParams param, int blur), double(blur))
ITEM_STORE(List::Watermark, ParamText_SetShadowBlur, (CodecOutputParams param, int blur), double(blur))
AREA_STORE(ParamEffect_SetMosaic, (CodecOutputParams param, double strength), strength)
ITEM_STORE(List::Watermark, ParamEffect_SetOverlayOffset, (CodecOutputParams param, double x, double y), x, y)
ITEM_STORE(List::Watermark, ParamEffect_SetOverlayScale, (CodecOutputParams param, int x, int y), double(x), double(y))

void ParamEffect_SelectArea(CodecOutputParams param, int area)
{
    // Picks the effect area that the following AREA_STORE setters, such as saturation, crop and
    // mosaic, address.
    if (auto p = lookup<OutputParams>(param))
        p->selectArea(area);
}

// The target is an untyped pointer, but it must still resolve as an OutputParams; any other target
// returns 0. A return of 1 only means that the name and bytes were recorded.
unsigned ParamEffect_InstallFilterItem(void* target, const char* name, void* buffer, int size)
{
    auto p = lookup<OutputParams>(target);
    if (!p)
        return 0;
    // The filters are the plug-in engine's; the item only remembers which one it was given.
    p->storeItemText(List::Watermark, "filter", name);
    p->storeItemBytes(List::Watermark, "filter", buffer, size);
    return 1;
}

// Same effect as ParamEffect_InstallFilterItem with the same arguments, and the same return value.
unsigned ParamEffect_InstallFilter(void* target, const char* name, void* buffer, int size)
{
    return ParamEffect_InstallFilterItem(target, name, buffer, size);
}

void ParamWatermark_SetReverseSource(CodecOutputParams param, CodecStream stream, int reverse, int options)
{
    if (auto p = lookup<OutputParams>(param)) {
        // __func__ stores the record under this function's name, as #name does in the macros. The
        // stream and the two numbers then share that name as an object record and a number record.
        p->storeItemObject(List::Watermark, __func__, Ref<CodecObject>(CodecObject::acquireAny(stream)));
        // Reverse flag and options are kept together as one pair of doubles.
        p->storeItem(List::Watermark, __func__, {double(reverse), double(options)});
    }
}

// Same as the watermark version, but aimed at the selected background-audio entry.
void ParamAudioBg_SetReverseSource(CodecOutputParams param, CodecStream stream, int reverse, int options)
{
    if (auto p = lookup<OutputParams>(param)) {
        p->storeItemObject(List::AudioBg, __func__, Ref<CodecObject>(CodecObject::acquireAny(stream)));
        p->storeItem(List::AudioBg, __func__, {double(reverse), double(options)});
    }
}

// A count above zero also makes Param_SetEqualizer switch to the selected background entry instead
// of the main settings.
void ParamAudioBg_SetCount(CodecOutputParams param, int count)
{
    if (auto p = lookup<OutputParams>(param))
        p->setItemCount(List::AudioBg, count);
}

// Selects the background-audio entry that the ITEM_STORE setters below, and Param_SetEqualizer,
// write to.
void ParamAudioBg_SelectIndex(CodecOutputParams param, int index)
{
    if (auto p = lookup<OutputParams>(param))
        p->selectItem(List::AudioBg, index);
}

// Background-audio setters record their values on the selected AudioBg entry. Loop, rate, volume
// and time range are kept as numbers, and source objects are held by reference as in
// ITEM_STORE_OBJECT.
ITEM_STORE_TEXT(List::AudioBg, ParamAudioBg_SetSourceFile, path)
ITEM_STORE_OBJECT(List::AudioBg, ParamAudioBg_SetSourceStream, CodecStream, stream)
ITEM_STORE_OBJECT(List::AudioBg, ParamAudioBg_SetSourcePlayer, CodecPlayer, player)
ITEM_STORE(List::AudioBg, ParamAudioBg_SetLoop, (CodecOutputParams param, int loop), double(loop))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetEnable, (CodecOutputParams param, int on), double(on))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetValue01, (CodecOutputParams param, int64_t a, int32_t b), double(a), double(b))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetValue02, (CodecOutputParams param, int volume), double(volume))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetDenoise, (CodecOutputParams param, int mode, int parameter), double(mode), double(parameter))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetVocal, (CodecOutputParams param, int mode, int parameter), double(mode), double(parameter))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetTimeRange, (CodecOutputParams param, int64_t start, int64_t duration), double(start), double(duration))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetRate, (CodecOutputParams param, int percent), double(percent))
ITEM_STORE(List::AudioBg, ParamAudioBg_SetVolume, (CodecOutputParams param, int percent), double(percent))
