// A paused frame of a real clip, as the player view's OpenGL surface shows it, against the
// same frame extracted by ffmpeg. Needs an OpenGL context: run on a virtual X server with
// software OpenGL; elsewhere it reports itself skipped.
#include "codec/MediaFixture.h"
#include "common/PicturePsnr.h"
#include "common/ThreadSignalSpy.h"
#include "media/player/QBasePlayWidget.h"
#include "media/player/QBaseVideoWindow.h"
#include "widgets/video/QRNVideoShowWidget.h"

#include <QOpenGLContext>
#include <QProcess>
#include <QtTest>

namespace {

bool isBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (qGray(image.pixel(x, y)) > 16)
                return false;
    return true;
}

} // namespace

class tst_PlayerVideoFrame : public QObject
{
    Q_OBJECT
private slots:
    void pausedFrameMatchesTheDecoder();
};

void tst_PlayerVideoFrame::pausedFrameMatchesTheDecoder()
{
    MediaFixture files;
    QVERIFY(files.isValid());
    const QString clip = files.make("testsrc.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3",
                                                    "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    QVERIFY(!clip.isEmpty());
    const QString reference = files.path("reference.png");
    QProcess ffmpeg;
    // The surface interpolates the half-size chroma planes; so does the reference (ffmpeg's
    // default for this conversion repeats chroma samples, which at the pattern's saturated
    // edges alone costs some 10 dB).
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-ss", "1", "-i", clip, "-frames:v", "1",
                            "-sws_flags", "bicubic+full_chroma_int+accurate_rnd", reference});
    QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);

    QBasePlayWidget view(nullptr, false);
    view.setPlayWgtMargin(QMargins());
    view.resize(320, 240);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        QSKIP("the window is never shown on this platform");
    QRNVideoShowWidget* surface = view.VideoPreviewWgt()->surface();
    surface->grabFramebuffer(); // initialises the context when the platform has one
    if (!surface->context() || !surface->context()->isValid())
        QSKIP(qPrintable("no OpenGL context on platform " + QGuiApplication::platformName()));

    QVERIFY(view.setPlayFile(clip, 0, 0, nullptr));
    QCOMPARE(view.VideoPreviewWgt()->getVideoViewRect(), QRect(0, 0, 320, 240));
    QVERIFY(view.seekPlayerTime(1000000));
    // The seek has returned: every frame handed to the surface from now on is the one at 1 s,
    // but frames from before it may still wait in the surface's queue. Each frame queues one
    // draw, in order; a call queued after the draw of the first new frame runs once the
    // surface has taken that frame. The player's thread hands the frames over.
    ThreadSignalSpy queued(surface, &QRNVideoShowWidget::emitDrawYUVImageData);
    QTRY_VERIFY_WITH_TIMEOUT(queued.count() >= 1, 30000);
    bool taken = false;
    QMetaObject::invokeMethod(surface, [&taken] { taken = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(taken, 30000);
    const QImage shown = surface->grabFramebuffer();
    QVERIFY(!isBlack(shown));
    const QString grabbed = files.path("grabbed.png");
    QVERIFY(shown.convertToFormat(QImage::Format_RGB888).save(grabbed));
    const double db = picturePsnr(grabbed, reference);
    QVERIFY2(db > 30, qPrintable(QString("PSNR %1 dB").arg(db)));
}

QTEST_MAIN(tst_PlayerVideoFrame)
#include "tst_PlayerVideoFrame.moc"
