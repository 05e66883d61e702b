// The composition player view on the codec library: the canvas format record and its track
// helpers, the view's requests, and a file laid over the canvas shown at its time.
#include "codec/MediaFixture.h"
#include "media/player/QBasePlayControl.h"
#include "media/player/QMediaFormatInfo.h"
#include "media/player/QWatermarkPlayWidget.h"

#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Times here are in microseconds: kSecond is one second, and the 40000 steps seen below are a
// twenty-fifth of it.
constexpr qint64 kSecond = 1000000;

// Play control that keeps only the last progress-slider value, and every other override does
// nothing. Progress starts at -1, so a progress of 0 that the view set can be told apart from one
// it never set.
class ProgressControl : public QBasePlayControl
{
public:
    double progress = -1;
    void showPlayOrPause(bool) override {}
    void setPlayProSlider(double value) override { progress = value; }
    void setPlayLabelTime(qulonglong, qulonglong) override {}
    void setPlayVolumeSlider(uint) override {}
    void showFullScreen(bool) override {}
    void playFinished() override {}
};

// The last picture a composition handed out: planar YUV 4:2:0 planes, or BGRA rows.
struct Grab {
    QMutex mutex;
    qint64 time = -1;
    int format = -1;
    int width = 0, height = 0;
    QByteArray planes;

    // Frame callback given to Player_SetFrameCallback, with the Grab as its context. It copies
    // each row without the line-size padding, so planes ends up tightly packed. For format 30 that
    // is 4*width bytes per row. Otherwise it is a full-size first plane followed by two planes of
    // (width+1)/2 by (height+1)/2, for example 641 by 361 for a 1281 by 721 frame. The time is
    // stored only after the copy, under the same lock.
    static void take(void* context, void* frame)
    {
        auto* g = static_cast<Grab*>(context);
        auto* f = static_cast<CodecFrame>(frame);
        QMutexLocker lock(&g->mutex);
        g->format = MediaFrame_GetPixelFormat(f);
        g->width = MediaFrame_GetWidth(f);
        g->height = MediaFrame_GetHeight(f);
        g->planes.clear();
        if (g->format == 30) {
            for (int r = 0; r < g->height; ++r)
                g->planes.append(reinterpret_cast<const char*>(MediaFrame_GetPlaneData(f, 0)) + r * MediaFrame_GetLineSize(f, 0), 4 * g->width);
            g->time = MediaFrame_GetTime(f);
            return;
        }
        for (int p = 0; p < 3; ++p) {
            const int w = p ? (g->width + 1) / 2 : g->width, h = p ? (g->height + 1) / 2 : g->height;
            for (int r = 0; r < h; ++r)
                g->planes.append(reinterpret_cast<const char*>(MediaFrame_GetPlaneData(f, p)) + r * MediaFrame_GetLineSize(f, p), w);
        }
        g->time = MediaFrame_GetTime(f);
    }
};

} // namespace

class tst_QWatermarkPlayWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seeksAlignToFrames_data();
    void seeksAlignToFrames();
    void canvasReachesTheComposition_data();
    void canvasReachesTheComposition();
    void storesTheFormatItIsGiven();
    void requestWithoutLayersStillBuildsTheComposition();
    void seekCallbackAlwaysAnswersTwo();
    void showsTheFileAtItsTime();
    void seekCallbackReadsAFormatBeingChanged();

private:
    MediaFixture m_media;
};

void tst_QWatermarkPlayWidget::initTestCase()
{
    QVERIFY(m_media.isValid());
}

void tst_QWatermarkPlayWidget::seeksAlignToFrames_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<qint64>("alignedStart");
    QTest::addColumn<qint64>("videoEnd");
    QTest::addColumn<qint64>("audioEnd");
    // Start 1234567 drops to 1200000, the multiple of 40000 below it. The end 5000000 grows by one
    // step to 5040000 when extended and shrinks to 4960000 when not. In every row the audio end
    // sits one 40000 step past the video end, the empty range included.
    QTest::newRow("extended") << qint64(1234567) << qint64(5000000) << true << qint64(1200000) << qint64(5040000) << qint64(5080000);
    QTest::newRow("not extended") << qint64(1234567) << qint64(5000000) << false << qint64(1200000) << qint64(4960000) << qint64(5000000);
    QTest::newRow("empty") << qint64(0) << qint64(0) << false << qint64(0) << qint64(0) << qint64(40000);
}

