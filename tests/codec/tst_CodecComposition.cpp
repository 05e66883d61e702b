// Compositions of the codec library: canvases fed through tracks, layers drawn and mixed,
// written by a converter and compared with what the engine's own filter graphs make.
#include "CompositionHarness.h"
#include "MediaFixture.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

using namespace CodecChecks;
using namespace CompositionHarness;

constexpr int64_t kSecond = 1000000;

using Setup = std::function<void(CodecOutputParams, const QStringList&)>;

// Six envelope points with linear halves, as a system sends them: fades in and out.
void setEnvelope(CodecOutputParams param, int64_t length, int64_t fadeIn, int64_t fadeOut, int volume)
{
    const int64_t times[6] = {0, fadeIn / 2, fadeIn, length - fadeOut, length - fadeOut / 2, length};
    const int32_t volumes[6] = {fadeIn ? 0 : volume, fadeIn ? volume / 2 : volume, volume, volume,
                                fadeOut ? volume / 2 : volume, fadeOut ? 0 : volume};
    ParamAudioBg_SetVolumeMode(param, 1);
    ParamAudioBg_SetVolumePoints(param, times, volumes, 6);
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class tst_CodecComposition : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void colorsMatchTheEngine_data();
    void colorsMatchTheEngine();
    void picturesMatchFilterGraphs_data();
    void picturesMatchFilterGraphs();
    void layerFrameCallbackReplacesValues();
    void layerFrameMaskAndLookMatchGraph();
    void effectAreasMatchGraphs_data();
    void effectAreasMatchGraphs();
    void soundMatchesFilterGraph();
    void overlappingFadesStayContinuous();
    void soundRateChangesPitchAndLength();
    void refusesWhatItCannotCompose();
    void pauseHoldsTheCompositionAndStartResumesIt();

private:
    MediaFixture m_media;
    QString m_video;    // 320 x 240 testsrc2, 4 s
    QString m_picture;  // 160 x 120 PNG with alpha
    QString m_mask;     // grey ramp
    QString m_keyed;    // green with a red square
};

void tst_CodecComposition::initTestCase()
{
    QVERIFY(m_media.isValid());
    m_video = m_media.make("layer.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=4", "-c:v", "ffv1"});
    m_picture = m_media.make("picture.png", {"-f", "lavfi", "-i", "testsrc2=s=160x120:d=1", "-vf",
                                             "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(X,80),255,96)'",
                                             "-frames:v", "1"});
    m_mask = m_media.make("mask.png", {"-f", "lavfi", "-i", "color=c=black:s=64x48,format=gray,geq=lum='X*4'", "-frames:v", "1"});
    m_keyed = m_media.make("keyed.png", {"-f", "lavfi", "-i", "color=c=0x00FF00:s=160x120,drawbox=x=40:y=30:w=80:h=60:c=red:t=fill",
                                         "-frames:v", "1"});
    QVERIFY(!m_video.isEmpty() && !m_picture.isEmpty() && !m_mask.isEmpty() && !m_keyed.isEmpty());
}

void tst_CodecComposition::colorsMatchTheEngine_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("matrix");
    QTest::newRow("576 lines, BT.601") << 720 << 576 << "bt601";
    QTest::newRow("720 lines, BT.709") << 1280 << 720 << "bt709";
}

// The canvas colour in the canvas's matrix is the engine's within one step.
void tst_CodecComposition::colorsMatchTheEngine()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, matrix);
    const QString raw = m_media.path("colour.yuv");
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       QString("color=c=0x336699:s=%1x%2:d=0.04").arg(width).arg(height), "-vf",
                       QString("format=rgb24,scale=out_color_matrix=%1:out_range=tv").arg(matrix), "-pix_fmt", "yuv420p",
                       "-frames:v", "1", "-f", "rawvideo", raw});
    QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
    QFile f(raw);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    const int L = width * height;
    QCOMPARE(b.size(), L * 3 / 2);
    const CodecColor c = Color_FromRgba(0xFF336699u, height <= 576 ? 5 : 1, 0);
    QVERIFY(std::abs(Color_GetY(c) - uint8_t(b[0])) <= 1);
    QVERIFY(std::abs(Color_GetU(c) - uint8_t(b[L])) <= 1);
    QVERIFY(std::abs(Color_GetV(c) - uint8_t(b[L + L / 4])) <= 1);

    // The whole canvas written through the converter is that colour too.
    Canvas canvas(width, height, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    const QString out = m_media.path("canvas.mkv");
    QVERIFY(convertPictures(canvas, param, out));
    Param_Release(param);
    const double psnr = lowestPsnr(out, {}, canvasGraph(QString("%1x%2").arg(width).arg(height), matrix) + "[ref]",
                                   m_media.path("canvas.log"));
    QVERIFY2(psnr >= 45, qPrintable(QString::number(psnr)));
}

