// Compositions written to a file by the codec library and compared, frame by frame, with what
// the engine's own filter graphs make of the same sources.
#pragma once

#include "CodecChecks.h"
#include "platform/codec/Codrava.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace CompositionHarness {

constexpr int kPrivateIds = 0x7F000000;

// The canvas as the system feeds it: one colour held from 0 to the end, then the end frame.
struct Canvas {
    CodecTrack video = nullptr;
    CodecTrack audio = nullptr;

    Canvas(int width, int height, uint32_t argb, int64_t duration, int rate = 44100)
    {
        video = Track_Create(1);
        Track_SetVideoSize(video, width, height);
        Track_SetFormat(video, 0);
        const int space = height <= 576 ? 5 : 1;
        const CodecColor c = Color_FromRgba(argb, space, 0);
        const int W = (width + 1) / 2 * 2, Hc = (height + 1) / 2 * 2, L = W * Hc;
        std::vector<uint8_t> buffer(size_t(3 * L));
        std::memset(buffer.data(), Color_GetY(c), size_t(L));
        std::memset(buffer.data() + L, Color_GetU(c), size_t(L / 4));
        std::memset(buffer.data() + L + L / 4, Color_GetV(c), size_t(L / 4));
        CodecFrame f = MediaFrame_Create();
        MediaFrame_SetSize(f, width, height);
        MediaFrame_SetPixelFormat(f, 0);
        MediaFrame_SetColorSpace(f, space);
        MediaFrame_SetPlane(f, 0, buffer.data(), W);
        MediaFrame_SetPlane(f, 1, buffer.data() + L, W / 2);
        MediaFrame_SetPlane(f, 2, buffer.data() + L + L / 4, W / 2);
        for (int64_t t : {int64_t(0), duration}) {
            MediaFrame_SetTime(f, t);
            Track_PushFrame(video, f);
        }
        MediaFrame_SetPlane(f, 0, nullptr, 0);
        Track_PushFrame(video, f);
        MediaFrame_Release(f);

        audio = Track_Create(2);
        Track_SetSampleRate(audio, rate);
        Track_SetChannels(audio, 2);
        Track_SetFormat(audio, 2);
        const int32_t silence[2] = {0, 0};
        CodecFrame a = MediaFrame_Create();
        MediaFrame_SetSampleRate(a, rate);
        MediaFrame_SetChannels(a, 2);
        MediaFrame_SetSampleFormat(a, 2);
        MediaFrame_SetSamples(a, silence, 1);
        Track_PushFrame(audio, a);
        MediaFrame_SetSamples(a, nullptr, 0);
        Track_PushFrame(audio, a);
        MediaFrame_Release(a);
    }
    ~Canvas()
    {
        Track_Release(video);
        Track_Release(audio);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

inline bool waitFinished(CodecConverter c)
{
    return CodecChecks::runToEnd(c, nullptr, 120000) && Converter_IsStopped(c) == 0;
}

inline bool convertTracks(CodecTrack video, CodecTrack audio, CodecOutputParams param, const QString& out,
                          const char* muxer, CodecLayerFrameCallback callback, void* context)
{
    CodecConverter c = Converter_Create(-1);
    if (callback)
        Converter_SetLayerFrameCallback(c, callback, context);
    bool ok = Converter_OpenTracks(c, video, audio, nullptr, out.toUtf8().constData(), muxer, param) == 1;
    ok = ok && Converter_Start(c) == 1 && waitFinished(c);
    Converter_Close(c);
    Converter_Release(c);
    return ok;
}

// Converts the composition's pictures to lossless FFV1 in Matroska at 25 fps.
inline bool convertPictures(const Canvas& canvas, CodecOutputParams param, const QString& out,
                            CodecLayerFrameCallback callback = nullptr, void* context = nullptr)
{
    Param_SetVideoCodec(param, kPrivateIds + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    Param_SetFrameRate(param, 25, 1);
    return convertTracks(canvas.video, nullptr, param, out, "matroska", callback, context);
}

// Converts the composition's sound to 16-bit WAV.
inline bool convertSound(const Canvas& canvas, CodecOutputParams param, const QString& out)
{
    Param_SetVideoCodec(param, -1);
    Param_SetAudioCodec(param, kPrivateIds + AV_CODEC_ID_PCM_S16LE);
    return convertTracks(canvas.video, canvas.audio, param, out, "wav", nullptr, nullptr);
}

// The lowest PSNR (dB) of our frames against the reference graph's at 0.5 s, 1.5 s and
// 2.5 s (frames 13, 38 and 63 at 25 fps); -1 when the comparison could not run.
inline double lowestPsnr(const QString& ours, const QStringList& inputs, const QString& graph, const QString& stats)
{
    QStringList arguments{"-i", ours};
    for (const QString& in : inputs)
        arguments << "-i" << in;
    return CodecChecks::lowestAt(CodecChecks::framePsnr(arguments, graph + ";[0:v]format=yuv420p[ours]", stats),
                                 {13, 38, 63});
}

// The reference canvas: the colour converted by the engine to limited-range YUV.
inline QString canvasGraph(const QString& size, const QString& matrix)
{
    return QString("color=c=0x336699:s=%1:r=25:d=3,format=rgb24,scale=out_color_matrix=%2:out_range=tv,format=yuv420p")
        .arg(size, matrix);
}

} // namespace CompositionHarness
