// Renders 600 frames (24 s at 25 fps) of a 1920 x 1080 composition through a converter into
// the null device: four animated text layers (two animated by their ASS tags, two moved and
// turned frame by frame by the layer-frame callback) over two pictures whose placement the
// callback keys from frame to frame. Prints the multiple of real time; fails below 1.5.
#include "CompositionBench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

using namespace CompositionBench;

double between(double from, double to, double share) { return from + (to - from) * share; }

// Keys, as a motion manager does per frame: items 0 and 1 are pictures sliding between two
// keyframes, 4 and 5 plain texts moving and turning.
int keyFrame(void*, void* layerState, int index, void* frame)
{
    const double share = double(MediaFrame_GetTime(static_cast<CodecFrame>(frame)) % 4000000) / 4000000.0;
    switch (index) {
    case 0:
    case 1: {
        const double y = index == 0 ? 0.3 : 0.7;
        LayerFrame_SetTransform(layerState, between(0.2, 0.8, index == 0 ? share : 1 - share), y);
        LayerFrame_SetGeometry(layerState, 0.3, 0.3);
        LayerFrame_SetValue01(layerState, 255);
        return 1;
    }
    case 4:
    case 5:
        LayerFrame_SetText(layerState, index == 4 ? "Moving caption, frame by frame" : "Second keyed caption");
        LayerFrame_SetTextValue01(layerState, 2 + 32);
        LayerFrame_SetTextValue02(layerState, 230);
        LayerFrame_SetTextValue03(layerState, 360 - int(share * 30));
        LayerFrame_SetTextValue04(layerState, 100, 100);
        LayerFrame_SetTextPosition(layerState, between(0.2, 0.8, share), index == 4 ? 0.15 : 0.85);
        return 1;
    default:
        return 0;
    }
}

qint64 renderWithLibrary(const QStringList& pictures)
{
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_RAWVIDEO);
    Param_SetAudioCodec(param, -1);
    Param_SetFrameRate(param, 25, 1);
    ParamWatermark_SetCount(param, 6);
    for (int i = 0; i < 2; ++i) {
        ParamWatermark_SelectIndex(param, i);
        ParamWatermark_SetSourceFile(param, pictures[i].toUtf8().constData());
    }
    // Two texts animated by their own tags, line by line in windows that repeat.
    const char* animated[2] = {
        "{\\sts(0,4000)\\a10\\move(40,144,344,144,0,4000)\\t(0,4000,\\frz360\\fscx150)\\1c20c0ff}Sliding and turning title\n"
        "{\\sts(4000,20000)\\an8\\pos(192,40)\\fad(500,500)\\3c00ff00\\bord2}Fading headline over the pictures",
        "{\\an2\\pos(192,270)\\t(0,24000,\\fscx200\\fscy200)\\bord3\\shad2}Growing footer text"};
    for (int i = 0; i < 4; ++i) {
        ParamWatermark_SelectIndex(param, 2 + i);
        ParamText_SetText(param, i < 2 ? animated[i] : "");
        ParamText_SetAssType(param, i < 2 ? 1 : 2 + 32);
        ParamText_SetFontName(param, "DejaVu Sans");
        ParamText_SetSize(param, 24);
        ParamText_SetBold(param, 1);
        ParamText_SetColor(param, 0xFFFFFFFF);
        ParamText_SetOutlineColor(param, 0xFF000000);
        ParamText_SetOutlineSize(param, 1.5);
        ParamText_SetShadowOffset(param, 1);
        ParamText_SetPosition(param, 0.5, 0.5);
    }
    return render(0xFF203040u, param, &keyFrame);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < 2; ++i) {
        pictures << dir.filePath(QString("picture%1.png").arg(i));
        if (!runTool({"-f", "lavfi", "-i", QString("testsrc2=s=960x540:r=1:d=1"), "-frames:v", "1", pictures[i]})) {
            std::fprintf(stderr, "could not make the pictures\n");
            return 2;
        }
    }
    qint64 best = -1;
    for (int round = 0; round < 2; ++round) {
        const qint64 l = renderWithLibrary(pictures);
        if (l < 0) {
            std::fprintf(stderr, "the render failed\n");
            return 2;
        }
        best = best < 0 ? l : qMin(best, l);
    }
    const double times = kFrames / 25.0 / (best / 1000.0);
    std::printf("text layers: %lld ms for %d frames, %.1f fps, %.2f x real time at 25 fps\n", best, kFrames,
                kFrames / (best / 1000.0), times);
    return times >= 1.5 ? 0 : 1;
}
