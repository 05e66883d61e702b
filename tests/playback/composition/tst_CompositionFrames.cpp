// Real frames of a timeline composition on the codec library: what the play manager's player
// shows and what a conversion of the same layers to FFV1 writes, each compared with the
// engine's own filter graph of the same picture.

#include "MediaFixture.h"
#include "TimelineFixture.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/effects/QKeyframeDataController.h"
#include "playback/effects/QKeyframeInfo.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "platform/codec/Codrava.h"
#include "effects/motion/WMMotionVariable.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <cstring>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

constexpr qint64 kSecond = 1000000;
constexpr int kPrivateIds = 0x7F000000;
constexpr int kWidth = 640, kHeight = 480;

// The last picture the player handed out: its time and its planes without padding.
struct Frames {
    QMutex mutex;
    int64_t time = -1;
    int count = 0;
    QByteArray planes;

    static void take(void* context, void* frame)
    {
        auto* self = static_cast<Frames*>(context);
        auto* f = static_cast<CodecFrame>(frame);
        if (MediaFrame_GetPixelFormat(f) != 0 || MediaFrame_GetWidth(f) != kWidth || MediaFrame_GetHeight(f) != kHeight)
            return;
        QByteArray out;
        for (int plane = 0; plane < 3; ++plane) {
            const int w = plane ? kWidth / 2 : kWidth, h = plane ? kHeight / 2 : kHeight;
            for (int r = 0; r < h; ++r)
                out.append(reinterpret_cast<const char*>(MediaFrame_GetPlaneData(f, plane)) + r * MediaFrame_GetLineSize(f, plane), w);
        }
        QMutexLocker lock(&self->mutex);
        self->planes = out;
        self->time = MediaFrame_GetTime(f);
        ++self->count;
    }
};

// Seeks and waits for the picture of that time.
QByteArray shownAt(CodecPlayer player, Frames& frames, int64_t time)
{
    int before;
    {
        QMutexLocker lock(&frames.mutex);
        before = frames.count;
    }
    Player_Seek(player, time);
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        {
            QMutexLocker lock(&frames.mutex);
            if (frames.count > before && frames.time == time)
                return frames.planes;
        }
        QThread::msleep(5);
    }
    return {};
}

// PSNR (dB) of a raw 640 x 480 yuv420p picture against frame n of the engine's graph: the
// canvas colour with the picture, through `layer`, laid over it at (x, y) for 2 s at 25 fps;
// -1 when the comparison could not run.
double psnrAgainstOverlay(const QString& ours, const QString& picture, const QString& layer, int x, int y, int n)
{
    const QString graph = QString("color=c=0x336699:s=%1x%2:r=25:d=2,format=rgb24,scale=out_color_matrix=bt601:out_range=tv,"
                                  "format=yuv420p[bg];[1:v]%3[p];[bg][p]overlay=%4:%5:format=yuv420:shortest=1,"
                                  "select=eq(n\\,%6)[ref];[0:v][ref]psnr")
                              .arg(kWidth).arg(kHeight).arg(layer).arg(x).arg(y).arg(n);
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", QString("%1x%2").arg(kWidth).arg(kHeight),
                       "-i", ours, "-loop", "1", "-framerate", "25", "-t", "2", "-i", picture, "-filter_complex", graph,
                       "-frames:v", "1", "-f", "null", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QString text = QString::fromUtf8(p.readAllStandardError());
    const QRegularExpressionMatch m = QRegularExpression("average:(\\S+)").match(text);
    if (!m.hasMatch())
        return -1;
    return m.captured(1) == "inf" ? 1000 : m.captured(1).toDouble();
}

// Frame n of a written file as raw yuv420p.
bool extractFrame(const QString& file, int n, const QString& out)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i", file, "-vf", QString("select=eq(n\\,%1)").arg(n),
                       "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", out});
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFileInfo(out).size() == kWidth * kHeight * 3 / 2;
}

bool waitFinished(CodecConverter c)
{
    QDeadlineTimer deadline(120000);
    while (!Converter_IsFinished(c)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return Converter_IsStopped(c) == 0;
}

// The host's values of one keyframe: the timeline keeps a clone.
QKeyframeDataController keyframeData(double offsetX)
{
    auto* info = new QKeyframeInfo;
    info->offsetX = offsetX;
    return QKeyframeDataController(info);
}

} // namespace

