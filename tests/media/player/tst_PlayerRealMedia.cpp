// The player view on the codec library with real files: the sound it plays into a private
// sound server (recorded from the sink's monitor), its clock without a sound server, snapshots
// of real video, and an open thread destroyed while another open runs.
#include "codec/MediaFixture.h"
#include "common/ThreadSignalSpy.h"
#include "common/PrivateSoundServer.h"
#include "common/SoundMonitor.h"
#include "media/player/QBasePlayControl.h"
#include "media/player/QBasePlayWidget.h"
#include "media/player/QPlayerOpenThread.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <sys/stat.h>

using namespace SoundMonitor;

namespace {

// Counts playFinished calls, so a test can wait for the end of play without the base class's stop.
class EndControl : public QBasePlayControl
{
public:
    int finished = 0;
    void showPlayOrPause(bool) override {}
    void setPlayProSlider(double) override {}
    void setPlayLabelTime(qulonglong, qulonglong) override {}
    void setPlayVolumeSlider(uint) override {}
    void showFullScreen(bool) override {}
    void playFinished() override { ++finished; }
};

} // namespace

class tst_PlayerRealMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void soundReachesTheServer_data();
    void soundReachesTheServer();
    void pauseRecordsSilence();
    void wallClockWithoutSoundServer();
    void snapshotOfRealVideo_data();
    void snapshotOfRealVideo();
    void destroyingAnOpenLeavesOtherOpensAlone();

private:
    bool startServer();
    // Makes the generated media files; initTestCase checks that it is valid before anything else
    // runs.
    MediaFixture m_files;
    QString m_tone;
    QString m_toneRmsDbText;
    // The level measured from the decoded tone file, used as the reference for what the server
    // records.
    double m_toneRmsDb = 0;
};

void tst_PlayerRealMedia::initTestCase()
{
    QVERIFY(m_files.isValid());
    // 3 s of 1 kHz at -6 dBFS.
    m_tone = m_files.make("tone.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*1000*t):s=48000:d=3",
                                       "-c:a", "pcm_s16le"});
    QVERIFY(!m_tone.isEmpty());
    // The decoded file must last 3 s within 0.02 s. A 0.5-amplitude sine has an RMS of 0.5/√2 ≈
    // 0.354, which is 20·log10(0.354) ≈ -9.03 dBFS, and the measured level must be within 0.1 dB
    // of that.
    const SoundProfile file = profile(decoded(m_tone));
    QVERIFY(std::fabs(file.soundSeconds - 3) < 0.02);
    m_toneRmsDb = file.rmsDb;
    QVERIFY(std::fabs(m_toneRmsDb - (20 * std::log10(0.5 / std::sqrt(2.0)))) < 0.1);
}

void tst_PlayerRealMedia::soundReachesTheServer_data()
{
    QTest::addColumn<uint>("volume");
    QTest::addColumn<double>("lessDb");
    QTest::newRow("full") << 100u << 0.0;
    // 6.02 dB is 20·log10(2), the drop expected when volume 50 of 100 halves the amplitude.
    QTest::newRow("half") << 50u << 6.02;
}

