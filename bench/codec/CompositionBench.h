// What the composition benches share: 600 frames (24 s at 25 fps) of a 1920 x 1080 canvas of
// one colour, rendered by a converter into the null device as fast as it can.
#pragma once

#include "platform/codec/Codrava.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <vector>

namespace CompositionBench {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 600;
constexpr int64_t kDuration = int64_t(kFrames) * 40000;

inline bool runTool(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// The canvas the system feeds: one colour held to the end, and a sound track for the layers.
inline void fillCanvas(CodecTrack video, CodecTrack audio, uint32_t argb)
{
    const int L = kWidth * kHeight;
    std::vector<uint8_t> buffer(size_t(3 * L));
    const CodecColor c = Color_FromRgba(argb, 1, 0);
    std::memset(buffer.data(), Color_GetY(c), size_t(L));
    std::memset(buffer.data() + L, Color_GetU(c), size_t(L / 4));
    std::memset(buffer.data() + L + L / 4, Color_GetV(c), size_t(L / 4));
    Track_SetVideoSize(video, kWidth, kHeight);
    Track_SetFormat(video, 0);
    CodecFrame f = MediaFrame_Create();
    MediaFrame_SetSize(f, kWidth, kHeight);
    MediaFrame_SetPixelFormat(f, 0);
    MediaFrame_SetColorSpace(f, 1);
    MediaFrame_SetPlane(f, 0, buffer.data(), kWidth);
    MediaFrame_SetPlane(f, 1, buffer.data() + L, kWidth / 2);
    MediaFrame_SetPlane(f, 2, buffer.data() + L + L / 4, kWidth / 2);
    for (int64_t t : {int64_t(0), kDuration}) {
        MediaFrame_SetTime(f, t);
        Track_PushFrame(video, f);
    }
    MediaFrame_SetPlane(f, 0, nullptr, 0);
    Track_PushFrame(video, f);
    MediaFrame_Release(f);
    Track_SetSampleRate(audio, 44100);
    Track_SetChannels(audio, 2);
    Track_SetFormat(audio, 2);
}

// Renders the canvas of that colour with the layers of `param` (which it releases) into the
// null device, the callback keying the layers; milliseconds taken, -1 when it failed.
inline qint64 render(uint32_t argb, CodecOutputParams param, CodecLayerFrameCallback callback = nullptr)
{
    CodecTrack video = Track_Create(1), audio = Track_Create(2);
    fillCanvas(video, audio, argb);
    QElapsedTimer t;
    t.start();
    CodecConverter c = Converter_Create(-1);
    if (callback)
        Converter_SetLayerFrameCallback(c, callback, nullptr);
    qint64 elapsed = -1;
    // Raw frames into the null device: the library's own null output, since the engine's null
    // muxer opens no file through it.
    CodecStream sink = Stream_OpenFile("/dev/null", 1);
    if (sink && Converter_OpenTracksToStream(c, video, audio, nullptr, sink, "nut", param) == 1 && Converter_Start(c) == 1) {
        while (!Converter_IsFinished(c))
            QThread::msleep(2);
        if (!Converter_IsStopped(c))
            elapsed = t.elapsed();
    }
    Converter_Close(c);
    Converter_Release(c);
    if (sink)
        Stream_Release(sink);
    Param_Release(param);
    Track_Release(video);
    Track_Release(audio);
    return elapsed;
}

} // namespace CompositionBench