class tst_CompositionFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void animatedPictureMatchesGraph_data();
    void animatedPictureMatchesGraph();

private:
    void buildTimeline(TimelineFixture& timeline, QTrackMediaDelegate& delegate, QTLPlayManager& manager,
                       const QString& animation, QMediaBlockChunk*& block, QMotionBlockChunk& motion);

    MediaFixture m_media;
    QString m_picture; // 160 x 120, a quarter of the canvas each way
};

void tst_CompositionFrames::initTestCase()
{
    qRegisterMetaType<void*>("void*");
    TimelineFixture::beforeConstruction();
    QVERIFY(m_media.isValid());
    m_picture = m_media.make("picture.png", {"-f", "lavfi", "-i", "testsrc2=s=160x120:d=1", "-frames:v", "1"});
    if (m_picture.isEmpty())
        QSKIP("ffmpeg cannot make the picture here");
}

// A 2 s picture block from 0 s with its left-top corner at (0.1, 0.2), a quarter of the
// canvas each way, animated either by keyframes (x + 0 at 0 s, x + 0.5 at 1 s) or by a
// "Fade" motion entering over its first 1.04 s.
void tst_CompositionFrames::buildTimeline(TimelineFixture& timeline, QTrackMediaDelegate& delegate,
                                          QTLPlayManager& manager, const QString& animation,
                                          QMediaBlockChunk*& block, QMotionBlockChunk& motion)
{
    QMediaFormatInfo format;
    format.mVwidth = kWidth;
    format.mVheight = kHeight;
    format.mFrameRateNum = 25;
    format.mFrameRateDen = 1;
    format.mBackColor = QColor(0x33, 0x66, 0x99);
    manager.setMediaFormatInfo(format);
    manager.setMediaDelegate(&delegate);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    manager.playDurationChange(2 * kSecond);

    block = timeline.manager()->creatAddBlockChunk(timeline.track(0), 2 * kSecond, 0, BlockMediaVideo, 0, 0);
    QVERIFY(block);
    QBaseMediaInfo value;
    value.mMediaType = 3;
    value.mBWatermarkEnable = true;
    value.mFilePath = m_picture.toUtf8();
    QImageWatermarkInfo image;
    image.filePath = m_picture;
    image.xpos = 0.1;
    image.ypos = 0.2;
    image.width = 0.25;
    image.height = 0.25;
    image.alpha = 255;
    value.setImageWatermarkInfo(image, false);
    block->setVariant(QVariant::fromValue(value));
    block->setWatermarkEnable(true);
    manager.refreshBlockData(block);
    QVERIFY(block->getWatermarkObject());

    if (animation == "keyframes") {
        QTLKeyframeEventFilter* keyframes = timeline.view()->keyframeFilter();
        QKeyframeDataController first = keyframeData(0.0);
        QKeyframeDataController last = keyframeData(0.5);
        QVERIFY(keyframes->addKeyframeInfo(block, 0, &first));
        QVERIFY(keyframes->addKeyframeInfo(block, kSecond, &last));
    } else {
        // One frame (40 040 us at 25 fps) less than the length is the motion's window: 1 s.
        QBaseMediaInfo fade;
        fade.mMediaType = 14;
        fade.mThirdEffectType = 4;
        fade.mMotionEffectName = "Fade";
        WM_MN::WMMotionVariable timing;
        timing.bEnter = true;
        timing.duration = 1040040;
        fade.setMotionInfo(timing, false);
        motion.setVariant(QVariant::fromValue(fade));
        block->getMotionController()->addMotion(&motion);
        manager.refreshBlockData(block);
        QVERIFY(motion.getMediaSettingData());
    }
}

