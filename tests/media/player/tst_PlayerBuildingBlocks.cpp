// The pieces of the player views: the frame view's fit, the control bar's default end of play,
// the tick thread and the open thread, the latter on the codec library's recording double.
#include "DoubleLog.h"
#include "common/ThreadSignalSpy.h"
#include "media/player/QBasePlayControl.h"
#include "media/player/QBaseVideoWindow.h"
#include "media/player/QPlayerOpenThread.h"
#include "media/player/QTheadTimer.h"
#include "widgets/video/QRNVideoShowWidget.h"

#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <mutex>

namespace {

// A control bar with only the required slots.
class BareControl : public QBasePlayControl
{
public:
    // Every override is empty, so the base class's own playFinished is the only behaviour left to
    // test.
    void showPlayOrPause(bool) override {}
    void setPlayProSlider(double) override {}
    void setPlayLabelTime(qulonglong, qulonglong) override {}
    void setPlayVolumeSlider(uint) override {}
    void showFullScreen(bool) override {}
};

} // namespace

class tst_PlayerBuildingBlocks : public QObject
{
    Q_OBJECT
private slots:
    // Clears the double's scripts, hooks and log before each test.
    void init() { codrava_double::reset(); }
    void videoWindowFit_data();
    void videoWindowFit();
    void videoWindowParksSurface();
    void videoWindowPaintsBackground();
    void defaultPlayFinishedStops();
    void tickThread_data();
    void tickThread();
    void openThreadCalls_data();
    void openThreadCalls();
    void openThreadInterruptsOnlyItsOwnOpen();
};

void tst_PlayerBuildingBlocks::videoWindowFit_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QRect>("surface");
    QTest::addColumn<QSize>("stored");

    // The rectangle the view reports when it has no usable video size. The rows expect it for a
    // zero width and for a negative height, and the stored size then becomes 1 x 1.
    const QRect parked(2000, 430, 81, 21);
    // 1920 x 1080 fitted into 400 x 400 scales to 400 x 225. The spare 175 pixels split to an
    // offset of 87 at the top, and portrait mirrors this on x.
    QTest::newRow("landscape") << QSize(400, 400) << QSize(1920, 1080) << QRect(0, 87, 400, 225) << QSize(1920, 1080);
    QTest::newRow("portrait") << QSize(400, 400) << QSize(1080, 1920) << QRect(87, 0, 225, 400) << QSize(1080, 1920);
    QTest::newRow("same ratio") << QSize(320, 180) << QSize(1280, 720) << QRect(0, 0, 320, 180) << QSize(1280, 720);
    QTest::newRow("zero width") << QSize(400, 400) << QSize(0, 480) << parked << QSize(1, 1);
    QTest::newRow("negative height") << QSize(400, 400) << QSize(640, -1) << parked << QSize(1, 1);
}

void tst_PlayerBuildingBlocks::videoWindowFit()
{
    QFETCH(QSize, window);
    QFETCH(QSize, video);
    QFETCH(QRect, surface);
    QFETCH(QSize, stored);

    QBaseVideoWindow view;
    view.resize(window);
    // setVideoSize stores the size and refits the surface, so the rectangle can be read straight
    // after.
    view.setVideoSize(video.width(), video.height());
    QCOMPARE(view.getVideoViewRect(), surface);
    QCOMPARE(QSize(view.videoWidth(), view.videoHeight()), stored);
}

void tst_PlayerBuildingBlocks::videoWindowParksSurface()
{
    QBaseVideoWindow view;
    view.resize(400, 400);
    // With no size set, the view reports the rectangle for an unusable size. resetPlayView moves
    // it to a 1 x 1 rectangle at x 4000, and a new size brings it back fitted.
    QCOMPARE(view.getVideoViewRect(), QRect(2000, 430, 81, 21));
    view.setVideoSize(1920, 1080);
    view.resetPlayView();
    QCOMPARE(view.getVideoViewRect(), QRect(4000, 430, 1, 1));
    view.setVideoSize(1080, 1920);
    QCOMPARE(view.getVideoViewRect(), QRect(87, 0, 225, 400));
    QCOMPARE(view.resetOpenGl(), 1);
}

void tst_PlayerBuildingBlocks::videoWindowPaintsBackground()
{
    QBaseVideoWindow view;
    view.resize(100, 60);
    // The background is black until setBgColor. The grey is then checked at the bottom-right pixel
    // of the 100 x 60 view.
    const QImage black = view.grab().toImage();
    QCOMPARE(black.pixelColor(5, 5), QColor(0, 0, 0));
    view.setBgColor(QColor(26, 26, 26));
    const QImage grey = view.grab().toImage();
    QCOMPARE(grey.pixelColor(99, 59), QColor(26, 26, 26));
}

void tst_PlayerBuildingBlocks::defaultPlayFinishedStops()
{
    BareControl control;
    // When a subclass leaves playFinished alone, the end of play turns into exactly one emitStop.
    QSignalSpy stop(&control, &QBasePlayControl::emitStop);
    control.playFinished();
    QCOMPARE(stop.count(), 1);
}

void tst_PlayerBuildingBlocks::tickThread_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("interval");
    // A requested interval of zero or below becomes 1. Before any start the interval reads 20.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("-5") << -5 << 1;
    QTest::newRow("30") << 30 << 30;
}