void tst_QWatermarkPlayWidget::seeksAlignToFrames()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(bool, extend);
    QFETCH(qint64, alignedStart);
    QFETCH(qint64, videoEnd);
    QFETCH(qint64, audioEnd);
    const QMediaFormatInfo::AlignedTimes t = QMediaFormatInfo::alignedTimes(QMediaFormatInfo(), start, end, extend);
    QCOMPARE(t.start, alignedStart);
    QCOMPARE(t.videoEnd, videoEnd);
    QCOMPARE(t.audioEnd, audioEnd);

    // A composition over a track so filled lasts to the video end.
    CodecTrack video = Track_Create(1);
    QMediaFormatInfo info;
    info.mVwidth = 64;
    info.mVheight = 48;
    QMediaFormatInfo::InitVideoTrack(video, info, 1);
    QMediaFormatInfo::seekVideoTrack(video, info, start, end, extend);
    CodecPlayer p = Player_Create(-10241);
    QCOMPARE(Player_OpenTracks(p, video, nullptr, 0, 0, 0, 0, 0), 1);
    QCOMPARE(Player_GetDuration(p), videoEnd);
    Object_Release(p);
    Track_Release(video);
}

void tst_QWatermarkPlayWidget::canvasReachesTheComposition_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("drawn");
    // The odd 1281 by 721 size exercises the rounded-up chroma planes that Grab copies.
    QTest::newRow("YUV, odd size") << 0 << 1281 << 721 << true;
    QTest::newRow("YUV with alpha") << 35 << 320 << 240 << true;
    QTest::newRow("BGRA") << 30 << 320 << 240 << true;
    // Format 8 is refused: seekVideoTrack prints the debug line ignored below, and the opened
    // player reports a duration of 0.
    QTest::newRow("grey is not a canvas") << 8 << 320 << 240 << false;
}

// The background colour, in every canvas format, is what the composition shows.
void tst_QWatermarkPlayWidget::canvasReachesTheComposition()
{
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, drawn);
    QMediaFormatInfo info;
    info.mVframeFormat = format;
    info.mVwidth = width;
    info.mVheight = height;
    info.mBackColor = QColor(0x33, 0x66, 0x99);
    CodecTrack video = Track_Create(1);
    QMediaFormatInfo::InitVideoTrack(video, info, 1);
    if (!drawn)
        QTest::ignoreMessage(QtDebugMsg, "info.mVframeFormat is no support");
    QMediaFormatInfo::seekVideoTrack(video, info, 0, kSecond, true);
    CodecPlayer p = Player_Create(-10241);
    Grab grab;
    Player_SetFrameCallback(p, &Grab::take, &grab);
    Player_OpenTracks(p, video, nullptr, 0, 0, 0, 0, 0);
    if (!drawn) {
        QCOMPARE(Player_GetDuration(p), qint64(0));
    } else {
        QTRY_VERIFY(grab.time == 0);
        QMutexLocker lock(&grab.mutex);
        QCOMPARE(grab.width, width);
        QCOMPARE(grab.height, height);
        // The expected YUV values come from the library's own conversion of 0x336699 at full
        // alpha. Its second argument is picked by whether the height is at most 576.
        const CodecColor c = Color_FromRgba(0xFF336699u, height <= 576 ? 5 : 1, 0);
        // Index of the bottom-right pixel in the packed first plane, which is that plane's last
        // byte: for 1281 by 721 it is 720*1281+1280 = 923600.
        const int corner = (height - 1) * width + width - 1;
        // Formats 0 and 35 both come back as 0, so the alpha variant reaches the composition as
        // plain YUV.
        QCOMPARE(grab.format, format == 30 ? 30 : 0);
        if (format == 30) {
            // BGRA keeps blue, green and red in that byte order, so 0x99, 0x66 and 0x33 are
            // expected at offsets 0, 1 and 2, each within 3.
            const auto* px = reinterpret_cast<const uint8_t*>(grab.planes.constData()) + 4 * corner;
            QVERIFY(std::abs(px[0] - 0x99) <= 3 && std::abs(px[1] - 0x66) <= 3 && std::abs(px[2] - 0x33) <= 3);
        } else {
            QVERIFY(std::abs(uint8_t(grab.planes[corner]) - Color_GetY(c)) <= 1);
            // width*height is the first byte after the packed first plane, which is where the U
            // plane starts.
            QVERIFY(std::abs(uint8_t(grab.planes[width * height]) - Color_GetU(c)) <= 1);
        }
    }
    Object_Release(p);
    Track_Release(video);
}

