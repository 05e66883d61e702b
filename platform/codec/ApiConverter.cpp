// The C interface: converters and mergers.
#include "platform/codec/Codrava.h"

#include "platform/codec/Converter.h"
#include "platform/codec/Merger.h"
#include "platform/codec/Track.h"

#include <algorithm>

using namespace codrava;

namespace {

// A null pointer becomes an empty string; Merger_Open uses this for its output path.
std::string text(const char* s) { return s ? s : ""; }

// f runs only when both handles resolve, because && short-circuits. The result is 1 only if f also
// returns true.
template <class F>
int withOpen(CodecConverter converter, CodecOutputParams param, F f)
{
    auto c = lookup<Converter>(converter);
    auto p = lookup<OutputParams>(param);
    return c && p && f(*c, *p) ? 1 : 0;
}

// One member call on the live object behind a handle; an unknown handle answers 0 or does nothing.
template <class T, class M>
int flagOf(const void* handle, M member)
{
    auto o = lookup<T>(handle);
    return o && ((*o).*member)() ? 1 : 0;
}

// An unknown handle reads as 0, the same value as a real position or duration of 0.
template <class T, class M>
int64_t numberOf(const void* handle, M member)
{
    auto o = lookup<T>(handle);
    return o ? ((*o).*member)() : 0;
}

template <class T, class M>
void act(const void* handle, M member)
{
    if (auto o = lookup<T>(handle))
        ((*o).*member)();
}

// The return value is always the full text length, whatever the buffer size, so a caller can pass
// a null buffer to learn the length. The copy is cut to size-1 characters plus a terminator.
// Example: a 9-character message with size 5 writes 4 characters and a NUL, and returns 9.
int copyText(const std::string& from, char* buffer, int size)
{
    if (buffer && size > 0) {
        const size_t n = std::min(from.size(), size_t(size - 1));
        from.copy(buffer, n);
        buffer[n] = '\0';
    }
    return int(from.size());
}

} // namespace

// The int argument is ignored. The two creators differ only in the flag given to the Converter
// constructor.
CodecConverter Converter_Create(int)
{
    return publishHandle<CodecConverter>(new Converter(false));
}

CodecConverter Converter_CreateSimple(int)
{
    return publishHandle<CodecConverter>(new Converter(true));
}

// Source and output paths are required, but muxer may be null and is passed on as it is. The
// output is described as {path, no stream, muxer}.
int Converter_OpenFile(CodecConverter converter, const char* source, const char* output, const char* muxer, CodecOutputParams param)
{
    if (!source || !output)
        return 0;
    return withOpen(converter, param, [&](Converter& c, OutputParams& p) {
        return c.openFile(source, {output, Ref<ByteStream>(), muxer}, p);
    });
}

int Converter_OpenStream(CodecConverter converter, CodecStream source, const char* output, const char* muxer, CodecOutputParams param)
{
    auto s = lookup<ByteStream>(source);
    if (!s || !output)
        return 0;
    return withOpen(converter, param, [&](Converter& c, OutputParams& p) {
        return c.openStream(s, {output, Ref<ByteStream>(), muxer}, p);
    });
}

// Disc sources cannot be read with this build's engine.
int Converter_OpenDVD(CodecConverter, const char*, const char*, const char*, CodecOutputParams) { return 0; }
int Converter_OpenDVDToStream(CodecConverter, const char*, CodecStream, const char*, CodecOutputParams) { return 0; }

// A null track means that track is absent. A non-null handle that does not resolve fails the whole
// call. The third track handle is ignored.
int Converter_OpenTracks(CodecConverter converter, CodecTrack video, CodecTrack audio, CodecTrack, const char* output,
                         const char* muxer, CodecOutputParams param)
{
    if (!output)
        return 0;
    auto v = lookup<Track>(video);
    auto a = lookup<Track>(audio);
    if ((video && !v) || (audio && !a))
        return 0;
    return withOpen(converter, param, [&](Converter& c, OutputParams& p) {
        return c.openTracks(v, a, {output, Ref<ByteStream>(), muxer}, p);
    });
}

// Stream outputs leave the path empty and require a non-empty muxer name, unlike file outputs.
int Converter_OpenStreamToStream(CodecConverter converter, CodecStream source, CodecStream output, const char* muxer,
                                 CodecOutputParams param)
{
    auto s = lookup<ByteStream>(source);
    auto o = lookup<ByteStream>(output);
    if (!s || !o || !muxer || !*muxer)
        return 0;
    return withOpen(converter, param, [&](Converter& c, OutputParams& p) { return c.openStream(s, {std::string(), o, muxer}, p); });
}

int Converter_OpenTracksToStream(CodecConverter converter, CodecTrack video, CodecTrack audio, CodecTrack, CodecStream output,
                                 const char* muxer, CodecOutputParams param)
{
    auto v = lookup<Track>(video);
    auto a = lookup<Track>(audio);
    auto o = lookup<ByteStream>(output);
    if ((video && !v) || (audio && !a) || !o || !muxer || !*muxer)
        return 0;
    return withOpen(converter, param, [&](Converter& c, OutputParams& p) { return c.openTracks(v, a, {std::string(), o, muxer}, p); });
}

