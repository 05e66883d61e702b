// The C interface: system-fed tracks, frames, sample blocks, recognizer, device lists.
#include "platform/codec/Codrava.h"

#include "platform/codec/CodecIds.h"
#include "platform/codec/DeviceList.h"
#include "platform/codec/MediaFrame.h"
#include "platform/codec/Recognizer.h"
#include "platform/codec/SampleBlock.h"
#include "platform/codec/Track.h"

using namespace codrava;

// Defines a one-value setter that looks the handle up as a Track and assigns into its Format
// inside edit. A handle of another kind does nothing. body is the last macro argument, so it must
// contain no comma outside parentheses.
#define TRACK_EDIT(name, type, body)                                                    \
    void name(CodecTrack track, type value)                                             \
    {                                                                                   \
        if (auto t = lookup<Track>(track))                                              \
            t->edit([&](Track::Format& f) { body; });                                   \
    }
// Here args is a whole parenthesised parameter list, which hides its commas from the preprocessor.
// The list must name its handle parameter frame, because the generated body looks up that name.
#define FRAME_EDIT(name, args, body)                                                    \
    void name args                                                                      \
    {                                                                                   \
        if (auto fr = lookup<MediaFrame>(frame))                                        \
            fr->edit([&](MediaFrame::Description& d) { body; });                        \
    }

CodecTrack Track_Create(int kind)
{
    // Kind 1 makes a video track and kind 2 an audio track. Any other kind returns null without
    // allocating.
    if (kind != 1 && kind != 2)
        return nullptr;
    return publishHandle<CodecTrack>(new Track(kind == 1 ? Track::Type::Video : Track::Type::Audio));
}

// Each of these stores the value as given, with no range check, into the track's Format.
TRACK_EDIT(Track_SetCodecTag, uint32_t, f.codecTag = value)
TRACK_EDIT(Track_SetFormat, int, f.format = value)
TRACK_EDIT(Track_SetSampleRate, int, f.sampleRate = value)
TRACK_EDIT(Track_SetChannels, int, f.channels = value)
TRACK_EDIT(Track_SetBitsPerSample, int, f.bitsPerSample = value)
TRACK_EDIT(Track_SetChannelLayout, int64_t, f.channelLayout = value)

void Track_SetVideoSize(CodecTrack track, int width, int height)
{
    // Width and height are set in one edit rather than two separate setter calls.
    if (auto t = lookup<Track>(track))
        t->edit([&](Track::Format& f) { f.width = width; f.height = height; });
}

int Track_PushFrame(CodecTrack track, CodecFrame frame)
{
    auto t = lookup<Track>(track);
    auto f = lookup<MediaFrame>(frame);
    return t && f && t->push(*f) ? 1 : 0;
}

void Track_Flush(CodecTrack track)
{
    if (auto t = lookup<Track>(track))
        t->flush();
}

int64_t Track_GetQueueSize(CodecTrack track)
{
    auto t = lookup<Track>(track);
    return t ? t->queuedBytes() : 0;
}

CodecTrack Track_Retain(CodecTrack track)
{
    // acquire succeeds only for a handle of Track kind, and then adds a reference. The same handle
    // is returned, so retained and original handles compare equal.
    return CodecObject::acquire(track, Track::kKind) ? track : nullptr;
}

void Track_Release(CodecTrack track)
{
    if (CodecObject* t = CodecObject::acquire(track, Track::kKind)) {
        // The first release balances the acquire just made; the second drops the caller's
        // reference. A handle of another kind is ignored.
        t->release();
        t->release();
    }
}

CodecFrame MediaFrame_Create(void)
{
    return publishHandle<CodecFrame>(new MediaFrame);
}

// Among these setters, SetPlane ignores planes outside 0 to 3. SetSamples stores a count of 0
// whenever data is null or the count is 0 or less; for example, (null, 1024) stores 0.
FRAME_EDIT(MediaFrame_SetTime, (CodecFrame frame, int64_t time), d.time = time)
FRAME_EDIT(MediaFrame_SetSize, (CodecFrame frame, int width, int height), d.width = width; d.height = height)
FRAME_EDIT(MediaFrame_SetPixelFormat, (CodecFrame frame, int format), d.pixelFormat = format)
FRAME_EDIT(MediaFrame_SetColorSpace, (CodecFrame frame, int space), d.colorSpace = space)
FRAME_EDIT(MediaFrame_SetPlane, (CodecFrame frame, int plane, const void* data, int lineSize),
           if (plane >= 0 && plane < 4) { d.planes[plane] = data; d.lineSizes[plane] = lineSize; })
