// The C interface: converters and mergers.
#include "platform/codec/Codrava.h"

#include "platform/codec/Converter.h"
#include "platform/codec/Merger.h"
#include "platform/codec/Track.h"

using namespace codrava;

namespace {

std::string text(const char* s) { return s ? s : ""; }

template <class F>
int withOpen(CodecConverter converter, CodecOutputParams param, F f)
{
    auto c = lookup<Converter>(converter);
    auto p = lookup<OutputParams>(param);
    return c && p && f(*c, *p) ? 1 : 0;
}

} // namespace

CodecConverter Converter_Create(int)
{
    return publishHandle<CodecConverter>(new Converter(false));
}

CodecConverter Converter_CreateSimple(int)
{
    return publishHandle<CodecConverter>(new Converter(true));
}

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

void* Converter_GetEffects(CodecConverter converter)
{
    // Effects are configured through the output parameters; the converter stands for them.
    return lookup<Converter>(converter) ? converter : nullptr;
}

int Converter_Start(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c && c->start() ? 1 : 0;
}

int Converter_Pause(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c && c->pause() ? 1 : 0;
}

void Converter_Stop(CodecConverter converter)
{
    if (auto c = lookup<Converter>(converter))
        c->stop();
}

int Converter_IsRunning(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c && c->isRunning() ? 1 : 0;
}

int Converter_IsPaused(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c && c->isPaused() ? 1 : 0;
}

int Converter_IsFinished(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c && c->isFinished() ? 1 : 0;
}

int Converter_IsStopped(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c && c->isStopped() ? 1 : 0;
}

int64_t Converter_GetPosition(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c ? c->position() : 0;
}

int64_t Converter_GetDuration(CodecConverter converter)
{
    auto c = lookup<Converter>(converter);
    return c ? c->duration() : 0;
}

void Converter_Close(CodecConverter converter)
{
    if (auto c = lookup<Converter>(converter))
        c->close();
}

void Converter_Release(CodecConverter converter)
{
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

int Merger_Open(CodecMerger merger, const char* output, const char* muxer, CodecOutputParams param)
{
    auto m = lookup<Merger>(merger);
    auto p = lookup<OutputParams>(param);
    return m && p && m->open(text(output), muxer, *p) ? 1 : 0;
}

int Merger_Start(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m && m->start() ? 1 : 0;
}

int Merger_AddFile(CodecMerger merger, const char* source, int64_t start, int64_t duration, CodecOutputParams param)
{
    auto m = lookup<Merger>(merger);
    auto p = lookup<OutputParams>(param);
    return m && p && source && m->addFile(source, start, duration, *p) ? 1 : 0;
}

int Merger_AddDVD(CodecMerger, const char*, int64_t, int64_t, CodecOutputParams) { return 0; }

int Merger_IsFinished(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m && m->isFinished() ? 1 : 0;
}

int Merger_IsStopped(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m && m->isStopped() ? 1 : 0;
}

int Merger_IsPaused(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m && m->isPaused() ? 1 : 0;
}

int Merger_IsRunning(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m && m->isRunning() ? 1 : 0;
}

int64_t Merger_GetPosition(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m ? m->position() : 0;
}

int64_t Merger_GetDuration(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m ? m->duration() : 0;
}

int Merger_Pause(CodecMerger merger)
{
    auto m = lookup<Merger>(merger);
    return m && m->pause() ? 1 : 0;
}

void Merger_Stop(CodecMerger merger)
{
    if (auto m = lookup<Merger>(merger))
        m->stop();
}

void Merger_Close(CodecMerger merger)
{
    if (auto m = lookup<Merger>(merger))
        m->close();
}

void Merger_Release(CodecMerger merger)
{
    if (auto m = lookup<Merger>(merger)) {
        m->close();
        m->release();
    }
}
