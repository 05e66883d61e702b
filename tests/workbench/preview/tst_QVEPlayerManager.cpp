/*
 * Tests the player manager, its open thread and the preview widget together. The manager takes a
 * media setting, resets it, opens a player through the widget and passes the widget's crop border
 * frame to its crop controller. Two small settings count resets and fake a disc source. Opens are
 * awaited through the widget's open-finished signal, since the manager's subject gets the setting
 * and the video size only after an open.
 */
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

#include "CroppedClip.h"
#include "codec/MediaFixture.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/records/QBaseVEMediaInfo.h"

#include <QMouseEvent>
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
        // Only the disc flag is set; the rest of the source info stays as the caller passed it.
        source.m_isDisc = true;
        return true;
    }
};

} // namespace

class tst_QVEPlayerManager : public QObject
{
    Q_OBJECT

private slots:
    void openSizeIsCappedAt1024Wide_data()
    {
        QTest::addColumn<QSize>("media");
        QTest::addColumn<QSize>("opened");
        // The width is capped at 1024 and the height scaled by the same factor: 1080 × 1024 / 1920
        // = 576, while 100 × 1024 / 1025 ≈ 99.9 is truncated to 99.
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
        // Passing the same setting again resets nothing. A new setting resets both the old setting
        // and the new one.
        manager.setMediaSettingInfo(&first);
        QCOMPARE(first.resets, 1);
        // Across both calls with the first setting, its audio reset is counted once.
        QCOMPARE(first.audioResets, 1);
        manager.setMediaSettingInfo(&second);
        QCOMPARE(first.resets, 2);
        QCOMPARE(second.resets, 1);
        // The subject hears of the setting only when an open has finished.
        QCOMPARE(manager.settingObserverSubject()->getMediaSetting(), nullptr);

        QRNBaseCropController *controller = manager.getCropController();
        QVERIFY(controller);
        // A null controller is ignored and the current one kept.
        manager.setCropController(nullptr);
        QCOMPARE(manager.getCropController(), controller);
        QPointer<QRNBaseCropController> old(controller);
        auto *replacement = new QRNBaseCropController;
        // The replacement is given the manager's subject, and the old controller is deleted, which
        // the QPointer shows by going null.
        manager.setCropController(replacement);
        QCOMPARE(manager.getCropController(), replacement);
        QCOMPARE(replacement->settingSubject(), manager.settingObserverSubject());
        QVERIFY(old.isNull());
        // With no open finished, the video size and aspect ratio are both 0 by 0.
        QCOMPARE(manager.getVideoSize(), QSize(0, 0));
        QCOMPARE(manager.getAspectRatio(), QSize(0, 0));
    }

    void discOpensNothingAndPlainPlayersAreMade()
    {
        QXBVEPlayerOpenThread thread;
        DiscSetting disc;
        thread.setMediaInfoSetting(&disc);
        // With a disc source no player is opened and the video size stays empty; without any
        // setting a bare player is still made, which the test must release.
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
        // The open may finish inside setMediaSettingInfo, so a signal already caught counts before
        // waiting up to 20 seconds.
        QVERIFY(opened.count() == 1 || opened.wait(20000));
        QVERIFY(manager.player());
        QCOMPARE(manager.getVideoSize(), QSize(640, 360));

        // The dashed frame lies on the crop's pixels of the source view's picture.
        QRNBaseCropBorderFrame *frame = widget.cropBorderFrame();
        const QRect v = frame->getVideoFrame();
        QVERIFY(v.width() > 0 && v.height() > 0);
        const QRect d = frame->getDashedFrame();
        // Each value is rounded half up from the picture's pixels; e.g. a 600-wide picture at left
        // 10 gives 0.25 × 600 + 10 + 0.5 = 160.5, truncated to 160.
        QCOMPARE(d.left(), int(0.25 * v.width() + v.left() + 0.5));
        QCOMPARE(d.top(), int(0.25 * v.height() + v.top() + 0.5));
        QCOMPARE(d.width(), int(v.width() * 0.5 + 0.5));
        QCOMPARE(d.height(), int(v.height() * 0.5 + 0.5));

        // Dragging the left edge to the picture's left end widens the crop in the setting.
        const QPoint edge(d.left(), d.center().y());
        QMouseEvent hover(QEvent::MouseMove, QPointF(edge), QPointF(frame->mapToGlobal(edge)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &hover);
        // State 1 is the left edge, as in the controller's hover tests.
        QCOMPARE(int(manager.getCropController()->cursorState()), 1);
        // The drag ends 30 pixels left of the picture, and the frame stops at the picture's left
        // end. The crop's left becomes 0 and its width runs to the unchanged right side.
        dragOnFrame(frame, edge, QPoint(v.left() - 30, edge.y()));
        const QVECropInfo crop = setting.videoMediaInfo(false)->m_cropInfo;
        QCOMPARE(crop.m_cropLeft, 0.0);
        QCOMPARE(crop.m_cropWidth, double(d.right() - v.left() + 1) / v.width());
        QCOMPARE(frame->getDashedFrame().left(), v.left());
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
        // The crop overlay covers the original view and takes its picture rectangle; the gesture
        // window covers the preview view when there is one.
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
        // After the manager takes the widget, a change to the frame's picture rectangle reaches
        // the manager's subject as a 400 by 200 size.
        widget.cropBorderFrame()->setVideoFrame(QRect(0, 0, 400, 200));
        QCOMPARE(manager.settingObserverSubject()->getFrameVideoFrame(), QSize(400, 200));
    }
};

QTEST_MAIN(tst_QVEPlayerManager)
#include "tst_QVEPlayerManager.moc"
