// The C interface: media information, packets, pictures, tag values.
#include "platform/codec/Codrava.h"

#include "platform/codec/CodecIds.h"
#include "platform/codec/MediaInfo.h"
#include "platform/codec/Packet.h"

#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

using namespace codrava;

namespace {

// Runs f on the live info under its lock, or answers fallback.
template <class R, class F>
R withInfo(CodecInfo handle, R fallback, F f)
{
    // The info's recursive mutex is held for the whole of f. Each getter below reads the selected
    // streams under that lock.
    auto info = lookup<MediaInfo>(handle);
    if (!info)
        return fallback;
    std::lock_guard<std::recursive_mutex> lock(info->mutex());
    return f(*info);
}

// MP4 and Matroska write "und" (undetermined) where no language was given: that is no language.
const char* language(MediaInfo& info, AVStream* stream)
{
    // The comparison ignores case. A stream with no language tag gives null as well.
    const char* code = info.streamText(stream, "language");
    return code && av_strcasecmp(code, "und") != 0 ? code : nullptr;
}

// The raw sample depth is preferred when it is set. Otherwise the codec's fixed bits per sample is
// used, which av_get_bits_per_sample gives as 0 for codecs without one.
int audioBitDepth(const AVStream* s)
{
    if (s->codecpar->bits_per_raw_sample > 0)
        return s->codecpar->bits_per_raw_sample;
    return av_get_bits_per_sample(s->codecpar->codec_id);
}

} // namespace

CodecInfo Info_Create(int)
{
    return publishHandle<CodecInfo>(new MediaInfo);
}

// A null path returns 0 without looking up the handle.
int Info_OpenFile(CodecInfo info, const char* path)
{
    return path ? withInfo(info, 0, [&](MediaInfo& i) { return i.openFile(path) ? 1 : 0; }) : 0;
}

int Info_OpenStream(CodecInfo info, CodecStream stream)
{
    auto s = lookup<ByteStream>(stream);
    return s ? withInfo(info, 0, [&](MediaInfo& i) { return i.openStream(s) ? 1 : 0; }) : 0;
}

// Disc sources cannot be read with this build's engine; they are opened as plain paths.
int Info_OpenDVD(CodecInfo, const char*) { return 0; }
int Info_OpenDVDChecked(CodecInfo, const char*) { return 0; }

// The lambda returns 0 only to fit the return type withInfo expects; the value is thrown away.
// Info_SetRotation and Info_SetFlip work the same way.
void Info_Close(CodecInfo info)
{
    withInfo(info, 0, [](MediaInfo& i) { i.close(); return 0; });
}

void Info_Free(CodecInfo info)
{
    // The lookup is checked against MediaInfo's kind. The two releases drop the lookup's reference
    // and the caller's.
    if (CodecObject* o = CodecObject::acquire(info, MediaInfo::kKind)) {
        o->release();
        o->release();
    }
}

int Info_SelectProgram(CodecInfo info, int program)
{
    return withInfo(info, 0, [&](MediaInfo& i) { return i.selectProgram(program) ? 1 : 0; });
}

int Info_GetProgramCount(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.programCount(); }); }

const char* Info_GetProgramName(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) { return i.programName(); });
}

int Info_GetChapterCount(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.chapterCount(); }); }

int64_t Info_GetChapterStart(CodecInfo info, int index)
{
    return withInfo(info, int64_t(0), [&](MediaInfo& i) { return i.chapterStart(index); });
}

int64_t Info_GetChapterDuration(CodecInfo info, int index)
{
    return withInfo(info, int64_t(0), [&](MediaInfo& i) { return i.chapterDuration(index); });
}

const char* Info_GetChapterTitle(CodecInfo info, int index)
{
    return withInfo(info, (const char*)nullptr, [&](MediaInfo& i) { return i.chapterTitle(index); });
}

const char* Info_GetFormatName(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) { return i.formatName(); });
}

const void* Info_GetMetadata(CodecInfo info, const char* key)
{
    // A null key returns null without looking up the handle.
    return key ? withInfo(info, (const void*)nullptr, [&](MediaInfo& i) { return i.metadata(key); }) : nullptr;
}

