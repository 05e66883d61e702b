// Steps 600 frames of a 1080p H.264 clip through a view player, each frame copied in the
// frame callback as a view copies it into its surface's queue, and decodes the same 600
// frames with the ffmpeg tool into its null output. Prints the time per frame of both and
// their ratio, and fails when the player takes more than 1.5 times as long (real-time
// play must keep up with what the engine itself can decode).
//
//   bench_player_steps [clip]       both sides, the faster of two rounds each
//   bench_player_steps --steps clip only the player's 600 steps (for an outside timer)
#include "platform/codec/Codrava.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 600;

bool runTool(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

struct Copies {
    std::vector<uint8_t> planes[3];
    int frames = 0;
};

void copyFrame(void* context, void* frame)
{
    auto* copies = static_cast<Copies*>(context);
    CodecFrame f = static_cast<CodecFrame>(frame);
    const int h = MediaFrame_GetHeight(f);
    for (int i = 0; i < 3; ++i) {
        const size_t bytes = size_t(MediaFrame_GetLineSize(f, i)) * size_t(i == 0 ? h : (h + 1) / 2);
        copies->planes[i].resize(bytes);
        std::memcpy(copies->planes[i].data(), MediaFrame_GetPlaneData(f, i), bytes);
    }
    ++copies->frames;
}

// Milliseconds for the steps, -1 when the player fails.
qint64 stepWithPlayer(const QByteArray& clip)
{
    QElapsedTimer t;
    t.start();
    CodecStream stream = Stream_OpenFile(clip.constData(), 0);
    CodecPlayer player = Player_Create(-1);
    if (!stream || !Player_OpenStream(player, stream, 0, 0, 0, 0))
        return -1;
    Stream_Release(stream);
    Copies copies;
    Player_SetFrameCallback(player, copyFrame, &copies);
    Player_RefreshFrame(player); // the first frame
    while (copies.frames < kFrames)
        if (!Player_StepFrame(player, 1))
            return -1;
    Object_Release(player);
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--steps")
        return stepWithPlayer(args[1].toUtf8()) < 0 ? 2 : 0;

    QTemporaryDir dir;
    QString clip = args.value(0);
    if (clip.isEmpty()) {
        clip = dir.filePath("clip.mp4");
        if (!runTool({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=21", "-c:v", "libx264",
                      "-pix_fmt", "yuv420p", "-preset", "medium", clip})) {
            std::fprintf(stderr, "could not make the clip\n");
            return 2;
        }
    }
    qint64 player = -1, tool = -1;
    for (int round = 0; round < 2; ++round) {
        const qint64 p = stepWithPlayer(clip.toUtf8());
        if (p < 0) {
            std::fprintf(stderr, "the player failed\n");
            return 2;
        }
        QElapsedTimer t;
        t.start();
        if (!runTool({"-i", clip, "-frames:v", QString::number(kFrames), "-an", "-f", "null", "-"})) {
            std::fprintf(stderr, "the tool failed\n");
            return 2;
        }
        const qint64 tl = t.elapsed();
        player = player < 0 ? p : qMin(player, p);
        tool = tool < 0 ? tl : qMin(tool, tl);
    }
    const double ratio = double(player) / double(tool);
    std::printf("player %.2f ms per frame, ffmpeg %.2f ms per frame, ratio %.3f (limit 1.500)\n",
                double(player) / kFrames, double(tool) / kFrames, ratio);
    return ratio <= 1.5 ? 0 : 1;
}
