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