int Info_GetVideoStreamCount(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.videoCount(); }); }
int Info_GetAudioStreamCount(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.audioCount(); }); }
int Info_GetSubtitleStreamCount(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.subtitleCount(); }); }

uint32_t Info_GetVideoCodecTag(CodecInfo info)
{
    return withInfo(info, 0u, [](MediaInfo& i) { AVStream* s = i.video(); return s ? s->codecpar->codec_tag : 0u; });
}

uint32_t Info_GetAudioCodecTag(CodecInfo info)
{
    return withInfo(info, 0u, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? s->codecpar->codec_tag : 0u; });
}

int64_t Info_GetDuration(CodecInfo info) { return withInfo(info, int64_t(0), [](MediaInfo& i) { return i.duration(); }); }
// Presence of video is tested on the selected video stream, while presence of audio is tested on
// the audio stream count.
int Info_HasVideo(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.video() ? 1 : 0; }); }
int Info_HasAudio(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.audioCount() > 0 ? 1 : 0; }); }
int Info_IsSeekable(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.seekable() ? 1 : 0; }); }

int Info_GetVideoCodecId(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.video(); return s ? CodecIds::fromEngine(s->codecpar->codec_id) : 0; });
}

// The id comes from the selected audio stream, mapped through CodecIds::fromEngine.
int Info_GetStreamCodecId(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? CodecIds::fromEngine(s->codecpar->codec_id) : 0; });
}

int64_t Info_GetValue01(CodecInfo info) { return withInfo(info, int64_t(0), [](MediaInfo& i) { return i.value01(); }); }
int64_t Info_GetValue02(CodecInfo info) { return withInfo(info, int64_t(0), [](MediaInfo& i) { return i.value02(); }); }

int Info_GetStreamValue01(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) {
        AVStream* s = i.video();
        return s ? CodecIds::pixelFromEngine(AVPixelFormat(s->codecpar->format)) : 0;
    });
}

int Info_GetStreamValue02(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.video(); return s ? s->codecpar->profile : 0; });
}

// Unlike the video pixel format, the audio sample format is returned as the engine's raw number.
int Info_GetAudioValue01(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? s->codecpar->format : 0; });
}

int Info_GetVideoWidth(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.video(); return s ? s->codecpar->width : 0; });
}

int Info_GetVideoHeight(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.video(); return s ? s->codecpar->height : 0; });
}

namespace {
// The stream's own sample aspect ratio is used when its numerator is positive; otherwise the codec
// parameters' ratio is used.
AVRational aspectOf(AVStream* s)
{
    return s->sample_aspect_ratio.num > 0 ? s->sample_aspect_ratio : s->codecpar->sample_aspect_ratio;
}
} // namespace

// The display width is width × num / den, computed by av_rescale, which rounds to nearest.
// Example: 720 wide with a ratio of 32/27 gives 853. An unknown or invalid ratio gives 0.
int Info_GetDisplayWidth(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) {
        AVStream* s = i.video();
        if (!s)
            return 0;
        const AVRational sar = aspectOf(s);
        if (sar.num <= 0 || sar.den <= 0)
            return 0;
        return int(av_rescale(s->codecpar->width, sar.num, sar.den));
    });
}

// The coded height comes back only under the same valid-ratio test, so display width and height
// are 0 together.
int Info_GetDisplayHeight(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) {
        AVStream* s = i.video();
        if (!s)
            return 0;
        const AVRational sar = aspectOf(s);
        return sar.num > 0 && sar.den > 0 ? s->codecpar->height : 0;
    });
}

// The average rate is used when its numerator is positive, else the real base rate. Numerator and
// denominator apply the same test, so together they form one rate, such as 30000/1001.
int Info_GetFrameRateNum(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) {
        AVStream* s = i.video();
        return s ? (s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate).num : 0;
    });
}

int Info_GetFrameRateDen(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) {
        AVStream* s = i.video();
        return s ? (s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate).den : 0;
    });
}

