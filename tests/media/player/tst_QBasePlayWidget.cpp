// The player view on the codec library's recording double: opens, play state, section play,
// ends, progress, volumes, ticks, frames, layout and snapshots, call by call.
#include "CodravaDoubleState.h"
#include "DoubleLog.h"
#include "LevelBlock.h"
#include "media/player/QBaseAudioDataWidget.h"
#include "media/player/QBasePlayControl.h"
#include "media/player/QBasePlayWidget.h"
#include "media/player/QBaseVideoWindow.h"
#include "media/player/QPlayerOpenThread.h"
#include "media/player/QTheadTimer.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Lets QSignalSpy record the raw block pointer that emitAudioData carries; initTestCase registers
// the type at run time.
Q_DECLARE_METATYPE(unsigned char*)

namespace {

// A control bar that notes what the view shows on it.
class NoteControl : public QBasePlayControl
{
public:
    // Each override appends what the view shows, in call order, so tests can compare the full
    // sequence or its last entry.
    QList<bool> playing;
    QList<double> progress;
    QList<QPair<qulonglong, qulonglong>> times;
    QList<uint> volumes;
    QList<bool> frameButtons;
    int openStarts = 0;
    int openFinishes = 0;

    void showPlayOrPause(bool on) override { playing << on; }
    void setPlayProSlider(double percent) override { progress << percent; }
    void setPlayLabelTime(qulonglong time, qulonglong duration) override { times << qMakePair(time, duration); }
    void setPlayVolumeSlider(uint volume) override { volumes << volume; }
    void showFullScreen(bool) override {}
    void setFrameBtnEnable(bool on) override { frameButtons << on; }
    void setPlayerOpenStart() override { ++openStarts; }
    void setPlayerOpenFinish() override { ++openFinishes; }
};

// The view with its protected state in reach.
class View : public QBasePlayWidget
{
public:
    // The body runs after the control member is constructed, so the view is handed a live control
    // bar.
    explicit View(bool finishNotice = false)
        : QBasePlayWidget(nullptr, finishNotice)
    {
        setPlayControlWgt(&control);
    }
    // These accessors expose the protected play tick, level tick and rewind flag that the tests
    // check after each action.
    bool playTimerOn() const { return m_playTimer.isActive(); }
    bool levelTimerOn() const { return m_levelTimer.isActive(); }
    bool rewindFlag() const { return m_rewind; }
    NoteControl control;
};

// The double labels the first player handle it creates Player#1, which is what a successful open
// should leave in the view.
void* player1()
{
    return codrava_double::handle("Player#1");
}

// Filters the double's log to player and object calls, dropping stream and frame calls, so the
// expected lists stay short.
QStringList playerCalls()
{
    return callsOf({"Player_", "Object_"});
}

} // namespace

class tst_QBasePlayWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<unsigned char*>(); }
    // Resetting before every test clears the call log, scripted results and defaults, so nothing
    // carries over between tests.
    void init() { codrava_double::reset(); }
    void withoutPlayer();
    void playPosChange_data();
    void playPosChange();
    void synchronousOpen();
    void missingFile();
    void asynchronousOpen();
    void unknownProgram();
    void adoptPlayer();
    void playPauseStop();
    void sectionPlay();
    void endOfPlay_data();
    void endOfPlay();
    void progressSeeks();
    void volumes_data();
    void volumes();
    void levelTick();
    void idleTickRefreshes();
    void frames_data();
    void frames();
    void layout();
    void audioOnlyShowsLevels_data();
    void audioOnlyShowsLevels();
    void snapshotSize_data();
    void snapshotSize();
    void snapshotFiles();
};