void tst_CodecComposition::picturesMatchFilterGraphs_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<double>("minimum");

    const QString bg = canvasGraph("720x576", "bt601") + "[bg];";
    auto item = [](CodecOutputParams p, int count, int index) {
        ParamWatermark_SetCount(p, count);
        ParamWatermark_SelectIndex(p, index);
    };
    QTest::newRow("video layer over the canvas")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
           })
        << bg + "[1:v]scale=720:576:flags=bicubic[l];[bg][l]overlay=0:0:format=yuv420[ref]" << 35.0;
    QTest::newRow("picture with alpha, placed, half transparent")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[1]).constData());
               ParamWatermark_SetPosition(p, 0.1, 0.2);
               ParamWatermark_SetSize(p, 0.3, 0.3);
               ParamWatermark_SetAlpha(p, 128);
           })
        << bg + "[2:v]scale=216:173:flags=bicubic,format=rgba,colorchannelmixer=aa=128/255[l];[bg][l]overlay=72:116:format=yuv420[ref]"
        << 35.0;
    QTest::newRow("picture from memory")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               QFile f(in[1]);
               const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
               CodecStream memory = Stream_CreateMemory(bytes.constData(), bytes.size(), 1);
               ParamWatermark_SetSourceStream(p, memory);
               Stream_Release(memory); // the item keeps its own reference
               ParamWatermark_SetPosition(p, 0.1, 0.2);
               ParamWatermark_SetSize(p, 0.3, 0.3);
           })
        << bg + "[2:v]scale=216:173:flags=bicubic,format=rgba[l];[bg][l]overlay=72:116:format=yuv420[ref]" << 35.0;
    QTest::newRow("turned and mirrored")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
               ParamWatermark_SetPosition(p, 0.25, 0.25);
               ParamWatermark_SetSize(p, 0.5, 0.5);
               ParamWatermark_SetMirror(p, 1);
               ParamWatermark_SetAngle(p, 30);
           })
        << bg + "[1:v]scale=360:288:flags=bicubic,hflip,format=yuva420p,"
                "rotate=30*PI/180:ow=rotw(30*PI/180):oh=roth(30*PI/180):c=none[l];"
                // Layers land on the chroma grid: the turned box's corner is rounded to even pixels.
                "[bg][l]overlay=x=2*round((360-overlay_w/2)/2):y=2*round((288-overlay_h/2)/2):format=yuv420[ref]"
        << 30.0;
    QTest::newRow("cropped")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
               ParamWatermark_SetCropRect(p, 0.25, 0.25, 0.5, 0.5);
           })
        << bg + "[1:v]crop=160:120:80:60,scale=720:576:flags=bicubic[l];[bg][l]overlay=0:0:format=yuv420[ref]" << 35.0;
    QTest::newRow("chain order: later layers in front")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 2, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
               ParamWatermark_SetSize(p, 0.5, 0.5);
               ParamWatermark_SelectIndex(p, 1);
               ParamWatermark_SetSourceFile(p, utf8(in[1]).constData());
               ParamWatermark_SetPosition(p, 0.25, 0.25);
               ParamWatermark_SetSize(p, 0.5, 0.5);
           })
        << bg + "[1:v]scale=360:288:flags=bicubic[a];[2:v]scale=360:288:flags=bicubic[b];"
                "[bg][a]overlay=0:0:format=yuv420[ba];[ba][b]overlay=180:144:format=yuv420[ref]"
        << 35.0;
    QTest::newRow("looks: brightness, contrast, saturation")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
               ParamWatermark_SetBrightness(p, 20);
               ParamWatermark_SetContrast(p, 120);
               ParamWatermark_SetSaturation(p, 60);
           })
        << bg + "[1:v]scale=720:576:flags=bicubic,lutyuv=y='clip((val-128)*1.2+128+20,0,255)':u='(val-128)*0.6+128':v='(val-128)*0.6+128'[l];"
                "[bg][l]overlay=0:0:format=yuv420[ref]"
        << 35.0;
    QTest::newRow("masked")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
               ParamWatermark_SetMaskFile(p, utf8(in[2]).constData());
           })
        << bg + "[1:v]scale=720:576:flags=bicubic,format=yuva420p[l0];[3:v]scale=720:576:flags=bicubic,format=gray[m];"
                "[l0][m]alphamerge[l];[bg][l]overlay=0:0:format=yuv420[ref]"
        << 35.0;
    QTest::newRow("colour key")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[3]).constData());
               ParamWatermark_SetColorKey(p, 2, 0xFF00FF00u, 10, 0);
           })
        << bg + "[4:v]scale=720:576:flags=bicubic,format=rgba,colorkey=0x00FF00:0.1:0[l];[bg][l]overlay=0:0:format=yuv420[ref]"
        << 35.0;
    QTest::newRow("looks: hue")
        << Setup([=](CodecOutputParams p, const QStringList& in) {
               item(p, 1, 0);
               ParamWatermark_SetSourceFile(p, utf8(in[0]).constData());
               ParamWatermark_SetHue(p, 90);
           })
        << bg + "[1:v]scale=720:576:flags=bicubic,hue=h=90[l];[bg][l]overlay=0:0:format=yuv420[ref]" << 35.0;
}

