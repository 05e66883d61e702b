// The cutter's player on a real recording of three tones (440 Hz, 660 Hz, 880 Hz, 5 s each):
// the playhead and the player in step, 0.1 s steps, and segment play heard on a private
// sound server.
#include "CutterRecordings.h"

#include "codec/MediaFixture.h"
#include "common/BandLevel.h"
#include "common/PrivateSoundServer.h"
#include "common/SoundMonitor.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "playback/cutter/QPlayAreaWgt.h"
#include "playback/cutter/QPlayerCtrlWgt.h"
#include "playback/cutter/QTLPlayerWgt.h"
#include "playback/cutter/QXBTimeLineWgt.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNDateTimeEdit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace CutterRecordings;

class tst_QTLPlayerWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void playheadBeyondTheEnd();
    void stepsOfATenth();
    void timeEditSeeks();
    void segmentPlaySkipsTheGap();
    void spaceTogglesFromAnyControl();

private:
    QTLPlayerWgt* player() const { return m_dialog->playAreaWgt()->TLPlayerObject(); }
    QPlayerCtrlWgt* bar() const { return m_dialog->playAreaWgt()->PlayerCtrlWgt(); }
    QRNTimeLineWgt* timeline() const { return m_dialog->timeLineWgt()->TimeLineWgt(); }
    QTLPlayControl* playhead() const { return timeline()->playControl(); }
    QList<QMediaBlockChunk*> blocks() const;
    // The band level of the recorded raw sound.
    static double bandLevel(const QString& raw, int frequency)
    {
        return ::bandLevel(raw, frequency, {"-f", "s16le", "-ar", "48000", "-ac", "1"});
    }

    MediaFixture m_files;
    QString m_tones;
    std::unique_ptr<QCaptureMediaChunk> m_recording;
    std::unique_ptr<QAudioCutterDlg> m_dialog;
};

QList<QMediaBlockChunk*> tst_QTLPlayerWgt::blocks() const
{
    QList<QMediaBlockChunk*> list;
    std::vector<IBaseChunk*> sorted;
    timeline()->trackItemChunkAt(timeline()->trackItemCount() - 1)->getLocationSortList(sorted, true, false);
    for (IBaseChunk* chunk : sorted)
        list.append(dynamic_cast<QMediaBlockChunk*>(chunk));
    return list;
}

void tst_QTLPlayerWgt::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_tones = m_files.make("tones.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=5", "-f",
                                         "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=5", "-f",
                                         "lavfi", "-i", "sine=frequency=880:sample_rate=48000:duration=5",
                                         "-filter_complex", "concat=n=3:v=0:a=1", "-ac", "2"});
    QVERIFY(!m_tones.isEmpty());
}

void tst_QTLPlayerWgt::init()
{
    m_recording = make("tones", 15, {{0, 5}, {5, 5}, {10, 5}}, m_tones);
    m_dialog = std::make_unique<QAudioCutterDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    m_dialog->setEditChunk(m_recording.get());
    QVERIFY(player()->getPlayObject());
    QCOMPARE(player()->playDuration(), us(15));
}

void tst_QTLPlayerWgt::cleanup()
{
    m_dialog.reset();
    m_recording.reset();
}

void tst_QTLPlayerWgt::playheadBeyondTheEnd()
{
    const qint64 end = us(15);
    player()->TLControlTimeChange(end + us(2));
    QCOMPARE(bar()->StartTimeEdit()->time(), QTime(0, 0, 15));
    QTRY_COMPARE(player()->getPlayerCurrentTime(), end);
    // A second request beyond the end is ignored; the end itself applies again.
    player()->seekPlayerTime(us(1));
    QTRY_COMPARE(player()->getPlayerCurrentTime(), us(1));
    player()->TLControlTimeChange(end + us(3));
    QCOMPARE(player()->getPlayerCurrentTime(), us(1));
    player()->TLControlTimeChange(end);
    QTRY_COMPARE(player()->getPlayerCurrentTime(), end);
}