void Converter_SetTimeRange(CodecConverter converter, int64_t start, int64_t duration)
{
    if (auto c = lookup<Converter>(converter))
        c->setTimeRange(start, duration);
}

// An unknown converter gives null; otherwise the converter handle itself comes back.
void* Converter_GetEffects(CodecConverter converter)
{
    // Effects are configured through the output parameters; the converter stands for them.
    return lookup<Converter>(converter) ? converter : nullptr;
}

int Converter_Start(CodecConverter converter)
{
    return flagOf<Converter>(converter, &Converter::start);
}

int Converter_Pause(CodecConverter converter)
{
    return flagOf<Converter>(converter, &Converter::pause);
}

void Converter_Stop(CodecConverter converter)
{
    act<Converter>(converter, &Converter::stop);
}

int Converter_IsRunning(CodecConverter converter)
{
    return flagOf<Converter>(converter, &Converter::isRunning);
}

int Converter_IsPaused(CodecConverter converter)
{
    return flagOf<Converter>(converter, &Converter::isPaused);
}

int Converter_IsFinished(CodecConverter converter)
{
    return flagOf<Converter>(converter, &Converter::isFinished);
}

int Converter_IsStopped(CodecConverter converter)
{
    return flagOf<Converter>(converter, &Converter::isStopped);
}

int64_t Converter_GetPosition(CodecConverter converter)
{
    return numberOf<Converter>(converter, &Converter::position);
}

int64_t Converter_GetDuration(CodecConverter converter)
{
    return numberOf<Converter>(converter, &Converter::duration);
}

void Converter_Close(CodecConverter converter)
{
    act<Converter>(converter, &Converter::close);
}

void Converter_Release(CodecConverter converter)
{
    // close runs before the caller's reference is dropped, so the converter is closed even if
    // other references remain.
    if (auto c = lookup<Converter>(converter)) {
        c->close();
        c->release(); // the caller's; the lookup's goes with c
    }
}

CodecMerger Merger_Create(int)
{
    return publishHandle<CodecMerger>(new Merger(false));
}

CodecMerger Merger_CreateLossless(int)
{
    return publishHandle<CodecMerger>(new Merger(true));
}

// A null output path becomes an empty string; muxer is passed through as it is.
int Merger_Open(CodecMerger merger, const char* output, const char* muxer, CodecOutputParams param)
{
    auto m = lookup<Merger>(merger);
    auto p = lookup<OutputParams>(param);
    return m && p && m->open(text(output), muxer, *p) ? 1 : 0;
}

int Merger_Start(CodecMerger merger)
{
    return flagOf<Merger>(merger, &Merger::start);
}

// Each added file carries its own time range and its own output params. A null source fails the
// call.
int Merger_AddFile(CodecMerger merger, const char* source, int64_t start, int64_t duration, CodecOutputParams param)
{
    auto m = lookup<Merger>(merger);
    auto p = lookup<OutputParams>(param);
    return m && p && source && m->addFile(source, start, duration, *p) ? 1 : 0;
}

int Merger_AddDVD(CodecMerger, const char*, int64_t, int64_t, CodecOutputParams) { return 0; }

int Merger_IsFinished(CodecMerger merger)
{
    return flagOf<Merger>(merger, &Merger::isFinished);
}

int Merger_IsStopped(CodecMerger merger)
{
    return flagOf<Merger>(merger, &Merger::isStopped);
}

int Merger_IsPaused(CodecMerger merger)
{
    return flagOf<Merger>(merger, &Merger::isPaused);
}

int Merger_IsRunning(CodecMerger merger)
{
    return flagOf<Merger>(merger, &Merger::isRunning);
}

int64_t Merger_GetPosition(CodecMerger merger)
{
    return numberOf<Merger>(merger, &Merger::position);
}

int64_t Merger_GetDuration(CodecMerger merger)
{
    return numberOf<Merger>(merger, &Merger::duration);
}

int Merger_Pause(CodecMerger merger)
{
    return flagOf<Merger>(merger, &Merger::pause);
}

void Merger_Stop(CodecMerger merger)
{
    act<Merger>(merger, &Merger::stop);
}

void Merger_Close(CodecMerger merger)
{
    act<Merger>(merger, &Merger::close);
}

void Merger_Release(CodecMerger merger)
{
    // This works the same way as Converter_Release: close first, then drop the caller's reference.
    if (auto m = lookup<Merger>(merger)) {
        m->close();
        m->release();
    }
}

// An unknown converter reports an empty message, so the call returns 0 and writes just a
// terminator when there is room.
int Converter_GetError(CodecConverter converter, char* buffer, int size)
{
    auto c = lookup<Converter>(converter);
    return copyText(c ? c->error() : std::string(), buffer, size);
}

int Merger_GetError(CodecMerger merger, char* buffer, int size)
{
    auto m = lookup<Merger>(merger);
    return copyText(m ? m->error() : std::string(), buffer, size);
}