FRAME_EDIT(MediaFrame_SetSampleFormat, (CodecFrame frame, int format), d.sampleFormat = format)
FRAME_EDIT(MediaFrame_SetSampleRate, (CodecFrame frame, int rate), d.sampleRate = rate)
FRAME_EDIT(MediaFrame_SetChannels, (CodecFrame frame, int channels), d.channels = channels)
FRAME_EDIT(MediaFrame_SetChannelLayout, (CodecFrame frame, int64_t layout), d.channelLayout = layout)
FRAME_EDIT(MediaFrame_SetSamples, (CodecFrame frame, const void* data, int sampleCount),
           d.samples = data; d.sampleCount = data && sampleCount > 0 ? sampleCount : 0)

int64_t MediaFrame_GetTime(CodecFrame frame)
{
    // An unknown handle reads as time 0, the same as a frame whose time is 0.
    auto f = lookup<MediaFrame>(frame);
    return f ? f->description().time : 0;
}

int64_t MediaFrame_GetDuration(CodecFrame frame)
{
    auto f = lookup<MediaFrame>(frame);
    return f ? f->duration() : 0;
}

int MediaFrame_GetSampleRate(CodecFrame frame)
{
    auto f = lookup<MediaFrame>(frame);
    return f ? f->description().sampleRate : 0;
}

int MediaFrame_GetSampleCount(CodecFrame frame)
{
    auto f = lookup<MediaFrame>(frame);
    return f ? f->description().sampleCount : 0;
}

int MediaFrame_IsSilent(CodecFrame frame, double threshold)
{
    auto f = lookup<MediaFrame>(frame);
    return f && f->isSilent(threshold) ? 1 : 0;
}

CodecSampleBlock MediaFrame_GetPcmBlock(CodecFrame frame, int mode)
{
    auto f = lookup<MediaFrame>(frame);
    // Only modes 0 and 1 reach pcmBlock; any other mode returns null.
    SampleBlock* b = f && (mode == 0 || mode == 1) ? f->pcmBlock(mode) : nullptr;
    return b ? reinterpret_cast<CodecSampleBlock>(const_cast<void*>(b->handle())) : nullptr;
}

void MediaFrame_ReleaseSampleBlock(CodecFrame frame, CodecSampleBlock block)
{
    if (auto f = lookup<MediaFrame>(frame))
        f->releaseBlock(block);
}

void MediaFrame_Release(CodecFrame frame)
{
    if (CodecObject* f = CodecObject::acquire(frame, MediaFrame::kKind)) {
        // The same acquire-then-double-release pairing as Track_Release, here for the MediaFrame
        // kind.
        f->release();
        f->release();
    }
}

int MediaFrame_GetPixelFormat(CodecFrame frame)
{
    auto f = lookup<MediaFrame>(frame);
    // Unlike the other getters, the fallback for an unknown frame is -1, not 0.
    return f ? f->description().pixelFormat : -1;
}

int MediaFrame_GetWidth(CodecFrame frame)
{
    auto f = lookup<MediaFrame>(frame);
    return f ? f->description().width : 0;
}

int MediaFrame_GetHeight(CodecFrame frame)
{
    auto f = lookup<MediaFrame>(frame);
    return f ? f->description().height : 0;
}

int MediaFrame_GetLineSize(CodecFrame frame, int plane)
{
    auto f = lookup<MediaFrame>(frame);
    // A plane outside 0 to 3 gives 0, the same as an unknown frame.
    return f && plane >= 0 && plane < 4 ? f->description().lineSizes[plane] : 0;
}

const uint8_t* MediaFrame_GetPlaneData(CodecFrame frame, int plane)
{
    auto f = lookup<MediaFrame>(frame);
    return f && plane >= 0 && plane < 4 ? static_cast<const uint8_t*>(f->description().planes[plane]) : nullptr;
}

