#include "media/player/QBaseVideoWindow.h"
#include "media/records/QVEMediaSettingSubject.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/preview/QRNBaseCropBorderFrame.h"
#include "workbench/preview/QRNBaseCropController.h"
#include "workbench/preview/QVEPlayerManager.h"
#include "workbench/preview/QXBVEPlayerOpenThread.h"
#include "workbench/preview/QXBVEPlayerWgt.h"
#include "media/analysis/QXBSrcVideoInfo.h"

#include "codec/MediaFixture.h"
#include "common/PicturePsnr.h"
#include "widgets/video/QRNVideoShowWidget.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/records/QBaseVEMediaInfo.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Counts the resets a manager asks of it.
class CountingSetting : public QBaseVEMediaSetting
{
public:
    void resetCompSetting() override { ++resets; }
    void resetAudioBgPlayObject() override { ++audioResets; }
    int resets = 0;
    int audioResets = 0;
};

// A setting whose source is a disc.
class DiscSetting : public QBaseVEMediaSetting
{
public:
    bool getSourceVideoFormat(QXBSrcVideoInfo &source) override
    {
        source.m_isDisc = true;
        return true;
    }
};

// A setting of the clip's first program with the crop (0.25, 0.25, 0.5, 0.5) in `fitMode`.
bool loadCroppedClip(QBaseVEMediaSetting &setting, const QString &clip, int fitMode)
{
    QVEBaseMediaAnalyzer analyzer(clip, nullptr);
    QXBSrcVideoInfo source;
    QBaseVEMediaInfo info;
    if (!analyzer.getSrcVideoInfo(source, 0) || !analyzer.getVEMediaInfo(info, 0))
        return false;
    if (!setting.setSourceVideoFormat(source) || !setting.setVideoMediaInfo(info, true))
        return false;
    info.m_cropInfo.m_cropLeft = info.m_cropInfo.m_cropTop = 0.25;
    info.m_cropInfo.m_cropWidth = info.m_cropInfo.m_cropHeight = 0.5;
    info.m_cropInfo.m_fitMode = fitMode;
    return setting.setVideoMediaInfo(info, false);
}