// Keyframes: the left edge at 0.1, half way and 0.6 of the width, on the player at 0, 0.5
// and 1 s, in the FFV1 conversion at frames 0, 12 (0.48 s) and 25. The fade: transparent
// until 0.6 s, then opaque by 1 s, as the engine's fade of the picture's alpha over 0.6 to
// 1 s draws it.
void tst_CompositionFrames::animatedPictureMatchesGraph_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("layer");
    const qint64 ms = 1000;
    QTest::newRow("keyframes, player 0 s") << "keyframes" << false << qint64(0) << 64 << "null";
    QTest::newRow("keyframes, player 0.5 s") << "keyframes" << false << 500 * ms << 224 << "null";
    QTest::newRow("keyframes, player 1 s") << "keyframes" << false << kSecond << 384 << "null";
    QTest::newRow("keyframes, FFV1 frame 0") << "keyframes" << true << qint64(0) << 64 << "null";
    QTest::newRow("keyframes, FFV1 frame 12") << "keyframes" << true << 480 * ms << 218 << "null";
    QTest::newRow("keyframes, FFV1 frame 25") << "keyframes" << true << kSecond << 384 << "null";
    const QString fade = "format=yuva420p,fade=t=in:st=0.6:d=0.4:alpha=1";
    QTest::newRow("fade, player 0.4 s") << "fade" << false << 400 * ms << 64 << fade;
    QTest::newRow("fade, player 0.8 s") << "fade" << false << 800 * ms << 64 << fade;
    QTest::newRow("fade, player 1.2 s") << "fade" << false << 1200 * ms << 64 << fade;
    QTest::newRow("fade, FFV1 frame 18") << "fade" << true << 720 * ms << 64 << fade;
    QTest::newRow("fade, FFV1 frame 22") << "fade" << true << 880 * ms << 64 << fade;
}

void tst_CompositionFrames::animatedPictureMatchesGraph()
{
    QFETCH(QString, animation);
    QFETCH(bool, converted);
    QFETCH(qint64, time);
    QFETCH(int, x);
    QFETCH(QString, layer);
    TimelineFixture timeline(false, false);
    auto* delegate = new QTrackMediaDelegate;
    QMotionBlockChunk motion;
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    const QString ours = m_media.path(tag + ".yuv");
    {
        QTLPlayManager manager(timeline.widget());
        QMediaBlockChunk* block = nullptr;
        buildTimeline(timeline, *delegate, manager, animation, block, motion);
        if (QTest::currentTestFailed())
            return;
        auto player = static_cast<CodecPlayer>(manager.playObject());
        if (!converted) {
            Frames frames;
            Player_SetFrameCallback(player, &Frames::take, &frames);
            const QByteArray shown = shownAt(player, frames, time);
            Player_Stop(player);
            Player_SetFrameCallback(player, nullptr, nullptr);
            QVERIFY2(!shown.isEmpty(), "no picture of that time");
            QFile f(ours);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(shown);
        } else {
            // As an export does: the canvas on tracks of its own, the block's layer copied
            // into the output items, the layer-frame callback without a context.
            const QMediaFormatInfo format = manager.getMediaFormatInfo();
            CodecTrack video = Track_Create(1);
            QMediaFormatInfo::InitVideoTrack(video, format, 2 * kSecond);
            QMediaFormatInfo::seekVideoTrack(video, format, 0, 2 * kSecond, false);
            CodecOutputParams param = Param_Create();
            Param_SetVideoCodec(param, kPrivateIds + AV_CODEC_ID_FFV1);
            Param_SetAudioCodec(param, -1);
            Param_SetFrameRate(param, 25, 1);
            ParamWatermark_SetCount(param, 1);
            ParamWatermark_SelectIndex(param, 0);
            ParamWatermark_CopyFromLayer(param, static_cast<CodecWatermarkObject>(block->getWatermarkObject()));
            CodecConverter c = Converter_Create(-1);
            Converter_SetLayerFrameCallback(c, compositionLayerFrameCallback, nullptr);
            const QString file = m_media.path(tag + ".mkv");
            bool ok = Converter_OpenTracks(c, video, nullptr, nullptr, file.toUtf8().constData(), "matroska", param) == 1;
            ok = ok && Converter_Start(c) == 1 && waitFinished(c);
            Converter_Close(c);
            Converter_Release(c);
            Param_Release(param);
            Track_Release(video);
            QVERIFY(ok);
            QVERIFY(extractFrame(file, int(time / 40000), ours));
        }
        manager.removedMotion(&motion);
        block->getMotionController()->removeMotion(&motion);
    }
    delegate->release();
    const double psnr = psnrAgainstOverlay(ours, m_picture, layer, x, 96, int(time / 40000));
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

QTEST_MAIN(tst_CompositionFrames)
#include "tst_CompositionFrames.moc"
