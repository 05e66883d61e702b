// The silence scan on the real codec library, against the engine's own silencedetect.
#include "codec/MediaFixture.h"
#include "common/ThreadSignalSpy.h"
#include "media/player/QMediaSilenceDetectionThread.h"
#include "platform/codec/Codrava.h"

#include <QProcess>
#include <QSemaphore>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The sound between the silences that ffmpeg's silencedetect reports, in microseconds.
QList<qint64> engineSections(const QString& file)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-nostats", "-i", file, "-af", "silencedetect=n=-60dB:d=0.01", "-f", "null",
                       "-"});
    p.waitForFinished(60000);
    const QString log = QString::fromUtf8(p.readAllStandardError());
    QList<qint64> silences; // start, end, start, end ...
    QRegularExpression re("silence_(start|end): ([0-9.]+)");
    for (auto it = re.globalMatch(log); it.hasNext();)
        silences << qRound64(it.next().captured(2).toDouble() * 1e6);
    QList<qint64> sound;
    for (int i = 1; i + 1 < silences.size(); i += 2)
        sound << silences[i] << silences[i + 1];
    return sound;
}

// The duration of the decode-only player's frames of that file.
qint64 frameDuration(const QString& file)
{
    CodecStream stream = Stream_OpenFile(file.toUtf8().constData(), 0);
    CodecPlayer player = Player_Create(2);
    qint64 duration = 0;
    if (Player_OpenStream(player, stream, 0, 0, 0, 1))
        if (CodecFrame frame = Player_ReadFrame(player)) {
            duration = MediaFrame_GetDuration(frame);
            MediaFrame_Release(frame);
        }
    Object_Release(player);
    Stream_Release(stream);
    return duration;
}

} // namespace

class tst_QMediaSilenceDetectionThread : public QObject
{
    Q_OBJECT

private slots:
    void matchesEngine_data();
    void matchesEngine();
    void restartWhileTheLastRunEnds();

private:
    MediaFixture m_media;
};

void tst_QMediaSilenceDetectionThread::matchesEngine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("join");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<QList<int>>("keep"); // pairs of the engine's sections to expect, -1 joins with the previous
    QTest::newRow("wav, every section") << "bursts.wav" << qint64(0) << qint64(0) << QList<int>{0, 1, 2};
    QTest::newRow("flac, every section") << "bursts.flac" << qint64(0) << qint64(0) << QList<int>{0, 1, 2};
    QTest::newRow("join 1 s") << "bursts.wav" << qint64(1000000) << qint64(0) << QList<int>{0, 1, -1};
    QTest::newRow("minimum 2 s") << "bursts.wav" << qint64(0) << qint64(2000000) << QList<int>{1, 2};
}

void tst_QMediaSilenceDetectionThread::matchesEngine()
{
    QFETCH(QString, name);
    QFETCH(qint64, join);
    QFETCH(qint64, minimum);
    QFETCH(QList<int>, keep);
    // Bursts of 1.5 s, 2.5 s and 2.7 s, the last two 0.3 s apart, in 12 s.
    const QString file = m_media.make(name, {"-f", "lavfi", "-i",
                                             "aevalsrc='if(between(t,1.5,3)+between(t,4.5,7)+between(t,7.3,10),"
                                             "0.5*sin(2*PI*440*t),0)':s=44100:d=12"});
    QVERIFY(!file.isEmpty());
    const QList<qint64> engine = engineSections(file);
    QCOMPARE(engine.size(), 6);
    QList<qint64> expected;
    for (int k : keep) {
        if (k < 0)
            expected.last() = engine[2 * 2 + 1];
        else
            expected << engine[2 * k] << engine[2 * k + 1];
    }

    QMediaSilenceDetectionThread thread;
    ThreadSignalSpy progress(&thread, &QMediaSilenceDetectionThread::emitProgress);
    ThreadSignalSpy finished(&thread, &QMediaSilenceDetectionThread::emitFinish);
    QVERIFY(thread.startDetect(file, join, minimum));
    QVERIFY(finished.wait(60000));
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QList<qint64> sections;
    thread.getValidSection(sections);
    const qint64 frame = frameDuration(file);
    QVERIFY(frame > 0);
    QCOMPARE(sections.size(), expected.size());
    for (int i = 0; i < sections.size(); ++i)
        QVERIFY2(qAbs(sections[i] - expected[i]) <= frame,
                 qPrintable(QString("%1: %2 against %3 (frame %4)").arg(i).arg(sections[i]).arg(expected[i]).arg(frame)));
}

// A scan started while the last one is past its result but still emitting its end is a scan
// of its own, not a call that the running thread swallows.
void tst_QMediaSilenceDetectionThread::restartWhileTheLastRunEnds()
{
    const QString first = m_media.make("first.wav", {"-f", "lavfi", "-i", "aevalsrc='if(between(t,1,1.5),0.5*sin(2*PI*440*t),0)':s=44100:d=3"});
    const QString second = m_media.make("second.wav", {"-f", "lavfi", "-i", "aevalsrc='0.5*sin(2*PI*440*t)':s=44100:d=2"});
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    QMediaSilenceDetectionThread thread;
    QSemaphore ending;
    // Holds the first run in its last emits, where the next start comes.
    const QMetaObject::Connection hold = connect(&thread, &QMediaSilenceDetectionThread::emitProgress, &thread, [&](int percent) {
        if (percent == 100) {
            ending.release();
            QThread::msleep(300);
        }
    }, Qt::DirectConnection);
    ThreadSignalSpy finished(&thread, &QMediaSilenceDetectionThread::emitFinish);
    QVERIFY(thread.startDetect(first, 0, 0));
    QVERIFY(ending.tryAcquire(1, 60000));
    disconnect(hold);
    QVERIFY(thread.startDetect(second, 0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
    QList<qint64> sections;
    thread.getValidSection(sections);
    QCOMPARE(sections.size(), 2);
    // The second file's sound, from its start to its end: not the first file's half second.
    QVERIFY2(sections[0] < 100000 && sections[1] > 1900000, qPrintable(QString("%1 to %2").arg(sections[0]).arg(sections[1])));
}

QTEST_GUILESS_MAIN(tst_QMediaSilenceDetectionThread)
#include "tst_QMediaSilenceDetectionThread.moc"