void tst_QWatermarkPlayWidget::storesTheFormatItIsGiven()
{
    QWatermarkPlayWidget view;
    QMediaFormatInfo given;
    given.mVframeFormat = 35;
    given.mBackColor = QColor(10, 20, 30, 40);
    given.mVwidth = 1001;
    view.setMediaFormatInfo(given);
    // Format 35 is not kept as given but stored as 0, and the background alpha of 40 is stored as
    // 255; format 30 below is kept as it is.
    QCOMPARE(view.getMediaFormatInfo().mVframeFormat, 0);
    QCOMPARE(view.getMediaFormatInfo().mBackColor.alpha(), 255);
    given.mVframeFormat = 30;
    view.setMediaFormatInfo(given);
    QCOMPARE(view.getMediaFormatInfo().mVframeFormat, 30);
    view.setQualityDivisor(2);
    // The quality record divides the size by the divisor with integer division: 1001/2 gives 500,
    // and the default height halves to 360.
    QCOMPARE(view.getMediaFormatQualityInfo().mVwidth, 500);
    QCOMPARE(view.getMediaFormatQualityInfo().mVheight, 360);
    // A divisor of 0 is read back as 1, which restores the full width of 1001.
    view.setQualityDivisor(0);
    QCOMPARE(view.qualityDivisor(), 1);
    QCOMPARE(view.getMediaFormatQualityInfo().mVwidth, 1001);
}

// Neither layer asked for: the composition is built, its duration set and the position shown;
// a duration of 0 leaves the progress at 0 and the duration to the player view's rule.
void tst_QWatermarkPlayWidget::requestWithoutLayersStillBuildsTheComposition()
{
    QWatermarkPlayWidget view;
    ProgressControl control;
    // The control receives progress as a percentage: position 500000 over duration 2000000 gives
    // 25.0.
    view.setPlayControlWgt(&control);
    QMediaFormatInfo small;
    small.mVwidth = 64;
    small.mVheight = 48;
    view.setMediaFormatInfo(small);
    QBaseMediaWKParam request;
    request.position = 500000;
    request.duration = 2 * kSecond;
    view.setWkPlayFile(&request);
    QVERIFY(view.compositionPlayer());
    // The player object that the view exposes is the composition player itself.
    QVERIFY(view.getPlayObject() == view.compositionPlayer());
    QCOMPARE(view.playDuration(), 2 * kSecond);
    // The player's duration is one 40000 step longer than the requested 2 s. QTRY_COMPARE polls
    // until the player reports it.
    QTRY_COMPARE(Player_GetDuration(view.compositionPlayer()), 2 * kSecond + 40000);
    QCOMPARE(control.progress, 25.0);
    QVERIFY(view.getWatermarkObject() == nullptr);

    request.duration = 0;
    view.setWkPlayFile(&request);
    QCOMPARE(control.progress, 0.0);
    // With a duration of 0, the view's play duration is taken from the composition player instead
    // of the request.
    QCOMPARE(view.playDuration(), Player_GetDuration(view.compositionPlayer()));
    view.releasePlayer();
    // releasePlayer clears the player and both tracks.
    QVERIFY(!view.compositionPlayer() && !view.videoTrack() && !view.audioTrack());
}

void tst_QWatermarkPlayWidget::seekCallbackAlwaysAnswersTwo()
{
    // A null view, a view without tracks and a view whose tracks exist all get 2.
    QCOMPARE(QWatermarkPlayWidget::seekCallback(nullptr, 0), 2);
    QWatermarkPlayWidget view;
    QCOMPARE(QWatermarkPlayWidget::seekCallback(&view, kSecond), 2); // no tracks yet
    // reopenWkPlay creates both tracks without any request having been set.
    view.reopenWkPlay();
    QVERIFY(view.videoTrack() && view.audioTrack());
    QCOMPARE(QWatermarkPlayWidget::seekCallback(&view, kSecond), 2);
}

