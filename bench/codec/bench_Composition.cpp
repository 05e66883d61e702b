// Renders 600 frames (24 s at 25 fps) of a 1920 x 1080 composition, two 1080p H.264 layers
// (the second at half size and half alpha) and two sound layers, through a converter into the
// null device (raw frames) as fast as it can, and the same frames through the ffmpeg tool's overlay graph.
// Prints frames per second as a multiple of real time for both and their time ratio; fails
// when the library is slower than 1.5 times real time or takes more than twice the tool's time.
#include "platform/codec/Codrava.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 600;
constexpr int64_t kDuration = int64_t(kFrames) * 40000;

bool runTool(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// The canvas the system feeds: one colour held to the end.
void fillCanvas(CodecTrack video, CodecTrack audio)
{
    const int L = kWidth * kHeight;
    std::vector<uint8_t> buffer(size_t(3 * L));
    const CodecColor c = Color_FromRgba(0xFF336699u, 1, 0);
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

qint64 renderWithLibrary(const QStringList& clips, const QStringList& tones, const QString& output)
{
    CodecTrack video = Track_Create(1), audio = Track_Create(2);
    fillCanvas(video, audio);
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_RAWVIDEO);
    Param_SetAudioCodec(param, 0x7F000000 + AV_CODEC_ID_PCM_S16LE);
    Param_SetFrameRate(param, 25, 1);
    ParamWatermark_SetCount(param, 2);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, clips[0].toUtf8().constData());
    ParamWatermark_SelectIndex(param, 1);
    ParamWatermark_SetSourceFile(param, clips[1].toUtf8().constData());
    ParamWatermark_SetPosition(param, 0.25, 0.25);
    ParamWatermark_SetSize(param, 0.5, 0.5);
    ParamWatermark_SetAlpha(param, 128);
    ParamAudioBg_SetCount(param, 2);
    for (int i = 0; i < 2; ++i) {
        ParamAudioBg_SelectIndex(param, i);
        ParamAudioBg_SetSourceFile(param, tones[i].toUtf8().constData());
    }
    QElapsedTimer t;
    t.start();
    CodecConverter c = Converter_Create(-1);
    qint64 elapsed = -1;
    // Raw frames into the null device: the library's own null output, since the engine's null
    // muxer opens no file through it.
    CodecStream sink = Stream_OpenFile(output.toUtf8().constData(), 1);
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

qint64 renderWithTool(const QStringList& clips, const QStringList& tones)
{
    QElapsedTimer t;
    t.start();
    const bool ok = runTool({"-i", clips[0], "-i", clips[1], "-i", tones[0], "-i", tones[1], "-filter_complex",
                             "color=c=0x336699:s=1920x1080:r=25:d=24,format=yuv420p[bg];[bg][0:v]overlay=0:0[x];"
                             "[1:v]scale=960:540,format=yuva420p,colorchannelmixer=aa=0.5[h];[x][h]overlay=480:270[v];"
                             "[2:a][3:a]amix=inputs=2:normalize=0[a]",
                             "-map", "[v]", "-map", "[a]", "-frames:v", QString::number(kFrames), "-f", "null", "-"});
    return ok ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList clips, tones;
    for (int i = 0; i < 2; ++i) {
        clips << dir.filePath(QString("clip%1.mp4").arg(i));
        tones << dir.filePath(QString("tone%1.wav").arg(i));
        if (!runTool({"-f", "lavfi", "-i", QString("testsrc2=s=1920x1080:r=25:d=24"), "-c:v", "libx264", "-preset", "ultrafast",
                      "-g", "50", clips[i]})
            || !runTool({"-f", "lavfi", "-i", QString("sine=frequency=%1:sample_rate=44100:duration=24").arg(440 * (i + 1)), "-ac",
                         "2", tones[i]})) {
            std::fprintf(stderr, "could not make the sources\n");
            return 2;
        }
    }
    qint64 library = -1, tool = -1;
    for (int round = 0; round < 2; ++round) {
        const qint64 l = renderWithLibrary(clips, tones, "/dev/null");
        const qint64 f = renderWithTool(clips, tones);
        if (l < 0 || f < 0) {
            std::fprintf(stderr, "a render failed\n");
            return 2;
        }
        library = library < 0 ? l : qMin(library, l);
        tool = tool < 0 ? f : qMin(tool, f);
    }
    const double realTime = kFrames / 25.0;
    const double libraryTimes = realTime / (library / 1000.0), toolTimes = realTime / (tool / 1000.0);
    std::printf("library: %lld ms, %.1f fps, %.2f x real time\n", library, kFrames / (library / 1000.0), libraryTimes);
    std::printf("ffmpeg:  %lld ms, %.1f fps, %.2f x real time\n", tool, kFrames / (tool / 1000.0), toolTimes);
    std::printf("library / ffmpeg time: %.2f\n", double(library) / double(tool));
    return libraryTimes >= 1.5 && library <= 2 * tool ? 0 : 1;
}