int Info_GetVideoBitrate(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.video(); return s ? int(s->codecpar->bit_rate) : 0; });
}

int Info_GetAudioBitrate(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? int(s->codecpar->bit_rate) : 0; });
}

int Info_GetAudioChannels(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? s->codecpar->ch_layout.nb_channels : 0; });
}

int Info_GetAudioSampleRate(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? s->codecpar->sample_rate : 0; });
}

int Info_GetAudioBitDepth(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? audioBitDepth(s) : 0; });
}

// A stream with no extradata gives null rather than a pointer to an empty buffer.
const uint8_t* Info_GetVideoExtradata(CodecInfo info)
{
    return withInfo(info, (const uint8_t*)nullptr, [](MediaInfo& i) {
        AVStream* s = i.video();
        return s && s->codecpar->extradata_size > 0 ? (const uint8_t*)s->codecpar->extradata : nullptr;
    });
}

int Info_GetVideoExtradataSize(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.video(); return s ? s->codecpar->extradata_size : 0; });
}

int Info_SelectAudioStream(CodecInfo info, int index)
{
    return withInfo(info, 0, [&](MediaInfo& i) { return i.selectAudio(index) ? 1 : 0; });
}

const char* Info_GetStreamLanguage(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) { return language(i, i.audio()); });
}

const char* Info_GetStreamTitle(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) { return i.streamText(i.audio(), "title"); });
}

const char* Info_GetStreamCodecName(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) {
        AVStream* s = i.audio();
        return s ? i.keep(avcodec_get_name(s->codecpar->codec_id)) : nullptr;
    });
}

const uint8_t* Info_GetAudioExtradata(CodecInfo info)
{
    return withInfo(info, (const uint8_t*)nullptr, [](MediaInfo& i) {
        AVStream* s = i.audio();
        return s && s->codecpar->extradata_size > 0 ? (const uint8_t*)s->codecpar->extradata : nullptr;
    });
}

int Info_GetAudioExtradataSize(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.audio(); return s ? s->codecpar->extradata_size : 0; });
}

int Info_SelectSubtitleStream(CodecInfo info, int index)
{
    return withInfo(info, 0, [&](MediaInfo& i) { return i.selectSubtitle(index) ? 1 : 0; });
}

const char* Info_GetSubtitleLanguage(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) { return language(i, i.subtitle()); });
}

const char* Info_GetSubtitleTitle(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) { return i.streamText(i.subtitle(), "title"); });
}

const char* Info_GetSubtitleCodecName(CodecInfo info)
{
    return withInfo(info, (const char*)nullptr, [](MediaInfo& i) {
        AVStream* s = i.subtitle();
        return s ? i.keep(avcodec_get_name(s->codecpar->codec_id)) : nullptr;
    });
}

uint32_t Info_GetSubtitleCodecTag(CodecInfo info)
{
    // EIA-608 captions report a fixed tag in place of the container's tag; every other codec
    // reports codec_tag.
    return withInfo(info, 0u, [](MediaInfo& i) {
        AVStream* s = i.subtitle();
        if (!s)
            return 0u;
        // Closed captions are told apart by the recorder through this tag.
        return s->codecpar->codec_id == AV_CODEC_ID_EIA_608 ? 0x43432020u : s->codecpar->codec_tag;
    });
}

const uint8_t* Info_GetSubtitleExtradata(CodecInfo info)
{
    return withInfo(info, (const uint8_t*)nullptr, [](MediaInfo& i) {
        AVStream* s = i.subtitle();
        return s && s->codecpar->extradata_size > 0 ? (const uint8_t*)s->codecpar->extradata : nullptr;
    });
}

int Info_GetSubtitleExtradataSize(CodecInfo info)
{
    return withInfo(info, 0, [](MediaInfo& i) { AVStream* s = i.subtitle(); return s ? s->codecpar->extradata_size : 0; });
}

int Info_GetRotation(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.rotation(); }); }
int Info_GetFlip(CodecInfo info) { return withInfo(info, 0, [](MediaInfo& i) { return i.flip(); }); }