void tst_QBasePlayWidget::withoutPlayer()
{
    View view;
    // With no player the duration reads as 1, the divisor the first playPosChange row relies on.
    QCOMPARE(view.playDuration(), 1);
    QCOMPARE(view.getPlayerCurrentTime(), 0);
    QVERIFY(!view.isPlaying());
    QVERIFY(!view.seekPlayerTime(5));
    QVERIFY(!view.getPlayObject());
    QVERIFY(!view.isHaveVideoAudio(true));

    // With the level widget shown, play starts both ticks even though no player exists.
    view.AudioDataWidget()->show();
    view.OnPlay();
    QCOMPARE(view.control.playing, QList<bool>{true});
    QVERIFY(view.playTimerOn());
    QVERIFY(view.levelTimerOn());
    view.playUpdataTimer();
    view.updataAudioDataTime();
    view.OnStop();
    QVERIFY(view.playTimerOn()); // a stop without a player only switches the bar
    QCOMPARE(view.control.playing, (QList<bool>{true, false}));
    // None of these calls may reach the codec library without a player.
    QVERIFY(codrava_double::calls().empty());
}

void tst_QBasePlayWidget::playPosChange_data()
{
    QTest::addColumn<qlonglong>("position");
    QTest::addColumn<qlonglong>("duration");
    QTest::addColumn<double>("percent");
    // With no duration the divisor is 1: 5000000 / 1 × 100 = 500000000 percent.
    QTest::newRow("no duration counts as 1") << 5000000LL << 0LL << 500000000.0;
    QTest::newRow("half") << 5000000LL << 10000000LL << 50.0;
    QTest::newRow("start") << 0LL << 10000000LL << 0.0;
}

void tst_QBasePlayWidget::playPosChange()
{
    QFETCH(qlonglong, position);
    QFETCH(qlonglong, duration);
    QFETCH(double, percent);
    View view;
    view.playPosChange(position, duration);
    QCOMPARE(view.control.progress, QList<double>{percent});
}

void tst_QBasePlayWidget::synchronousOpen()
{
    // Defaults answer every later call, so the open reads an 8 s duration and sees audio without
    // scripting each query.
    codrava_double::setDefault("Player_GetDuration", 8000000);
    codrava_double::setDefault("Player_HasAudio", 1);
    View view;
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    QCOMPARE(view.getPlayObject(), player1());
    // The open creates the player, opens the stream, hooks both frame callbacks, refreshes, sets
    // the timing, sets volume 100 between the two LockParams calls, then reads the sizes, duration
    // and streams.
    QCOMPARE(playerCalls(),
             (QStringList{"Player_Create(-1)", "Player_OpenStream(Player#1, Stream#1, 0, 0, 0, 0)",
                          "Player_SetFrameCallback(Player#1, ptr, ptr)",
                          "Player_SetOriginalFrameCallback(Player#1, ptr, ptr)", "Player_RefreshFrame(Player#1)",
                          "Player_SetTiming(Player#1, 50000)", "Player_LockParams(Player#1, 1)",
                          "Player_SetVolume(Player#1, 100)", "Player_LockParams(Player#1, 0)",
                          "Player_GetVideoWidth(Player#1)", "Player_GetVideoHeight(Player#1)",
                          "Player_GetDisplayWidth(Player#1)", "Player_GetDisplayHeight(Player#1)",
                          "Player_GetDuration(Player#1)", "Player_HasVideo(Player#1)", "Player_HasAudio(Player#1)"}));
    QCOMPARE(view.control.volumes, QList<uint>{100});
    QCOMPARE(view.control.times, (QList<QPair<qulonglong, qulonglong>>{{0, 8000000}}));
    QCOMPARE(view.control.frameButtons, QList<bool>{true});
    QVERIFY(view.isActiveUpdata()); // the idle tick runs while stopped

    // Another open stops and drops the first player.
    codrava_double::reset();
    QVERIFY(view.setPlayFile("/media/other.mp3", 0, 0, nullptr));
    const QStringList calls = playerCalls();
    QCOMPARE(calls.mid(0, 3),
             (QStringList{"Player_Stop(ptr)", "Player_GetDuration(ptr)", "Object_Release(ptr)"}));
}

void tst_QBasePlayWidget::missingFile()
{
    // The first stream open is scripted to fail, so the view never creates a player and logs no
    // player call.
    codrava_double::script("Stream_OpenFile", {0});
    View view;
    QVERIFY(!view.setPlayFile("/media/gone.mp3", 0, 0, nullptr));
    QVERIFY(!view.getPlayObject());
    QCOMPARE(playerCalls(), QStringList{});
}