CodecSampleBlock MediaFrame_GetSampleBlock(CodecFrame frame, int mode, int channels, int volume, int first, int maxCount)
{
    auto f = lookup<MediaFrame>(frame);
    // channels must be 1 or 2 in both modes, but mode 1 always asks for one channel. For example,
    // mode 1 with channels 2 builds a one-channel block. volume, first and maxCount pass through
    // unchecked.
    SampleBlock* b = f && (mode == 0 || mode == 1) && (channels == 1 || channels == 2)
                         ? f->sampleBlock(mode, mode == 1 ? 1 : channels, volume, first, maxCount)
                         : nullptr;
    return b ? reinterpret_cast<CodecSampleBlock>(const_cast<void*>(b->handle())) : nullptr;
}

int SampleBlock_GetSize(CodecSampleBlock block)
{
    auto b = lookup<SampleBlock>(block);
    return b ? b->size() : 0;
}

int SampleBlock_GetDataOffset(CodecSampleBlock block)
{
    // Every valid block gives the same constant, kHeaderSize; only the handle's kind is checked.
    return lookup<SampleBlock>(block) ? SampleBlock::kHeaderSize : 0;
}

int SampleBlock_GetCount(CodecSampleBlock block)
{
    auto b = lookup<SampleBlock>(block);
    return b ? b->count() : 0;
}

int SampleBlock_GetRate(CodecSampleBlock block)
{
    auto b = lookup<SampleBlock>(block);
    return b ? b->sampleRate() : 0;
}

CodecRecognizer Recognizer_Create(int)
{
    return publishHandle<CodecRecognizer>(new Recognizer);
}

int Recognizer_OpenTrack(CodecRecognizer recognizer, int, CodecTrack track, int)
{
    auto r = lookup<Recognizer>(recognizer);
    auto t = lookup<Track>(track);
    // Both handles must resolve before openTrack is called. The two int parameters are unused.
    return r && t && r->openTrack(t) ? 1 : 0;
}

int Recognizer_OpenFile(CodecRecognizer recognizer, const char* path)
{
    auto r = lookup<Recognizer>(recognizer);
    return r && path && r->openFile(path) ? 1 : 0;
}

int Recognizer_Start(CodecRecognizer recognizer)
{
    auto r = lookup<Recognizer>(recognizer);
    return r && r->start() ? 1 : 0;
}

int Recognizer_IsCompleted(CodecRecognizer recognizer)
{
    auto r = lookup<Recognizer>(recognizer);
    return r && r->isCompleted() ? 1 : 0;
}

const void* Recognizer_GetTag(CodecRecognizer, const char*)
{
    return nullptr; // nothing is ever recognised
}

void Recognizer_Stop(CodecRecognizer recognizer)
{
    if (auto r = lookup<Recognizer>(recognizer))
        r->stop();
}

void Recognizer_Reset(CodecRecognizer recognizer)
{
    if (auto r = lookup<Recognizer>(recognizer))
        r->reset();
}

void Recognizer_Release(CodecRecognizer recognizer)
{
    if (auto r = lookup<Recognizer>(recognizer)) {
        // A recognizer is stopped before its reference is released, so one still running is halted
        // first.
        r->stop();
        r->release();
    }
}

CodecDeviceList DeviceList_Create(int kind)
{
    return publishHandle<CodecDeviceList>(new DeviceList(kind));
}

void DeviceList_Refresh(CodecDeviceList list, int)
{
    // The int argument is ignored; refresh takes none.
    if (auto l = lookup<DeviceList>(list))
        l->refresh();
}

int DeviceList_GetCount(CodecDeviceList list)
{
    auto l = lookup<DeviceList>(list);
    return l ? l->count() : 0;
}

const char* DeviceList_GetName(CodecDeviceList list, int index)
{
    auto l = lookup<DeviceList>(list);
    // index is passed to name() as given, and an unknown list gives null.
    return l ? l->name(index) : nullptr;
}

void DeviceList_Release(CodecDeviceList list)
{
    if (auto l = lookup<DeviceList>(list))
        l->release();
}