void Info_SetRotation(CodecInfo info, int degrees)
{
    withInfo(info, 0, [&](MediaInfo& i) { i.setRotation(degrees); return 0; });
}

void Info_SetFlip(CodecInfo info, int flip)
{
    withInfo(info, 0, [&](MediaInfo& i) { i.setFlip(flip); return 0; });
}

CodecPicture Info_DecodePicture(CodecInfo info, int64_t time, int, int width, int height, int bitsPerPixel)
{
    // Only 32 bits per pixel is accepted. The int after time is ignored, and width and height go
    // to decodePicture unchanged.
    if (bitsPerPixel != 32)
        return nullptr;
    return withInfo(info, (CodecPicture) nullptr, [&](MediaInfo& i) {
        Picture* p = i.decodePicture(time, width, height);
        // The returned handle is the picture's own. Pictures refuse Object_Retain and
        // Object_Release, so it goes back through Info_ReleasePicture on the same info.
        return p ? reinterpret_cast<CodecPicture>(const_cast<void*>(p->handle())) : nullptr;
    });
}

void Info_ReleasePicture(CodecInfo info, CodecPicture picture)
{
    withInfo(info, 0, [&](MediaInfo& i) { return i.releasePicture(picture) ? 1 : 0; });
}

CodecPacket Info_ReadPacket(CodecInfo info)
{
    return withInfo(info, (CodecPacket) nullptr, [](MediaInfo& i) {
        Packet* p = i.readPacket();
        // The Packet pointer itself is cast to the handle; Packet_Release below gives it back.
        return p ? reinterpret_cast<CodecPacket>(p) : nullptr;
    });
}

int64_t Packet_GetPts(CodecPacket packet)
{
    auto p = lookup<Packet>(packet);
    // An unknown handle reads as INT64_MIN, the same value libavutil uses for AV_NOPTS_VALUE.
    return p ? p->pts() : INT64_MIN;
}

int64_t Packet_GetDts(CodecPacket packet)
{
    auto p = lookup<Packet>(packet);
    return p ? p->dts() : INT64_MIN;
}

uint32_t Packet_GetDuration(CodecPacket packet)
{
    auto p = lookup<Packet>(packet);
    return p ? uint32_t(p->duration()) : 0;
}

void Packet_Release(CodecPacket packet)
{
    if (CodecObject* o = CodecObject::acquire(packet, Packet::kKind)) {
        o->release();
        o->release();
    }
}

int Picture_GetWidth(CodecPicture picture)
{
    auto p = lookup<Picture>(picture);
    return p ? p->width() : 0;
}

int Picture_GetHeight(CodecPicture picture)
{
    auto p = lookup<Picture>(picture);
    return p ? p->height() : 0;
}

int Picture_GetDataOffset(CodecPicture picture)
{
    auto p = lookup<Picture>(picture);
    // The data offset is a constant of Picture; the handle is looked up only so that an unknown
    // one gives 0.
    return p ? Picture::kDataOffset : 0;
}

int Picture_GetSize(CodecPicture picture)
{
    auto p = lookup<Picture>(picture);
    return p ? p->size() : 0;
}

const void* TagValue_GetData(CodecTagValue value)
{
    auto v = lookup<TagValue>(value);
    return v ? v->data() : nullptr;
}

int32_t TagValue_GetSize(CodecTagValue value)
{
    auto v = lookup<TagValue>(value);
    return v ? v->size() : 0;
}

CodecTagValue TagValue_Create(const void* data, int32_t size)
{
    // Null data is allowed only with size 0, and a negative size is refused.
    if ((!data && size > 0) || size < 0)
        return nullptr;
    return publishHandle<CodecTagValue>(new TagValue(data, size, true));
}

void TagValue_Free(CodecTagValue value)
{
    // A release happens only when ownedByCaller is true; otherwise the call does nothing.
    // Object_Release always refuses tag values, so this is the only way to give one back.
    auto v = lookup<TagValue>(value);
    if (v && v->ownedByCaller())
        v->release(); // the caller's; the lookup's goes with v
}