void tst_PlayerBuildingBlocks::tickThread()
{
    QFETCH(int, requested);
    QFETCH(int, interval);

    QTheadTimer timer;
    QVERIFY(!timer.isActive());
    // Stopping a timer that never started still reports success.
    QVERIFY(timer.stopTimer()); // stopping a stopped thread returns at once
    QCOMPARE(timer.interval(), 20);

    // The ticks are emitted from the timer's own thread, so a thread-aware spy collects them.
    ThreadSignalSpy ticks(&timer, &QTheadTimer::emitTimerUpdata);
    QVERIFY(timer.startTimer(requested));
    QCOMPARE(timer.interval(), interval);
    QVERIFY(timer.isActive());
    QTRY_VERIFY(ticks.count() >= 3);

    QVERIFY(timer.stopTimer());
    QVERIFY(!timer.isActive());
    QVERIFY(timer.isFinished());
    // Pending ticks are delivered before the count is taken, so the processEvents below must not
    // add any.
    ticks.flush();
    const int after = ticks.count();
    QCoreApplication::processEvents();
    QCOMPARE(ticks.count(), after); // nothing comes after the loop ended

    // Started again, it ticks again.
    QVERIFY(timer.startTimer(requested));
    QTRY_VERIFY(ticks.count() > after);
}

void tst_PlayerBuildingBlocks::openThreadCalls_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<QString>("failing"); // the call that fails, or empty
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("opened");

    // A good open creates the stream, sets key 7, creates the player and opens it at 640 x 360,
    // then releases the stream while keeping the player.
    const QStringList good{"Stream_OpenFile(\"/media/clip.mp4\", 0)", "Stream_SetKeySelector(Stream#1, 7)",
                           "Player_Create(-1)", "Player_OpenStream(Player#1, Stream#1, 640, 360, 0, 0)",
                           "Stream_Release(Stream#1)"};
    // When Player_OpenStream fails, the player is released before the stream.
    const QStringList refused{good[0], good[1], good[2], good[3], "Object_Release(Player#1)", good[4]};
    // A missing file stops the sequence after Stream_OpenFile.
    const QStringList missing{good[0]};
    for (bool threaded : {false, true}) {
        const char* way = threaded ? "threaded" : "calling thread";
        QTest::addRow("%s, opened", way) << threaded << QString() << good << true;
        QTest::addRow("%s, player refuses", way) << threaded << QStringLiteral("Player_OpenStream") << refused << false;
        QTest::addRow("%s, missing file", way) << threaded << QStringLiteral("Stream_OpenFile") << missing << false;
    }
}

void tst_PlayerBuildingBlocks::openThreadCalls()
{
    QFETCH(bool, threaded);
    QFETCH(QString, failing);
    QFETCH(QStringList, calls);
    QFETCH(bool, opened);

    // Scripting the named call to return 0 makes that step fail.
    if (!failing.isEmpty())
        codrava_double::script(failing.toStdString(), {0});
    QPlayerOpenThread thread;
    CodecPlayer player = nullptr;
    if (threaded) {
        ThreadSignalSpy started(&thread, &QPlayerOpenThread::emitStartOpen);
        ThreadSignalSpy finished(&thread, &QPlayerOpenThread::emitFinishOpen);
        QVERIFY(thread.setPlayFileForKey("/media/clip.mp4", 7, 640, 360));
        // The threaded open reports its result only through emitFinishOpen, hence the wait of up
        // to 10 s.
        QVERIFY(finished.wait(10000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        player = thread.getPlayer();
    } else {
        player = thread.creatOpenPlayer("/media/clip.mp4", 7, 640, 360);
        QVERIFY(!thread.getPlayer()); // a direct open leaves the thread's player alone
    }
    // Both ways of opening must produce the same call sequence.
    QCOMPARE(callLog(), calls);
    QCOMPARE(player != nullptr, opened);
    if (opened)
        QCOMPARE(static_cast<void*>(player), codrava_double::handle("Player#1"));
}

void tst_PlayerBuildingBlocks::openThreadInterruptsOnlyItsOwnOpen()
{
    // The player's open is held until its object is interrupted, as a blocked read would be.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool interrupted = false;
    // Holds Player_OpenStream inside the double until Object_Interrupt runs. The 30 s cap keeps a
    // missing interrupt from hanging the test for good.
    codrava_double::onCall("Player_OpenStream", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return interrupted; });
    });
    codrava_double::onCall("Object_Interrupt", [&] {
        std::lock_guard<std::mutex> lock(mutex);
        interrupted = true;
        changed.notify_all();
    });
    codrava_double::script("Player_OpenStream", {0}); // an interrupted open fails

    auto* thread = new QPlayerOpenThread;
    ThreadSignalSpy finished(thread, &QPlayerOpenThread::emitFinishOpen);
    thread->setPlayFileForKey("/media/slow.ts", 0, 0, 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Deletes the thread only once the open is inside the hook, so the destructor meets an
        // open that is still running.
        QVERIFY(changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered; }));
    }
    delete thread;
    QVERIFY(interrupted);
    // The filter also takes in Codec_SetInterrupt, so any library-wide interrupt would show up.
    // Only the one interrupt on Player#1 is expected.
    QCOMPARE(callsOf({"Object_Interrupt", "Codec_SetInterrupt"}), QStringList{"Object_Interrupt(Player#1, 1)"});
    QVERIFY(callLog().contains("Object_Release(Player#1)"));
    // Clears the hooks because they capture this function's local mutex and flags.
    codrava_double::onCall("Player_OpenStream", {});
    codrava_double::onCall("Object_Interrupt", {});
}

QTEST_MAIN(tst_PlayerBuildingBlocks)
#include "tst_PlayerBuildingBlocks.moc"