// Drives the crop frame with the mouse as a user does: hover, press, move, release.
void dragOnFrame(QRNBaseCropBorderFrame *frame, const QPoint &from, const QPoint &to)
{
    auto send = [frame](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(frame->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(frame, &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

class tst_QVEPlayerManager : public QObject
{
    Q_OBJECT

private slots:
    void openSizeIsCappedAt1024Wide_data()
    {
        QTest::addColumn<QSize>("media");
        QTest::addColumn<QSize>("opened");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(1024, 576);
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(1024, 768);
        QTest::newRow("1025 x 100") << QSize(1025, 100) << QSize(1024, 99);
    }

    void openSizeIsCappedAt1024Wide()
    {
        QFETCH(QSize, media);
        QFETCH(QSize, opened);
        QCOMPARE(QXBVEPlayerWgt::openSizeFor(media), opened);
    }

    void settingAndControllerReplacement()
    {
        QVEPlayerManager manager;
        CountingSetting first, second;
        manager.setMediaSettingInfo(&first);
        QCOMPARE(first.resets, 1);
        manager.setMediaSettingInfo(&first);
        QCOMPARE(first.resets, 1);
        QCOMPARE(first.audioResets, 1);
        manager.setMediaSettingInfo(&second);
        QCOMPARE(first.resets, 2);
        QCOMPARE(second.resets, 1);
        // The subject hears of the setting only when an open has finished.
        QCOMPARE(manager.settingObserverSubject()->getMediaSetting(), nullptr);

        QRNBaseCropController *controller = manager.getCropController();
        QVERIFY(controller);
        manager.setCropController(nullptr);
        QCOMPARE(manager.getCropController(), controller);
        QPointer<QRNBaseCropController> old(controller);
        auto *replacement = new QRNBaseCropController;
        manager.setCropController(replacement);
        QCOMPARE(manager.getCropController(), replacement);
        QCOMPARE(replacement->settingSubject(), manager.settingObserverSubject());
        QVERIFY(old.isNull());
        QCOMPARE(manager.getVideoSize(), QSize(0, 0));
        QCOMPARE(manager.getAspectRatio(), QSize(0, 0));
    }

    void discOpensNothingAndPlainPlayersAreMade()
    {
        QXBVEPlayerOpenThread thread;
        DiscSetting disc;
        thread.setMediaInfoSetting(&disc);
        QCOMPARE(thread.creatOpenPlayer("/media/disc", 0, 720, 480), nullptr);
        QCOMPARE(thread.getVideoSize(), QSize(0, 0));
        thread.setMediaInfoSetting(nullptr);
        CodecPlayer player = thread.creatInitPlayer();
        QVERIFY(player);
        Object_Release(player);
    }

    void realClipOpensWithItsCropFrame()
    {
        MediaFixture files;
        const QString clip = files.make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=2",
                                                     "-c:v", "mpeg4", "-q:v", "2"});
        if (clip.isEmpty())
            QSKIP("ffmpeg is not installed");
        QBaseVEMediaSetting setting;
        QVERIFY(loadCroppedClip(setting, clip, 0));

        QXBVEPlayerWgt widget;
        widget.resize(1300, 400);
        widget.show();
        QVEPlayerManager manager;
        manager.setPlayerWgtProxy(&widget);
        QSignalSpy opened(&widget, &QXBVEPlayerWgt::emitOpenFinishSet);
        manager.setMediaSettingInfo(&setting);
        QVERIFY(opened.count() == 1 || opened.wait(20000));
        QVERIFY(manager.player());
        QCOMPARE(manager.getVideoSize(), QSize(640, 360));

        // The dashed frame lies on the crop's pixels of the source view's picture.
        QRNBaseCropBorderFrame *frame = widget.cropBorderFrame();
        const QRect v = frame->getVideoFrame();
        QVERIFY(v.width() > 0 && v.height() > 0);
        const QRect d = frame->getDashedFrame();
        QCOMPARE(d.left(), int(0.25 * v.width() + v.left() + 0.5));
        QCOMPARE(d.top(), int(0.25 * v.height() + v.top() + 0.5));
        QCOMPARE(d.width(), int(v.width() * 0.5 + 0.5));
        QCOMPARE(d.height(), int(v.height() * 0.5 + 0.5));

        // Dragging the left edge to the picture's left end widens the crop in the setting.
        const QPoint edge(d.left(), d.center().y());
        QMouseEvent hover(QEvent::MouseMove, QPointF(edge), QPointF(frame->mapToGlobal(edge)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &hover);
        QCOMPARE(int(manager.getCropController()->cursorState()), 1);
        dragOnFrame(frame, edge, QPoint(v.left() - 30, edge.y()));
        const QVECropInfo crop = setting.videoMediaInfo(false)->m_cropInfo;
        QCOMPARE(crop.m_cropLeft, 0.0);
        QCOMPARE(crop.m_cropWidth, double(d.right() - v.left() + 1) / v.width());
        QCOMPARE(frame->getDashedFrame().left(), v.left());
    }

    // The preview view's next frame after a drag of the crop frame's left edge to the picture's
    // left end shows the new crop, as ffmpeg crops the same frame. In the stretching fit mode the
    // crop fills the view whatever its shape. Needs OpenGL: a virtual X server with software
    // OpenGL; elsewhere it reports itself skipped.
    void previewShowsTheDraggedCrop()
    {
        MediaFixture files;
        const QString clip = files.make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=3",
                                                     "-c:v", "libx264", "-pix_fmt", "yuv420p"});
        if (clip.isEmpty())
            QSKIP("ffmpeg is not installed");
        if (QStandardPaths::findExecutable("compare").isEmpty())
            QSKIP("ImageMagick's compare is not installed");
        // The surface interpolates the half-size chroma planes; so does the reference.
        const QString whole = files.path("whole.png");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-ss", "1", "-i", clip, "-frames:v", "1",
                                "-sws_flags", "bicubic+full_chroma_int+accurate_rnd", whole});
        QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        QBaseVEMediaSetting setting;
        QVERIFY(loadCroppedClip(setting, clip, 1));

        QXBVEPlayerWgt widget;
        widget.resize(1300, 400);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            QSKIP("the window is never shown on this platform");
        QRNVideoShowWidget *surface = widget.VideoPreviewWgt()->surface();
        surface->grabFramebuffer(); // initialises the context when the platform has one
        if (!surface->context() || !surface->context()->isValid())
            QSKIP(qPrintable("no OpenGL context on platform " + QGuiApplication::platformName()));
        QVEPlayerManager manager;
        manager.setPlayerWgtProxy(&widget);
        QSignalSpy opened(&widget, &QXBVEPlayerWgt::emitOpenFinishSet);
        manager.setMediaSettingInfo(&setting);
        QVERIFY(opened.count() == 1 || opened.wait(20000));
        QVERIFY(widget.seekPlayerTime(1000000));

        // What the view shows once two frames came after the last change, against ffmpeg's crop
        // of the frame at 1 s (the player's rounding: even offsets) stretched to the view.
        const auto shownAgainstCrop = [&](const QString &name) {
            QSignalSpy queued(surface, &QRNVideoShowWidget::emitDrawYUVImageData);
            if (!QTest::qWaitFor([&] { return queued.count() >= 2; }, 10000))
                return -2.0;
            const QImage shown = surface->grabFramebuffer();
            const QString grabbed = files.path(name + "-shown.png");
            shown.convertToFormat(QImage::Format_RGB888).save(grabbed);
            const QVECropInfo crop = setting.videoMediaInfo(false)->m_cropInfo;
            const int x = int(std::lround(crop.m_cropLeft * 640)) & ~1;
            const int y = int(std::lround(crop.m_cropTop * 360)) & ~1;
            const int w = qMin(640 - x, int(std::lround(crop.m_cropWidth * 640)));
            const int h = qMin(360 - y, int(std::lround(crop.m_cropHeight * 360)));
            const QString expected = files.path(name + "-expected.png");
            QProcess scale;
            scale.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i", whole, "-vf",
                                   QString("crop=%1:%2:%3:%4,scale=%5:%6").arg(w).arg(h).arg(x).arg(y)
                                       .arg(shown.width()).arg(shown.height()),
                                   "-sws_flags", "bicubic", expected});
            if (!scale.waitForFinished(60000) || scale.exitCode() != 0)
                return -3.0;
            return picturePsnr(grabbed, expected);
        };
        const double before = shownAgainstCrop("before");
        QVERIFY2(before >= 30, qPrintable(QString("before the drag: PSNR %1 dB").arg(before)));

        QRNBaseCropBorderFrame *frame = widget.cropBorderFrame();
        const QRect v = frame->getVideoFrame();
        const QRect d = frame->getDashedFrame();
        dragOnFrame(frame, QPoint(d.left(), d.center().y()), QPoint(v.left(), d.center().y()));
        QCOMPARE(setting.videoMediaInfo(false)->m_cropInfo.m_cropLeft, 0.0);
        const double after = shownAgainstCrop("after");
        QVERIFY2(after >= 30, qPrintable(QString("after the drag: PSNR %1 dB").arg(after)));
    }

    void widgetLaysTheOverlaysOverItsViews()
    {
        QXBVEPlayerWgt widget;
        widget.resize(900, 400);
        widget.show();
        QVERIFY(widget.getVideoOriginalWgt());
        QVERIFY(widget.cropBorderFrame());
        QVERIFY(widget.GestureEditWindow());
        QVERIFY(widget.cropBorderFrame()->isVisible());

        widget.setOriginalResolutionRatio(QSize(640, 360));
        QBaseVideoWindow *original = widget.getVideoOriginalWgt();
        QCOMPARE(widget.cropBorderFrame()->getVideoFrame(), original->getVideoViewRect());
        QCOMPARE(widget.cropBorderFrame()->pos(), original->geometry().topLeft());
        QCOMPARE(widget.cropBorderFrame()->size(), original->size());
        if (QBaseVideoWindow *preview = widget.VideoPreviewWgt())
            QCOMPARE(widget.GestureEditWindow()->geometry(), preview->geometry());

        widget.setCropBorderFrameHide(true);
        QVERIFY(!widget.cropBorderFrame()->isVisible());
        widget.setCropBorderFrameHide(false);
        QVERIFY(widget.cropBorderFrame()->isVisible());

        // The manager hands the widget's frame to its crop controller.
        QVEPlayerManager manager;
        manager.setPlayerWgtProxy(&widget);
        QSignalSpy opened(&widget, &QXBVEPlayerWgt::emitOpenFinishSet);
        widget.cropBorderFrame()->setVideoFrame(QRect(0, 0, 400, 200));
        QCOMPARE(manager.settingObserverSubject()->getFrameVideoFrame(), QSize(400, 200));
    }
};

QTEST_MAIN(tst_QVEPlayerManager)
#include "tst_QVEPlayerManager.moc"