// A testsrc file laid over the canvas as layer 0 shows at 1 s what the engine decodes at 1 s,
// scaled to the canvas.
void tst_QWatermarkPlayWidget::showsTheFileAtItsTime()
{
    // The fixture's make is given ffmpeg arguments for a 3 s, 320 by 240, 25 fps test pattern
    // coded with FFV1. An empty path means the file was not made.
    const QString file = m_media.make("testsrc.mkv", {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=3", "-c:v", "ffv1"});
    QVERIFY(!file.isEmpty());
    QWatermarkPlayWidget view;
    QMediaFormatInfo format;
    format.mVwidth = 640;
    format.mVheight = 480;
    view.setMediaFormatInfo(format);
    QBaseMediaWKParam request;
    request.path = file;
    // With both layer flags set, the view creates a watermark object and an audio background
    // object, which are checked just below.
    request.asVideoLayer = true;
    request.asAudioLayer = true;
    request.position = kSecond;
    request.duration = 3 * kSecond;
    view.setWkPlayFile(&request);
    QVERIFY(view.getWatermarkObject() != nullptr);
    QVERIFY(view.getAudioBackgroundObject() != nullptr);
    Grab grab;
    Player_SetFrameCallback(view.compositionPlayer(), &Grab::take, &grab);
    // RefreshFrame asks for the current picture. QTRY waits until that picture carries the
    // requested position, kSecond.
    Player_RefreshFrame(view.compositionPlayer());
    QTRY_VERIFY(grab.time == kSecond);
    const QString ours = m_media.path("ours.yuv");
    {
        QMutexLocker lock(&grab.mutex);
        QFile f(ours);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The planes are packed without padding, so the written file is valid raw yuv420p at 640
        // by 480.
        f.write(grab.planes);
    }
    view.releasePlayer();
    QProcess ff;
    // ffmpeg decodes the file from 1 s, scales it bicubically to 640 by 480 and compares one frame
    // with the grab by PSNR. The pass mark is an average of at least 35 dB, or inf for identical
    // frames.
    ff.start("ffmpeg", {"-hide_banner", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "640x480", "-i", ours, "-ss", "1", "-i", file,
                        "-filter_complex", "[1:v]scale=640:480:flags=bicubic,format=yuv420p[ref];[0:v][ref]psnr", "-frames:v", "1",
                        "-f", "null", "-"});
    QVERIFY(ff.waitForFinished(30000) && ff.exitCode() == 0);
    const QString log = QString::fromUtf8(ff.readAllStandardError());
    // The average is parsed from ffmpeg's stderr, and that whole log is printed if either check
    // fails.
    const QRegularExpressionMatch m = QRegularExpression("average:(\\S+)").match(log);
    QVERIFY2(m.hasMatch(), qPrintable(log));
    QVERIFY2(m.captured(1) == "inf" || m.captured(1).toDouble() >= 35, qPrintable(log));
}

// The library's thread refills the canvas while the interface thread changes the format and
// the request: the callback works on a copy taken under the lock.
void tst_QWatermarkPlayWidget::seekCallbackReadsAFormatBeingChanged()
{
    QWatermarkPlayWidget view;
    view.reopenWkPlay();
    std::atomic<bool> done{false};
    // Plays the library's thread: it calls the seek callback with a time of 40000 until the loop
    // below has finished.
    std::thread library([&] {
        while (!done)
            QWatermarkPlayWidget::seekCallback(&view, 40000);
    });
    for (int i = 0; i < 200; ++i) {
        QMediaFormatInfo f;
        // Sizes stay even and cycle through 64 to 76 by 48 to 56, so each pass changes the format
        // the callback reads.
        f.mVwidth = 64 + 2 * (i % 7);
        f.mVheight = 48 + 2 * (i % 5);
        view.setMediaFormatInfo(f);
        QBaseMediaWKParam request;
        request.duration = kSecond + i;
        view.setWkPlayFile(&request);
    }
    done = true;
    library.join();
    // The last request, at i = 199, leaves the composition duration at kSecond + 199.
    QCOMPARE(view.compositionDuration(), kSecond + 199);
}

QTEST_MAIN(tst_QWatermarkPlayWidget)
#include "tst_QWatermarkPlayWidget.moc"