void tst_PlayerRealMedia::soundReachesTheServer()
{
    QFETCH(uint, volume);
    QFETCH(double, lessDb);
    PrivateSoundServer server;
    QString reason;
    // Without a private sound server the test is skipped rather than failed.
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    MonitorRecorder recorder;
    QVERIFY(recorder.running());
    // Waits for the recorder's first data before playing, so the start of the tone is not lost.
    QTRY_VERIFY(recorder.data().size() > 0);

    QBasePlayWidget view(nullptr, true);
    EndControl control;
    view.setPlayControlWgt(&control);
    QVERIFY(view.setPlayFile(m_tone, 0, 0, nullptr));
    view.volumeValueChange(volume);
    view.OnPlay();
    // After the end of play, waits for half a second of trailing silence so the recording holds
    // the whole tone.
    QTRY_COMPARE_WITH_TIMEOUT(control.finished, 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(profile(recorder.data()).trailingSilenceSeconds > 0.5, 10000);

    const SoundProfile heard = profile(recorder.data());
    QVERIFY2(std::fabs(heard.soundSeconds - 3) <= 0.1, qPrintable(QString::number(heard.soundSeconds)));
    QVERIFY2(std::fabs(heard.rmsDb - (m_toneRmsDb - lessDb)) <= 1.0,
             qPrintable(QString("%1 dB against %2 dB").arg(heard.rmsDb).arg(m_toneRmsDb - lessDb)));
    // An inner gap of 0.1 s or more would show dropped sound in the middle of the tone.
    QVERIFY2(heard.longestInnerGapSeconds < 0.1, qPrintable(QString::number(heard.longestInnerGapSeconds)));
}

void tst_PlayerRealMedia::pauseRecordsSilence()
{
    PrivateSoundServer server;
    QString reason;
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    MonitorRecorder recorder;
    QVERIFY(recorder.running());
    QTRY_VERIFY(recorder.data().size() > 0);

    QBasePlayWidget view(nullptr, true);
    EndControl control;
    view.setPlayControlWgt(&control);
    QVERIFY(view.setPlayFile(m_tone, 0, 0, nullptr));
    view.OnPlay();
    // Pauses only once at least 1 s of tone has been heard, so the pause falls inside the sound.
    QTRY_VERIFY_WITH_TIMEOUT(profile(recorder.data()).soundSeconds >= 1.0, 10000);
    view.OnPause();
    QTest::qWait(1000); // the pause under test
    view.OnPlay();
    QTRY_COMPARE_WITH_TIMEOUT(control.finished, 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(profile(recorder.data()).trailingSilenceSeconds > 0.5, 10000);

    const SoundProfile heard = profile(recorder.data());
    QVERIFY2(std::fabs(heard.soundSeconds - 3) <= 0.1, qPrintable(QString::number(heard.soundSeconds)));
    // The pause must show up as a gap in the sound of 1 s within 0.15 s, while the total sound
    // still adds up to 3 s.
    QVERIFY2(std::fabs(heard.longestInnerGapSeconds - 1) <= 0.15,
             qPrintable(QString::number(heard.longestInnerGapSeconds)));
}

void tst_PlayerRealMedia::wallClockWithoutSoundServer()
{
    const QByteArray previous = qgetenv("PULSE_SERVER");
    // Points the sound client at a socket that does not exist, so no sound server can be reached
    // and the player must keep time on its own.
    qputenv("PULSE_SERVER", "unix:" + m_files.path("no-server-here").toUtf8());
    QBasePlayWidget view(nullptr, false);
    QVERIFY(view.setPlayFile(m_tone, 0, 0, nullptr));
    view.OnPlay();
    CodecPlayer player = view.getPlayObject();
    QTRY_VERIFY(Player_GetTime(player) > 0);
    QElapsedTimer wall;
    wall.start();
    const int64_t from = Player_GetTime(player);
    // Player times are in microseconds, so 2000000 is 2 s. Reaching the end also stops the wait.
    QTRY_VERIFY_WITH_TIMEOUT(Player_GetTime(player) - from >= 2000000 || Player_IsEnd(player), 10000);
    const double played = double(Player_GetTime(player) - from) / 1e6;
    const double elapsed = wall.nsecsElapsed() / 1e9;
    // Play time against wall time must stay within 5%. For example, 2.0 s played in 2.05 s gives
    // 0.976, which passes.
    QVERIFY2(std::fabs(played / elapsed - 1) <= 0.05, qPrintable(QString("%1 s in %2 s").arg(played).arg(elapsed)));
    QTRY_VERIFY_WITH_TIMEOUT(Player_IsEnd(player), 10000);
    // At the end, the view's current time equals the stream's duration.
    QCOMPARE(view.getPlayerCurrentTime(), Player_GetDuration(player));
    // Restores the variable, or unsets it if it was not set before.
    if (previous.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}

void tst_PlayerRealMedia::snapshotOfRealVideo_data()
{
    QTest::addColumn<QString>("sar");
    QTest::addColumn<QSize>("picture");
    // A 720 x 576 picture with a sample aspect of 64/45 displays as 720·64/45 = 1024 wide, and
    // with 16/15 as 768 wide. The snapshot must have that display size.
    QTest::newRow("display 1024 x 576") << "64/45" << QSize(1024, 576);
    QTest::newRow("display 768 x 576") << "16/15" << QSize(768, 576);
}

void tst_PlayerRealMedia::snapshotOfRealVideo()
{
    QFETCH(QString, sar);
    QFETCH(QSize, picture);
    const QString clip = m_files.make(QString("pal-%1.mp4").arg(picture.width()),
                                      {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=2", "-vf",
                                       "setsar=" + sar, "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    QVERIFY(!clip.isEmpty());
    QTemporaryDir folder;
    QBasePlayWidget view(nullptr, false);
    view.setScreenShotsInfo(folder.path(), QString(), QString());
    QVERIFY(view.setPlayFile(clip, 0, 0, nullptr));
    // Seeks to 1 s, given in microseconds.
    QVERIFY(view.seekPlayerTime(1000000));
    QSignalSpy saved(&view, &QBasePlayWidget::emitScreenShotsPath);
    view.OnSnapshot();
    QCOMPARE(saved.count(), 1);
    const QString path = saved.first().first().toString();
    // The saved name must end in Snapshot_, seventeen digits and .png.
    QVERIFY2(QRegularExpression("/Snapshot_\\d{17}\\.png$").match(path).hasMatch(), qPrintable(path));

    QProcess identify;
    // ImageMagick's identify reports the saved file's format, width and height.
    identify.start("identify", {"-format", "%m %w %h", path});
    QVERIFY(identify.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(identify.readAllStandardOutput()).trimmed(),
             QString("PNG %1 %2").arg(picture.width()).arg(picture.height()));

    // The same file again: refused, nothing emitted, the file kept.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QVERIFY(!view.screenShots(path));
    QCOMPARE(saved.count(), 1);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void tst_PlayerRealMedia::destroyingAnOpenLeavesOtherOpensAlone()
{
    // A named pipe nobody writes into: its open can never finish on its own.
    const QString fifo = m_files.path("never.fifo");
    // The mode 0600 fifo blocks any open that reads from it, because no writer ever opens it.
    QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);

    auto* stuck = new QPlayerOpenThread;
    QPlayerOpenThread other;
    ThreadSignalSpy otherDone(&other, &QPlayerOpenThread::emitFinishOpen);
    ThreadSignalSpy stuckStarted(stuck, &QPlayerOpenThread::emitStartOpen);
    stuck->setPlayFileForKey(fifo, 0, 0, 0);
    // The second open starts only after the stuck one has begun, so both are under way when the
    // first thread is destroyed.
    QVERIFY(stuckStarted.wait(10000));
    other.setPlayFileForKey(m_tone, 0, 0, 0);

    // The destructor must come back; a watchdog ends the test when it does not.
    std::promise<void> destroyed;
    // Aborts the whole run with qFatal if the delete below has not returned within 30 s.
    std::thread watchdog([done = destroyed.get_future()] {
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            qFatal("destroying the open thread hangs");
    });
    delete stuck;
    destroyed.set_value();
    watchdog.join();
    // The other open may already have finished before the wait, hence the check of the count
    // first.
    QVERIFY(otherDone.count() == 1 || otherDone.wait(10000));
    CodecPlayer player = other.getPlayer();
    QVERIFY(player);
    // 3000000 microseconds is the 3 s tone, which shows the other open completed on the right
    // file.
    QCOMPARE(Player_GetDuration(player), 3000000);
    // The test releases the player it took from the thread.
    Object_Release(player);

    // Opens that start afterwards still work.
    QPlayerOpenThread later;
    // A direct open made after the destruction must still succeed.
    CodecPlayer again = later.creatOpenPlayer(m_tone, 0, 0, 0);
    QVERIFY(again);
    Object_Release(again);
}

QTEST_MAIN(tst_PlayerRealMedia)
#include "tst_PlayerRealMedia.moc"