void tst_QBasePlayWidget::asynchronousOpen()
{
    // Both a failed and a successful asynchronous open return true at once and report start and
    // finish exactly once through signals and the control bar.
    for (bool fails : {true, false}) {
        codrava_double::reset();
        if (fails)
            codrava_double::script("Stream_OpenFile", {0});
        View view;
        view.setAsyncOpen(true);
        QSignalSpy started(&view, &QBasePlayWidget::emitPlayerOpenStart);
        QSignalSpy finished(&view, &QBasePlayWidget::emitPlayerOpenFinish);
        QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
        QVERIFY(finished.wait(10000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(view.control.openStarts, 1);
        QCOMPARE(view.control.openFinishes, 1);
        QCOMPARE(view.getPlayObject(), fails ? nullptr : player1());
        // The view rect comes out the same whether the open failed or succeeded here, and it
        // matches the rect after a refused program.
        QCOMPARE(view.VideoPreviewWgt()->getVideoViewRect(), QRect(4000, 430, 1, 1));
    }
}

void tst_QBasePlayWidget::unknownProgram()
{
    // A refused program index makes the open fail and releases the new player; mid(2) skips the
    // Create and OpenStream calls.
    codrava_double::script("Player_SelectProgram", {0});
    View view;
    QPlayerParamInfo param;
    param.m_programIndex = 3;
    QVERIFY(!view.setPlayFile("/media/disc.mkv", 0, 0, &param));
    QVERIFY(!view.getPlayObject());
    QCOMPARE(playerCalls().mid(2),
             (QStringList{"Player_SelectProgram(Player#1, 3)", "Object_Release(Player#1)"}));
    QCOMPARE(view.VideoPreviewWgt()->getVideoViewRect(), QRect(4000, 430, 1, 1));
}

void tst_QBasePlayWidget::adoptPlayer()
{
    codrava_double::setDefault("Player_GetDuration", 8000000);
    auto* view = new View;
    auto* player = reinterpret_cast<CodecPlayer>(codrava_double::detail::makeHandle("Player"));
    // Adopting a player retains it, hooks the frame callbacks, stops, seeks to the given time and
    // refreshes; progress is 2000000 / 8000000 = 25 %.
    view->playObjChange(player, 2000000);
    QCOMPARE(view->getPlayObject(), player);
    const QStringList calls = playerCalls();
    QCOMPARE(calls.mid(0, 6),
             (QStringList{"Object_Retain(Player#1)", "Player_SetFrameCallback(Player#1, ptr, ptr)",
                          "Player_SetOriginalFrameCallback(Player#1, ptr, ptr)", "Player_Stop(Player#1)",
                          "Player_Seek(Player#1, 2000000)", "Player_RefreshFrame(Player#1)"}));
    QCOMPARE(view->control.progress, QList<double>{25});
    QCOMPARE(view->control.times.last(), qMakePair(qulonglong(2000000), qulonglong(8000000)));

    // Gone, the view gives its reference back and takes its frame callbacks off the player.
    codrava_double::reset();
    delete view;
    QCOMPARE(playerCalls(), (QStringList{"Player_Stop(ptr)", "Player_SetFrameCallback(ptr, null, null)",
                                         "Player_SetOriginalFrameCallback(ptr, null, null)", "Object_Release(ptr)"}));
}

void tst_QBasePlayWidget::playPauseStop()
{
    View view;
    view.show();
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    codrava_double::reset();

    view.OnPlay();
    QVERIFY(view.playTimerOn());
    QVERIFY(!view.isActiveUpdata());
    // After the reset only the play call is logged, and the idle tick stops while playing.
    QCOMPARE(playerCalls(), QStringList{"Player_Play(ptr)"});

    QSignalSpy levels(&view, &QBasePlayWidget::emitAudioData);
    codrava_double::reset();
    view.OnPause();
    QCOMPARE(playerCalls(), QStringList{"Player_Pause(ptr)"});
    QVERIFY(!view.playTimerOn());
    QVERIFY(view.isActiveUpdata());
    // A pause emits one null level block, and the idle tick resumes.
    QCOMPARE(levels.count(), 1);
    QCOMPARE(levels.first().at(0).value<unsigned char*>(), nullptr);

    // A pause the player refuses changes nothing but the bar.
    view.OnPlay();
    // The scripted refusal leaves the play tick running, which shows the view's state follows the
    // player's answer.
    codrava_double::script("Player_Pause", {0});
    view.OnPause();
    QVERIFY(view.playTimerOn());

    codrava_double::reset();
    view.OnStop();
    // A stop resets the bar to 0 % and to the not-playing state.
    QCOMPARE(playerCalls().first(), QStringLiteral("Player_Stop(ptr)"));
    QVERIFY(!view.playTimerOn());
    QCOMPARE(view.control.progress.last(), 0.0);
    QCOMPARE(view.control.playing.last(), false);
}

void tst_QBasePlayWidget::sectionPlay()
{
    // Seeks succeed only while this default holds; the reset at 720 wipes it, so 721 sets it
    // again.
    codrava_double::setDefault("Player_Seek", 1);
    View view(true);
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    view.setPlaySection(10000000, 5000000);
    QVERIFY(view.getIsSectionPlayer());
    QCOMPARE(view.playDuration(), 5000000);

    codrava_double::reset();
    codrava_double::setDefault("Player_Seek", 1);
    QVERIFY(view.seekPlayerTime(1000000));
    // Section times are relative: 1 s into a section starting at 10 s seeks to 11000000.
    QCOMPARE(playerCalls(), QStringList{"Player_Seek(ptr, 11000000)"});
    codrava_double::script("Player_GetTime", {12500000});
    // The reverse mapping: 12500000 - 10000000 = 2500000.
    QCOMPARE(view.getPlayerCurrentTime(), 2500000);

    // At 15 s the section ends: the view seeks to its end, shows 100 %, pauses, and the bar's
    // default end of play asks for a stop, which returns to the section's start.
    view.OnPlay();
    codrava_double::reset();
    codrava_double::setDefault("Player_GetTime", 15000000);
    codrava_double::setDefault("Player_IsPlaying", 1);
    view.control.progress.clear();
    view.playUpdataTimer();
    QCOMPARE(callsOf({"Player_Seek", "Player_Pause", "Player_Stop"}),
             (QStringList{"Player_Seek(ptr, 15000000)", "Player_Pause(ptr)", "Player_Pause(ptr)",
                          "Player_Seek(ptr, 10000000)"}));
    QCOMPARE(view.control.progress, (QList<double>{100, 0}));
    QCOMPARE(view.control.times.mid(view.control.times.size() - 2),
             (QList<QPair<qulonglong, qulonglong>>{{5000000, 5000000}, {0, 5000000}}));
    QVERIFY(!view.playTimerOn());
}

void tst_QBasePlayWidget::endOfPlay_data()
{
    QTest::addColumn<bool>("finishNotice");
    QTest::newRow("finishing notice") << true;
    QTest::newRow("no finishing notice") << false;
}

void tst_QBasePlayWidget::endOfPlay()
{
    QFETCH(bool, finishNotice);
    codrava_double::setDefault("Player_GetDuration", 8000000);
    View view(finishNotice);
    QSignalSpy stops(&view.control, &QBasePlayControl::emitStop);
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    view.OnPlay();

    codrava_double::script("Player_GetTime", {4000000});
    view.playUpdataTimer();
    // 4000000 of 8000000 is 50 %.
    QCOMPARE(view.control.progress.last(), 50.0);

    codrava_double::script("Player_IsEnd", {1});
    view.playUpdataTimer();
    QCOMPARE(view.control.times.contains(qMakePair(qulonglong(8000000), qulonglong(8000000))), true);
    // At the end, a view with the finishing notice makes the control emit a stop; without it, the
    // view sets the rewind flag instead.
    QCOMPARE(stops.count(), finishNotice ? 1 : 0);
    QCOMPARE(view.rewindFlag(), !finishNotice);
    QVERIFY(!view.playTimerOn());

    codrava_double::reset();
    view.OnPlay();
    // A set rewind flag makes the next play stop the player first, rewinding it, and clears the
    // flag.
    QCOMPARE(playerCalls(), finishNotice ? QStringList{"Player_Play(ptr)"}
                                         : (QStringList{"Player_Stop(ptr)", "Player_Play(ptr)"}));
    QVERIFY(!view.rewindFlag());
}

void tst_QBasePlayWidget::progressSeeks()
{
    codrava_double::setDefault("Player_GetDuration", 8000000);
    View view;
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    codrava_double::reset();
    // The reset wiped the duration default, which the seek arithmetic needs: 0.25 × 8000000 =
    // 2000000.
    codrava_double::setDefault("Player_GetDuration", 8000000);
    codrava_double::script("Player_IsEnd", {1});
    view.progressValueChange(0.25);
    QCOMPARE(callsOf({"Player_IsEnd", "Player_Stop", "Player_Seek"}),
             (QStringList{"Player_IsEnd(ptr)", "Player_Stop(ptr)", "Player_Seek(ptr, 2000000)"}));
    QCOMPARE(view.control.times.last(), qMakePair(qulonglong(2000000), qulonglong(8000000)));
}

void tst_QBasePlayWidget::volumes_data()
{
    QTest::addColumn<bool>("rendererEnabled");
    QTest::addColumn<uint>("player");
    QTest::addColumn<uint>("renderer");
    QTest::addColumn<QStringList>("calls");
    const QStringList set{"Player_LockParams(ptr, 1)", "Player_SetVolume(ptr, 40)", "Player_LockParams(ptr, 0)"};
    // Both rows expect the same player calls; only the volume of the enabled kind moves to 40, and
    // the other stays 100.
    QTest::newRow("player volume") << false << 40u << 100u << set;
    QTest::newRow("renderer volume") << true << 100u << 40u << set;
}

void tst_QBasePlayWidget::volumes()
{
    QFETCH(bool, rendererEnabled);
    QFETCH(uint, player);
    QFETCH(uint, renderer);
    QFETCH(QStringList, calls);

    View view;
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    view.setRendererVolumeEnable(rendererEnabled);
    codrava_double::reset();
    // The volume of the other kind changes nothing.
    view.volumeValueChange(40);
    view.rendererVolumeValueChange(40);
    QCOMPARE(view.getPlayerVolume(), player);
    QCOMPARE(view.getPlayerRendererVolume(), renderer);
    QCOMPARE(playerCalls(), calls);
}

void tst_QBasePlayWidget::levelTick()
{
    View view;
    QVERIFY(view.setPlayFile("/media/song.mp3", 0, 0, nullptr));
    QByteArray block = levelBlock(QVector<uint16_t>(32, 1000), 44100);
    QSignalSpy levels(&view, &QBasePlayWidget::emitAudioData);
    codrava_double::reset();
    // The first block request returns the block and the second returns null; each tick releases
    // whatever it got, null included.
    codrava_double::script("Player_GetAudioBlock", {reinterpret_cast<intptr_t>(block.data()), 0});
    view.updataAudioDataTime();
    view.updataAudioDataTime();
    QCOMPARE(playerCalls(), (QStringList{"Player_GetAudioBlock(ptr, 1)", "Player_ReleaseAudioBlock(ptr, ptr)",
                                         "Player_GetAudioBlock(ptr, 1)", "Player_ReleaseAudioBlock(ptr, null)"}));
    QCOMPARE(levels.count(), 1);
    QCOMPARE(levels.first().at(0).value<unsigned char*>(), reinterpret_cast<unsigned char*>(block.data()));
    // The block was stamped 44100, and the signal carries half of it: 22050.
    QCOMPARE(levels.first().at(1).toInt(), 22050);
}

void tst_QBasePlayWidget::idleTickRefreshes()
{
    View view;
    view.show();
    QVERIFY(view.setPlayFile("/media/clip.mp4", 0, 0, nullptr));
    QVERIFY(view.isActiveUpdata());
    codrava_double::reset();
    // While stopped after the open, the idle tick refreshes the frame on its own; QTRY waits for
    // it to fire.
    QTRY_VERIFY(playerCalls().contains("Player_RefreshFrame(ptr)"));
    view.OnPlay();
    QVERIFY(!view.isActiveUpdata());
    codrava_double::reset();
    view.updataScreenTimer(); // a tick still queued after the stop redraws nothing
    QCOMPARE(playerCalls(), QStringList{});
}

void tst_QBasePlayWidget::frames_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("planes");
    QTest::newRow("planar YUV 4:2:0") << 0 << true << 3;
    QTest::newRow("BGRA") << 30 << true << 1;
    QTest::newRow("YUVA") << 35 << false << 0;
}

void tst_QBasePlayWidget::frames()
{
    QFETCH(int, format);
    QFETCH(bool, shown);
    QFETCH(int, planes);
    View view;
    auto* frame = reinterpret_cast<void*>(codrava_double::detail::makeHandle("MediaFrame"));
    // Each format is drawn once into the preview and once with no target. The result must not
    // depend on the target, and plane data is read only when there is one.
    for (QBaseVideoWindow* target : {view.VideoPreviewWgt(), static_cast<QBaseVideoWindow*>(nullptr)}) {
        codrava_double::reset();
        codrava_double::setDefault("MediaFrame_GetPixelFormat", format);
        codrava_double::setDefault("MediaFrame_GetWidth", 4);
        codrava_double::setDefault("MediaFrame_GetHeight", 2);
        QCOMPARE(view.drawVideoFrame(frame, target), shown);
        QCOMPARE(int(codrava_double::callsTo("MediaFrame_GetPlaneData").size()), target ? planes : 0);
    }
}

void tst_QBasePlayWidget::layout()
{
    View view;
    view.resize(400, 300);
    view.resetControlLocation();
    // 10-pixel margins on each side leave 380 × 280.
    QCOMPARE(view.VideoPreviewWgt()->geometry(), QRect(QPoint(10, 10), QPoint(389, 289)));
    QCOMPARE(view.AudioDataWidget()->geometry(), QRect(QPoint(20, 30), QPoint(379, 269)));

    view.createVideoOriginalWgt();
    QVERIFY(view.originalAudioDataWidget());
    view.setPlayWgtMargin(QMargins(10, 10, 10, 10));
    // Two views of equal width, 10 pixels apart.
    QCOMPARE(view.VideoPreviewWgt()->geometry(), QRect(QPoint(10, 10), QPoint(194, 289)));
    QCOMPARE(view.getVideoOriginalWgt()->geometry(), QRect(QPoint(205, 10), QPoint(389, 289)));

    view.setAudioDataWidgetMargin(QMargins(0, 0, 0, 0));
    QCOMPARE(view.AudioDataWidget()->geometry(), QRect(0, 0, 400, 300));

    // A requested output size is the video size of the views.
    QVERIFY(view.setPlayFile("/media/clip.mp4", 1920, 1080, nullptr));
    view.resetControlLocation();
    // 1920 × 1080 scaled to the 185-wide view is 185 × 1080 / 1920 = 104 high, centred (280 - 104)
    // / 2 = 88 from the top.
    QCOMPARE(view.VideoPreviewWgt()->getVideoViewRect(), QRect(0, 88, 185, 104));
}

void tst_QBasePlayWidget::audioOnlyShowsLevels_data()
{
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::addColumn<bool>("levels");
    QTest::addColumn<bool>("frameButtons");
    // An audio-only file shows the level widget instead of the preview; a file with video hides
    // the levels and disables the frame buttons.
    QTest::newRow("audio only") << 0 << 1 << true << true;
    QTest::newRow("video") << 1 << 1 << false << false;
    QTest::newRow("neither") << 0 << 0 << false << true;
}

void tst_QBasePlayWidget::audioOnlyShowsLevels()
{
    QFETCH(int, video);
    QFETCH(int, audio);
    QFETCH(bool, levels);
    QFETCH(bool, frameButtons);
    codrava_double::setDefault("Player_HasVideo", video);
    codrava_double::setDefault("Player_HasAudio", audio);
    View view;
    view.show();
    QVERIFY(view.setPlayFile("/media/file", 0, 0, nullptr));
    QCOMPARE(view.AudioDataWidget()->isVisible(), levels);
    QCOMPARE(view.VideoPreviewWgt()->isVisible(), !levels);
    QCOMPARE(view.control.frameButtons, QList<bool>{frameButtons});

    // Playing an audio-only file runs the level tick too.
    view.OnPlay();
    QCOMPARE(view.levelTimerOn(), levels);
}

void tst_QBasePlayWidget::snapshotSize_data()
{
    QTest::addColumn<QSize>("coded");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QSize>("grab");
    QTest::newRow("wide display") << QSize(720, 576) << QSize(1024, 576) << QSize(1024, 576);
    QTest::newRow("4:3 display") << QSize(720, 576) << QSize(768, 576) << QSize(768, 576);
    QTest::newRow("taller display") << QSize(720, 576) << QSize(720, 1000) << QSize(720, 1000);
    // The expected 770 is the even number just above 577 × 4 / 3 ≈ 769.3; the odd height 577 is
    // kept.
    QTest::newRow("odd side made even") << QSize(721, 577) << QSize(4, 3) << QSize(770, 577);
    // An unknown display width makes the grab ask for 0 × 0.
    QTest::newRow("display unknown") << QSize(720, 576) << QSize(0, 576) << QSize(0, 0);
}

void tst_QBasePlayWidget::snapshotSize()
{
    QFETCH(QSize, coded);
    QFETCH(QSize, display);
    QFETCH(QSize, grab);
    View view;
    QVERIFY(view.setPlayFile("/media/clip.mp4", 0, 0, nullptr));
    codrava_double::reset();
    codrava_double::setDefault("Player_GetVideoWidth", coded.width());
    codrava_double::setDefault("Player_GetVideoHeight", coded.height());
    codrava_double::setDefault("Player_GetDisplayWidth", display.width());
    codrava_double::setDefault("Player_GetDisplayHeight", display.height());
    QTemporaryDir dir;
    QVERIFY(!view.screenShots(dir.filePath("a.png"))); // the double grabs nothing
    QCOMPARE(callsOf({"Player_GrabImage"}),
             QStringList{QStringLiteral("Player_GrabImage(ptr, %1, %2, 0)").arg(grab.width()).arg(grab.height())});
    QVERIFY(callsOf({"Player_FreeImage"}).isEmpty()); // only a picture that came is freed
}

void tst_QBasePlayWidget::snapshotFiles()
{
    // The PNG bytes stand in for the grabbed picture; Picture_GetSize reports their length, and
    // the view writes them to disk.
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "PNG"));

    QTemporaryDir dir;
    const QString folder = dir.filePath("shots/new");
    View view;
    QSignalSpy saved(&view, &QBasePlayWidget::emitScreenShotsPath);
    view.OnSnapshot(); // no folder, no player: nothing
    QVERIFY(view.setPlayFile("/media/clip.mp4", 0, 0, nullptr));
    view.OnSnapshot(); // still no folder
    QCOMPARE(saved.count(), 0);
    QVERIFY(callsOf({"Player_GrabImage"}).isEmpty());

    // The nested folder does not exist yet; the later read of the file shows the snapshot was
    // still written there.
    view.setScreenShotsInfo(folder + "/", QString(), QString());
    codrava_double::setDefault("Player_GrabImage", reinterpret_cast<intptr_t>(png.data()));
    codrava_double::setDefault("Picture_GetSize", png.size());
    view.OnSnapshot();
    QCOMPARE(saved.count(), 1);
    const QString path = saved.first().first().toString();
    QVERIFY2(QRegularExpression(QRegularExpression::escape(folder) + "/Snapshot_\\d{17}\\.png")
                 .match(path)
                 .hasMatch(),
             qPrintable(path));
    const QImage written(path, "PNG");
    QCOMPARE(written.size(), QSize(32, 18));
    QCOMPARE(written.pixelColor(3, 3), QColor(200, 40, 40));
    // The grabbed picture is freed once after saving.
    QCOMPARE(callsOf({"Player_FreeImage"}).size(), 1);

    // An existing file is left alone: false, no signal.
    QFile::remove(path);
    QFile keep(path);
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    QVERIFY(!view.screenShots(path));
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("mine"));
    // Even when the target file exists, the picture is grabbed and freed, so the count reaches 2.
    QCOMPARE(callsOf({"Player_FreeImage"}).size(), 2);
}

QTEST_MAIN(tst_QBasePlayWidget)
#include "tst_QBasePlayWidget.moc"