void tst_CodecComposition::picturesMatchFilterGraphs()
{
    QFETCH(Setup, setup);
    QFETCH(QString, graph);
    QFETCH(double, minimum);
    Canvas canvas(720, 576, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    const QStringList inputs{m_video, m_picture, m_mask, m_keyed};
    setup(param, inputs);
    const QString out = m_media.path("composed.mkv");
    QVERIFY(convertPictures(canvas, param, out));
    Param_Release(param);
    const double psnr = lowestPsnr(out, inputs, graph, m_media.path("composed.log"));
    QVERIFY2(psnr >= minimum, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

namespace {

struct Moves {
    int calls = 0;
    void* lastState = nullptr;
};

// Moves the layer to the right half at half size for every frame after the first second.
int moveLayer(void* context, void* state, int index, void* frame)
{
    auto* m = static_cast<Moves*>(context);
    ++m->calls;
    m->lastState = state;
    if (index != 0 || MediaFrame_GetTime(static_cast<CodecFrame>(frame)) < kSecond)
        return 0;
    LayerFrame_SetTransform(state, 0.5, 0.25);
    LayerFrame_SetGeometry(state, 0.5, 0.5);
    LayerFrame_SetValue01(state, 255);
    return 1;
}

} // namespace

// What the callback writes replaces the layer's own values for that frame only.
void tst_CodecComposition::layerFrameCallbackReplacesValues()
{
    Canvas canvas(720, 576, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    ParamWatermark_SetCount(param, 1);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, utf8(m_video).constData());
    ParamWatermark_SetAlpha(param, 0); // drawn only where the callback says so
    Moves moves;
    const QString out = m_media.path("moved.mkv");
    QVERIFY(convertPictures(canvas, param, out, &moveLayer, &moves));
    Param_Release(param);
    QCOMPARE(moves.calls, 75);
    // Outside a callback the state is no longer accepted: nothing happens, nothing crashes.
    LayerFrame_SetValue01(moves.lastState, 10);
    QVERIFY(Player_GetLayerUserData(moves.lastState) == nullptr);
    const QString bg = canvasGraph("720x576", "bt601") + "[bg];";
    // From 1 s on (frames 38 and 63) the layer is at the right half; at 0.5 s the canvas alone.
    const QString graph = bg + "[1:v]scale=360:288:flags=bicubic[l];"
                               "[bg][l]overlay=360:144:format=yuv420:enable='gte(t,1)'[ref]";
    const double psnr = lowestPsnr(out, {m_video}, graph, m_media.path("moved.log"));
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

namespace {

// A frame-sized grey mask hiding the left half, and the layer drawn without colour.
struct HalfMask {
    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> grey;
};

int maskLayer(void* context, void* state, int, void* frame)
{
    auto* m = static_cast<HalfMask*>(context);
    const CodecFrame f = static_cast<CodecFrame>(frame);
    const int W = MediaFrame_GetWidth(f), H = MediaFrame_GetHeight(f);
    if (m->width != W || m->height != H) {
        m->width = W;
        m->height = H;
        m->stride = (W + 63) / 64 * 64;
        m->grey.assign(size_t(m->stride) * size_t(H), 255);
        for (int y = 0; y < H; ++y)
            std::memset(m->grey.data() + size_t(y) * size_t(m->stride), 0, size_t(W / 2));
    }
    LayerFrame_SetTransform(state, 0, 0);
    LayerFrame_SetGeometry(state, 1, 1);
    LayerFrame_SetValue05(state, 0);
    LayerFrame_SetValue03(state, 2.0);
    CodecFrame mask = MediaFrame_Create();
    MediaFrame_SetPixelFormat(mask, 8);
    MediaFrame_SetSize(mask, W, H);
    MediaFrame_SetPlane(mask, 0, m->grey.data(), m->stride);
    LayerFrame_SetMaskOffset(state, 0, 0);
    LayerFrame_SetMaskScale(state, 1, 1);
    LayerFrame_SetMask(state, mask);
    MediaFrame_Release(mask); // the library keeps its own copy
    return 1;
}

} // namespace

// A mask handed in the callback hides the layer where it is 0, and the saturation and blur of
// the layer's own slot grey and soften it: the engine's hue, Gaussian blur and crop under an
// overlay give the same frames.
void tst_CodecComposition::layerFrameMaskAndLookMatchGraph()
{
    Canvas canvas(720, 576, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    ParamWatermark_SetCount(param, 1);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, utf8(m_video).constData());
    HalfMask mask;
    const QString out = m_media.path("masked.mkv");
    QVERIFY(convertPictures(canvas, param, out, &maskLayer, &mask));
    Param_Release(param);
    const QString graph = canvasGraph("720x576", "bt601") + "[bg];"
                          "[1:v]scale=720:576:flags=bicubic,hue=s=0,gblur=sigma=2:steps=6,crop=360:576:360:0[l];"
                          "[bg][l]overlay=360:0:format=yuv420[ref]";
    const double psnr = lowestPsnr(out, {m_video}, graph, m_media.path("masked.log"));
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

// A tool layer over a picture changes the composition under its area's rectangle (set on a
// composition player, copied into the conversion as the timeline's export does): a mosaic
// is flat per block at the block's mean, as the engine's pixelize draws it; a blur
// matches a Gaussian blur of that rectangle; sharpening matches an unsharp mask of its
// brightness; a colour area greys it.
void tst_CodecComposition::effectAreasMatchGraphs_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("sharpen");
    QTest::addColumn<QString>("graph");
    const QString rect = "crop=320:288:160:144";
    QTest::newRow("mosaic") << 2 << 16.0 << 0.0
                            << rect + ",pixelize=w=16:h=16:m=avg";
    QTest::newRow("blur") << 1 << 3.0 << 0.0 << rect + ",gblur=sigma=3:steps=6";
    QTest::newRow("sharpen") << 1 << 0.0 << 5.0 << rect + ",unsharp=5:5:5:5:5:0";
    QTest::newRow("colour") << 3 << 0.0 << 0.0 << rect + ",hue=s=0";
    // Twice the middle half of the rectangle, centred on it.
    QTest::newRow("magnifier") << 4 << 200.0 << 0.0 << "crop=160:144:240:216,scale=320:288:flags=bicubic";
}

void tst_CodecComposition::effectAreasMatchGraphs()
{
    QFETCH(int, area);
    QFETCH(double, value);
    QFETCH(double, sharpen);
    QFETCH(QString, graph);
    CodecPlayer player = Player_Create(-10241);
    PlayerWatermark_SetCount(player, 1);
    PlayerWatermark_SelectIndex(player, 0);
    PlayerEffect_SetMode(player, 1);
    PlayerEffect_SelectArea(player, area);
    PlayerWatermark_SetCropRect(player, 0.25, 0.25, 0.5, 0.5);
    if (area == 2) {
        PlayerEffect_SetMosaic(player, value);
    } else if (area == 1) {
        PlayerWatermark_SetBlurVariance(player, value);
        PlayerWatermark_SetSharpen(player, sharpen);
    } else if (area == 3) {
        PlayerWatermark_SetSaturation(player, int(value));
    }
    if (area == 4) {
        PlayerEffect_SelectArea(player, 3);
        PlayerWatermark_SetCropRect(player, 0.375, 0.375, 0.25, 0.25);
        PlayerEffect_SetOverlayOffset(player, 0, 0);
        PlayerEffect_SetOverlayScale(player, int(value), int(value));
    }

    Canvas canvas(640, 576, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    ParamWatermark_SetCount(param, 2);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, utf8(m_video).constData());
    ParamWatermark_SelectIndex(param, 1);
    ParamWatermark_CopyFromLayer(param, PlayerWatermark_Get(player, 0));
    const QString out = m_media.path(QString("area-%1.mkv").arg(QTest::currentDataTag()));
    QVERIFY(convertPictures(canvas, param, out));
    Param_Release(param);
    Object_Release(player);
    const QString ref = canvasGraph("640x576", "bt601") + "[bg];[1:v]scale=640:576:flags=bicubic[l];"
                        "[bg][l]overlay=0:0:format=yuv420,split[a][b];[b]" + graph + "[r];"
                        "[a][r]overlay=160:144:format=yuv420[ref]";
    const double psnr = lowestPsnr(out, {m_video}, ref, m_media.path(QString("area-%1.log").arg(QTest::currentDataTag())));
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

// Sound layers at their times, gains and fades, mixed without normalising: the engine's
// volume, afade, adelay and amix graph gives the same samples; a muted layer adds nothing.
void tst_CodecComposition::soundMatchesFilterGraph()
{
    const QString low = m_media.make("low.wav", {"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*440*t)|0.8*sin(2*PI*440*t):s=44100:d=2"});
    const QString high = m_media.make("high.wav", {"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*1000*t)|0.6*sin(2*PI*1000*t):s=44100:d=1.5"});
    QVERIFY(!low.isEmpty() && !high.isEmpty());

    // The muted layer is set up on a composition player and copied into the conversion.
    CodecPlayer player = Player_Create(-10241);
    PlayerAudioBg_SetCount(player, 1);
    PlayerAudioBg_SelectIndex(player, 0);
    PlayerAudioBg_SetSourceFile(player, utf8(high).constData());
    PlayerAudioBg_SetMute(player, 1);

    Canvas canvas(64, 48, 0xFF000000u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    Param_SetSampleRate(param, 44100);
    Param_SetChannels(param, 2);
    ParamAudioBg_SetCount(param, 3);
    ParamAudioBg_SelectIndex(param, 0);
    ParamAudioBg_SetSourceFile(param, utf8(low).constData());
    ParamAudioBg_SetVolume(param, 50);
    ParamAudioBg_SelectIndex(param, 1);
    ParamAudioBg_SetSourceFile(param, utf8(high).constData());
    ParamAudioBg_SetTimeRange(param, kSecond, 1500000);
    setEnvelope(param, 1500000, 500000, 500000, 100);
    ParamAudioBg_SelectIndex(param, 2);
    ParamAudioBg_CopyFromLayer(param, PlayerAudioBg_Get(player, 0));
    const QString out = m_media.path("mixed.wav");
    QVERIFY(convertSound(canvas, param, out));
    Param_Release(param);
    Object_Release(player);

    const QString ref = m_media.make("mixed-ref.wav", {"-i", low, "-i", high, "-filter_complex",
        "[0:a]volume=0.5[a];[1:a]afade=t=in:d=0.5,afade=t=out:st=1:d=0.5,adelay=1000|1000[b];"
        "[a][b]amix=inputs=2:normalize=0:duration=longest,apad,atrim=0:3", "-c:a", "pcm_s16le"});
    const QVector<double> ours = wavFractions(out), theirs = wavFractions(ref);
    QVERIFY(!theirs.isEmpty());
    QCOMPARE(ours.size(), theirs.size());
    double sum = 0, peak = 0;
    for (int i = 0; i < ours.size(); ++i) {
        sum += (ours[i] - theirs[i]) * (ours[i] - theirs[i]);
        peak = std::max(peak, std::fabs(ours[i]));
    }
    const double residual = 10 * std::log10(sum / ours.size() + 1e-20);
    QVERIFY2(residual <= -50, qPrintable(QString("residual %1 dBFS").arg(residual)));
    QVERIFY(peak > 0.4); // something was heard
}

// Fades longer than half the layer: where they overlap the lower ramp is heard, so the
// level rises and falls without a jump.
void tst_CodecComposition::overlappingFadesStayContinuous()
{
    const QString level = m_media.make("level.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5|0.5:s=44100:d=1", "-c:a", "pcm_s16le"});
    QVERIFY(!level.isEmpty());
    Canvas canvas(64, 48, 0xFF000000u, kSecond);
    CodecOutputParams param = Param_Create();
    Param_SetSampleRate(param, 44100);
    Param_SetChannels(param, 2);
    ParamAudioBg_SetCount(param, 1);
    ParamAudioBg_SelectIndex(param, 0);
    ParamAudioBg_SetSourceFile(param, utf8(level).constData());
    setEnvelope(param, kSecond, 800000, 800000, 100);
    const QString out = m_media.path("fades.wav");
    QVERIFY(convertSound(canvas, param, out));
    Param_Release(param);
    const QVector<double> s = wavFractions(out);
    QCOMPARE(s.size(), 2 * 44100);
    double jump = 0;
    for (int i = 2; i < s.size(); i += 2)
        jump = std::max(jump, std::fabs(s[i] - s[i - 2]));
    QVERIFY2(jump < 0.001, qPrintable(QString::number(jump)));
    // The top is where the ramps cross: 0.5 x 62.5 %.
    QVERIFY(std::fabs(s[2 * 22050] - 0.3125) < 0.005);
    QVERIFY(std::fabs(s[0]) < 0.001 && std::fabs(s.last()) < 0.002);
}

// At a rate of 200 % a sound layer plays its source twice as fast: a 440 Hz tone sounds at
// 880 Hz and 2 s of it end after 1 s.
void tst_CodecComposition::soundRateChangesPitchAndLength()
{
    const QString tone = m_media.make("rate.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=44100:d=2"});
    QVERIFY(!tone.isEmpty());
    Canvas canvas(64, 48, 0xFF000000u, 2 * kSecond);
    CodecOutputParams param = Param_Create();
    Param_SetSampleRate(param, 44100);
    Param_SetChannels(param, 2);
    ParamAudioBg_SetCount(param, 1);
    ParamAudioBg_SelectIndex(param, 0);
    ParamAudioBg_SetSourceFile(param, utf8(tone).constData());
    ParamAudioBg_SetRate(param, 200);
    const QString out = m_media.path("rated.wav");
    QVERIFY(convertSound(canvas, param, out));
    Param_Release(param);
    const QVector<double> s = wavFractions(out);
    QCOMPARE(s.size(), 2 * 2 * 44100);
    int crossings = 0, lastLoud = 0;
    for (int i = 2; i < s.size(); i += 2) {
        if ((s[i - 2] < 0) != (s[i] < 0) && i / 2 < 44100 - 10)
            ++crossings;
        if (std::fabs(s[i]) > 0.05)
            lastLoud = i / 2;
    }
    QVERIFY2(std::abs(crossings - 2 * 880) <= 4, qPrintable(QString::number(crossings)));
    QVERIFY2(std::abs(lastLoud - 44100) < 200, qPrintable(QString::number(lastLoud)));
}

// Null and foreign handles, unopenable sources and empty canvases fail without a crash.
void tst_CodecComposition::refusesWhatItCannotCompose()
{
    QCOMPARE(Color_GetY(nullptr), 0);
    QCOMPARE(Color_GetU(reinterpret_cast<CodecColor>(uintptr_t(0x1234))), 0);
    Track_SetSeekCallback(nullptr, nullptr, nullptr);
    Track_EnableCallback(nullptr, 1);
    Track_SetDuration(nullptr, 5);
    Converter_SetLayerFrameCallback(nullptr, &moveLayer, nullptr);
    LayerFrame_SetTransform(nullptr, 0.5, 0.5);
    QVERIFY(Player_GetLayerUserData(nullptr) == nullptr);

    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, kPrivateIds + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    CodecConverter c = Converter_Create(-1);
    // A video track without any picture has no canvas.
    CodecTrack empty = Track_Create(1);
    QCOMPARE(Converter_OpenTracks(c, empty, nullptr, nullptr, utf8(m_media.path("none.mkv")).constData(), "matroska", param), 0);
    // An audio track handed as the video track is refused.
    Canvas canvas(64, 48, 0xFF000000u, kSecond);
    QCOMPARE(Converter_OpenTracks(c, canvas.audio, nullptr, nullptr, utf8(m_media.path("none.mkv")).constData(), "matroska", param), 0);
    Converter_Release(c);
    Track_Release(empty);

    // Writing over a layer's own source would destroy it while it is read.
    ParamAudioBg_SetCount(param, 1);
    ParamAudioBg_SelectIndex(param, 0);
    ParamAudioBg_SetSourceFile(param, utf8(m_video).constData());
    CodecConverter over = Converter_Create(-1);
    QCOMPARE(Converter_OpenTracks(over, canvas.video, nullptr, nullptr, utf8(m_video).constData(), "matroska", param), 0);
    Converter_Release(over);
    ParamAudioBg_SetCount(param, 0);
    QVERIFY(QFileInfo(m_video).size() > 0);

    // A layer whose source cannot be opened is left out; the canvas is still written.
    ParamWatermark_SetCount(param, 1);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, utf8(m_media.path("missing.png")).constData());
    ParamWatermark_SetSize(param, 0, 0);
    QVERIFY(convertPictures(canvas, param, m_media.path("canvas-only.mkv")));
    Param_Release(param);
    QCOMPARE(MediaFixture::firstStream(MediaFixture::probe(m_media.path("canvas-only.mkv")), "video")["width"].toInt(), 64);
}

namespace {

struct Pauser {
    CodecConverter converter = nullptr;
    std::atomic<int> calls{0};
    std::atomic<bool> paused{false};
    std::atomic<int64_t> pausedAt{-1}; // time of the frame whose callback paused
};

// Pauses the conversion from within its run once the first second is composed.
int pauseAfterASecond(void* context, void*, int, void* frame)
{
    auto* p = static_cast<Pauser*>(context);
    ++p->calls;
    if (!p->paused && MediaFrame_GetTime(static_cast<CodecFrame>(frame)) >= kSecond) {
        p->paused = true;
        p->pausedAt = MediaFrame_GetTime(static_cast<CodecFrame>(frame));
        Converter_Pause(p->converter);
    }
    return 0;
}

} // namespace

void tst_CodecComposition::pauseHoldsTheCompositionAndStartResumesIt()
{
    Canvas canvas(720, 576, 0xFF336699u, 3 * kSecond);
    CodecOutputParams param = Param_Create();
    ParamWatermark_SetCount(param, 1);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, utf8(m_video).constData());
    Param_SetVideoCodec(param, kPrivateIds + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    Param_SetFrameRate(param, 25, 1);
    const QString out = m_media.path("resumed.mkv");
    Pauser pauser;
    CodecConverter c = Converter_Create(-1);
    pauser.converter = c;
    Converter_SetLayerFrameCallback(c, pauseAfterASecond, &pauser);
    QCOMPARE(Converter_OpenTracks(c, canvas.video, nullptr, nullptr, utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Converter_IsPaused(c) == 1, 30000);
    QCOMPARE(Converter_IsRunning(c), 1);
    // The frame being composed when the pause came is finished; then the run holds.
    const int64_t held = pauser.pausedAt + kSecond / 25;
    QTRY_COMPARE_WITH_TIMEOUT(Converter_GetPosition(c), held, 30000);
    QVERIFY(held > 0 && held < 3 * kSecond);
    const int calls = pauser.calls;
    QTest::qWait(300); // nothing is composed while paused
    QCOMPARE(pauser.calls.load(), calls);
    QCOMPARE(Converter_GetPosition(c), held);
    QCOMPARE(Converter_IsFinished(c), 0);

    QCOMPARE(Converter_Start(c), 1); // resumes where it held
    QCOMPARE(Converter_IsPaused(c), 0);
    QVERIFY(waitFinished(c));
    QVERIFY(pauser.calls > calls);
    Converter_Close(c);
    Converter_Release(c);

    // Every picture is there and each is the one an uninterrupted composition gives.
    const double duration = MediaFixture::durationOf(out);
    QVERIFY2(qAbs(duration - 3.0) <= 0.04, qPrintable(QString("duration %1").arg(duration)));
    const QString graph = canvasGraph("720x576", "bt601") + "[bg];[1:v]scale=720:576:flags=bicubic[l];[bg][l]overlay=0:0:format=yuv420[ref]";
    const double psnr = lowestPsnr(out, {m_video}, graph, m_media.path("resumed.log"));
    QVERIFY2(psnr >= 35.0, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

QTEST_MAIN(tst_CodecComposition)
#include "tst_CodecComposition.moc"
