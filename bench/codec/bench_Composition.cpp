// Renders 600 frames (24 s at 25 fps) of a 1920 x 1080 composition, two 1080p H.264 layers
// (the second at half size and half alpha) and two sound layers, through a converter into the
// null device (raw frames) as fast as it can, and the same frames through the ffmpeg tool's overlay graph.
// Prints frames per second as a multiple of real time for both and their time ratio; fails
// when the library is slower than 1.5 times real time or takes more than twice the tool's time.
#include "CompositionBench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

using namespace CompositionBench;

qint64 renderWithLibrary(const QStringList& clips, const QStringList& tones)
{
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
    return render(0xFF336699u, param);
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
        const qint64 l = renderWithLibrary(clips, tones);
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
