// The cutter's player on a real recording of three tones (440 Hz, 660 Hz, 880 Hz, 5 s each):
// the playhead and the player in step, 0.1 s steps, a time typed into the time field, and
// segment play heard on a private sound server.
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

#include <QLineEdit>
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
    void typedTimeMovesThePlayhead_data();
    void typedTimeMovesThePlayhead();
    void segmentPlaySkipsTheGap();
    void spaceTogglesFromAnyControl();

private:
    QTLPlayerWgt* player() const { return m_dialog->playAreaWgt()->TLPlayerObject(); }
    QPlayerCtrlWgt* bar() const { return m_dialog->playAreaWgt()->PlayerCtrlWgt(); }
    QRNTimeLineWgt* timeline() const { return m_dialog->timeLineWgt()->TimeLineWgt(); }
    QTLPlayControl* playhead() const { return timeline()->playControl(); }
    QList<QMediaBlockChunk*> blocks() const;
    // A dialog of its own over the recording, shown.
    void openDialog();
    // The band level of the recorded raw sound.
    static double bandLevel(const QString& raw, int frequency)
    {
        return ::bandLevel(raw, frequency, {"-f", "s16le", "-ar", "48000", "-ac", "1"});
    }

    MediaFixture m_files;
    QString m_tones;
    QString m_talk;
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
    // Long enough for minutes to be typed.
    m_talk = m_files.make("talk.wav", {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=8000:duration=75", "-ac", "1"});
    QVERIFY(!m_talk.isEmpty());
}

void tst_QTLPlayerWgt::init()
{
    m_recording = make("tones", 15, {{0, 5}, {5, 5}, {10, 5}}, m_tones);
    openDialog();
    QCOMPARE(player()->playDuration(), us(15));
}

void tst_QTLPlayerWgt::openDialog()
{
    m_dialog.reset();
    m_dialog = std::make_unique<QAudioCutterDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    m_dialog->setEditChunk(m_recording.get());
    QVERIFY(player()->getPlayObject());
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

void tst_QTLPlayerWgt::typedTimeMovesThePlayhead_data()
{
    // The section double-clicked before typing, or none for a plain click into the field.
    QTest::addColumn<QString>("section");
    // As typed on a US keyboard, where ":" is Shift and ";"; "^" is Control pressed and
    // released on its own.
    QTest::addColumn<QString>("typed");
    // Return, or a click on the bar beside the field.
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<qlonglong>("ms");
    const QString none;
    QTest::newRow("hh:mm:ss:zzz") << none << "0:0:2:000" << true << 2000LL;
    QTest::newRow("hh:mm:ss:zzz in full") << none << "00:01:02:250" << true << 62250LL;
    QTest::newRow("mm:ss") << none << "1:3" << true << 63000LL;
    QTest::newRow("mm:ss, leaving the field") << none << "1:3" << false << 63000LL;
    QTest::newRow("ss") << none << "12" << true << 12000LL;
    QTest::newRow("milliseconds as the field shows them") << none << "0:0:3:5" << true << 3500LL;
    QTest::newRow("past the recording") << none << "1:20" << true << 75000LL;
    QTest::newRow("a lone Control press") << none << "4^5" << true << 45000LL;
    QTest::newRow("the milliseconds typed over") << "milliseconds" << "5" << true << 3500LL;
    QTest::newRow("the milliseconds typed over, leaving the field") << "milliseconds" << "25" << false << 3250LL;
    QTest::newRow("the minutes typed over") << "minutes" << "1" << true << 63000LL;
    QTest::newRow("the seconds typed over, then the milliseconds") << "seconds" << "41:5" << true << 41500LL;
    QTest::newRow("the minutes typed over past the recording") << "minutes" << "2" << true << 75000LL;
}

// At 3 s into a 75 s recording the user clicks into the trim dialog's time field, or
// double-clicks one of its sections, types, and presses Return or clicks beside the field: the
// playhead and the player go to the time typed, held to the recording.
void tst_QTLPlayerWgt::typedTimeMovesThePlayhead()
{
    QFETCH(QString, section);
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);
    QFETCH(qlonglong, ms);
    m_dialog.reset();
    m_recording = make("talk", 75, {{0, 75}}, m_talk);
    openDialog();
    QCOMPARE(player()->playDuration(), us(75));
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    player()->setTlPlayControlTime(us(3));
    QRNDateTimeEdit* field = bar()->StartTimeEdit();
    QTRY_COMPARE(field->text(), QStringLiteral("00:00:03:000"));
    QCOMPARE(field->maximumTime(), QTime(0, 1, 15));

    // Where a user's click lands: in the line the field shows its text in, between two digits.
    QLineEdit* line = field->findChild<QLineEdit*>();
    QVERIFY(line);
    const auto between = [&](int digit) {
        const auto cursorX = [&](int position) {
            line->setCursorPosition(position);
            return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        return QPoint((cursorX(digit) + cursorX(digit + 1)) / 2, line->height() / 2);
    };
    const QStringList sections{"hours", "minutes", "seconds", "milliseconds"};
    if (section.isEmpty()) {
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, between(10));
    } else {
        const int first = sections.indexOf(section) * 3;
        QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, between(first));
        QCOMPARE(line->selectedText(), line->text().mid(first, section == "milliseconds" ? 3 : 2));
    }
    QTRY_VERIFY(field->hasFocus());
    QWidget* keys = QApplication::focusWidget();
    for (const QChar c : typed) {
        if (c == QLatin1Char('^')) {
            QTest::keyPress(keys, Qt::Key_Control);
            QTest::keyRelease(keys, Qt::Key_Control, Qt::ControlModifier);
        } else if (c == QLatin1Char(':')) {
            // Shift pressed first, then the key that gives ":" with it.
            QTest::keyClick(keys, ':', Qt::ShiftModifier);
        } else {
            QTest::keyClick(keys, c.toLatin1());
        }
    }
    if (byReturn)
        QTest::keyClick(keys, Qt::Key_Return);
    else
        QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, QPoint(4, bar()->height() / 2));
    QVERIFY(byReturn || !field->hasFocus());

    QCOMPARE(playhead()->playTime(), ms * 1000);
    QTRY_COMPARE(player()->getPlayerCurrentTime(), ms * 1000);
    QCOMPARE(field->time(), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

void tst_QTLPlayerWgt::segmentPlaySkipsTheGap()
{
    PrivateSoundServer server;
    QString reason;
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    // The player opened before the server: open it again on this one.
    openDialog();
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