void tst_QTLPlayerWgt::stepsOfATenth()
{
    player()->setTlPlayControlTime(us(3));
    QCOMPARE(playhead()->playTime(), us(3));
    player()->frameStepUp();
    QTRY_COMPARE(player()->getPlayerCurrentTime(), us(3.1));
    QCOMPARE(playhead()->playTime(), us(3.1));
    player()->frameStepDown();
    player()->frameStepDown();
    QTRY_COMPARE(playhead()->playTime(), us(2.9));
    // Never beyond the play length.
    player()->setTlPlayControlTime(us(14.95));
    player()->frameStepUp();
    QCOMPARE(playhead()->playTime(), us(15));
    QVERIFY(!player()->isPlaying());
}

void tst_QTLPlayerWgt::timeEditSeeks()
{
    emit bar()->emitStartTimeChange(us(7.5));
    QCOMPARE(playhead()->playTime(), us(7.5));
    QTRY_COMPARE(player()->getPlayerCurrentTime(), us(7.5));
    // Typed beyond the end: the end.
    emit bar()->emitStartTimeChange(us(99));
    QCOMPARE(playhead()->playTime(), us(15));
}

void tst_QTLPlayerWgt::segmentPlaySkipsTheGap()
{
    PrivateSoundServer server;
    QString reason;
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    // The player opened before the server: open it again on this one.
    m_dialog.reset();
    m_dialog = std::make_unique<QAudioCutterDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    m_dialog->setEditChunk(m_recording.get());
    const QList<QMediaBlockChunk*> all = blocks();
    QCOMPARE(all.size(), 3);
    timeline()->trackViewView()->selectBlock(all.at(0), true);
    timeline()->trackViewView()->selectBlock(all.at(2), true);
    QVERIFY(bar()->BtnPlaySegment()->isEnabled());

    SoundMonitor::MonitorRecorder recorder;
    QVERIFY(recorder.running());
    QTRY_VERIFY(recorder.data().size() > 0);
    player()->OnPlaySegment();
    QVERIFY(player()->isPlaySegment());
    QVERIFY(bar()->BtnPlaySegment()->isHidden());
    // The playhead follows play: on a busy machine it may lag the player by any number of ticks,
    // but it never runs ahead.
    QTRY_VERIFY_WITH_TIMEOUT(playhead()->playTime() > us(1) && playhead()->playTime() <= player()->getPlayerCurrentTime() + 100000,
                             10000);
    QTRY_VERIFY_WITH_TIMEOUT(!player()->isPlaySegment(), 30000);
    QVERIFY(!bar()->BtnPlaySegment()->isHidden());
    QVERIFY(bar()->BtnPauseSegment()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(SoundMonitor::profile(recorder.data()).trailingSilenceSeconds > 0.5, 10000);

    const SoundMonitor::SoundProfile heard = SoundMonitor::profile(recorder.data());
    QVERIFY2(std::fabs(heard.soundSeconds - 10) <= 0.3, qPrintable(QString::number(heard.soundSeconds)));
    QFile raw(m_files.path("heard.raw"));
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write(recorder.data());
    raw.close();
    const double low = bandLevel(raw.fileName(), 440);
    const double middle = bandLevel(raw.fileName(), 660);
    const double high = bandLevel(raw.fileName(), 880);
    const QString levels = QString("440 Hz %1 dB, 660 Hz %2 dB, 880 Hz %3 dB").arg(low).arg(middle).arg(high);
    // The 50 ms tick lets the skipped tone through for a tick or two before the jump: 15 dB
    // below the kept ones over 10 s is at most some 300 ms of it, where playing it would be 5 s.
    QVERIFY2(low > middle + 15 && high > middle + 15, qPrintable(levels));
}

void tst_QTLPlayerWgt::spaceTogglesFromAnyControl()
{
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // Any control but a text field, where Space is typed.
    QWidget* focused = m_dialog->applyButton();
    focused->setFocus();
    QVERIFY(!player()->isPlaying());
    QTest::keyClick(focused, Qt::Key_Space);
    QTRY_VERIFY(player()->isPlaying());
    QTest::keyClick(timeline()->trackViewView(), Qt::Key_Space);
    QTRY_VERIFY(!player()->isPlaying());
}

QTEST_MAIN(tst_QTLPlayerWgt)
#include "tst_QTLPlayerWgt.moc"
