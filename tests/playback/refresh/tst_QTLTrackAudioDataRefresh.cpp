// Waveforms of real recordings: every low/high pair the worker computes equals the one a
// small Python oracle works out from ffmpeg's own decoding, at fit zoom and at 10 ms steps.

#include "codec/MediaFixture.h"
#include "common/ThreadSignalSpy.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/refresh/QTLTrackAudioDataRefresh.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using Pair = QBaseAudioRefreshObject::audioDataRatio;

namespace {

// 3 s of 1 kHz at -6 dBFS, 3 s of silence, 3 s of 440 Hz at -20 dBFS, both channels.
const char* kToneSilenceTone = "if(lt(t,3),0.5012*sin(2*PI*1000*t),if(lt(t,6),0,0.1*sin(2*PI*440*t)))";
const qint64 kDuration = 9000000;
// The whole recording in points 45 ms apart: steps that long read a frame per point.
const int kFitPoints = 200;

// Debian's interpreter where there is one: a version manager's launcher on the path costs
// seconds per start.
QString pythonInterpreter()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFile::exists(system) ? system : QStringLiteral("python3");
}

QVector<Pair> oraclePairs(const QString& file, qint64 start, int count, qint64 step)
{
    QProcess python;
    python.start(pythonInterpreter(), {qEnvironmentVariable("SONAVEX_WAVEFORM_ORACLE"), file, QString::number(start),
                             QString::number(count), QString::number(step)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {};
    QVector<Pair> pairs;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            pairs.append({fields[0].toFloat(), fields[1].toFloat()});
    }
    return pairs;
}

QBaseMediaInfo audioValue(const QString& file, const QString& reversed = {})
{
    QAudioBackgroundInfo record;
    record.filePath = file;
    record.bReverse = !reversed.isEmpty();
    record.reverseFilePath = reversed;
    QBaseMediaInfo value;
    value.setAudioBgInfo(record, false);
    return value;
}

// Loads a waveform to its end (or to a stop) and answers the pairs.
struct Load
{
    QVector<Pair> pairs;
    bool finished = false;
};

Load load(QTLTrackAudioDataRefresh& worker, qint64 start, int count, qint64 step)
{
    ThreadSignalSpy finished(&worker, &QBaseAudioRefreshObject::emitAudioDataFinish);
    worker.startRefresh(start, step * count, count, step);
    Load result;
    result.finished = finished.wait(600000);
    worker.getAudioData(result.pairs);
    return result;
}

// The low/high waveform of a whole file, loaded by a worker of its own.
Load loadFile(const QString& file, int count, qint64 step)
{
    QTLTrackAudioDataRefresh worker;
    worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QBaseMediaInfo value = audioValue(file);
    worker.setDataMedia(value);
    return load(worker, 0, count, step);
}

} // namespace

class tst_QTLTrackAudioDataRefresh : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pairsFollowFfmpegDecoding_data();
    void pairsFollowFfmpegDecoding();
    void steadyToneFillsEveryPoint_data();
    void steadyToneFillsEveryPoint();
    void reversedCopyMirrorsTheCurve();
    void stopKeepsEarlierPointsWithoutFinish();
    void sameFileIsNotLoadedAgain();
    void unreadableSourcesEndTheRun();

private:
    MediaFixture m_media;
    QString m_wav;
};

void tst_QTLTrackAudioDataRefresh::initTestCase()
{
    qRegisterMetaType<QMediaBlockChunk*>("QMediaBlockChunk*");
    for (const char* tool : {"ffmpeg", "ffprobe", "python3"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 is not installed").arg(tool)));
    QVERIFY(QFile::exists(qEnvironmentVariable("SONAVEX_WAVEFORM_ORACLE")));
    const QString wave = QString("aevalsrc='%1|%1':s=44100:d=%2").arg(kToneSilenceTone).arg(kDuration / 1000000);
    m_wav = m_media.make("rec.wav", {"-f", "lavfi", "-i", wave, "-c:a", "pcm_s16le"});
    QVERIFY(!m_wav.isEmpty());
}

void tst_QTLTrackAudioDataRefresh::pairsFollowFfmpegDecoding_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fine");
    for (const char* format : {"mp3", "m4a", "flac", "wav"}) {
        QTest::addRow("%s fit zoom", format) << QString(format) << false;
        QTest::addRow("%s 10 ms steps", format) << QString(format) << true;
    }
}

void tst_QTLTrackAudioDataRefresh::pairsFollowFfmpegDecoding()
{
    QFETCH(QString, format);
    QFETCH(bool, fine);
    // Both steps read the same file: each format is encoded once.
    QString file = m_wav;
    if (format != "wav") {
        file = m_media.path("rec." + format);
        if (!QFile::exists(file))
            file = m_media.make("rec." + format, {"-i", m_wav});
    }
    QVERIFY(!file.isEmpty());
    const qint64 duration = qint64(MediaFixture::durationOf(file) * 1e6);
    const qint64 step = fine ? 10000 : duration / kFitPoints;
    const int count = fine ? int(duration / step) : kFitPoints;
    const Load loaded = loadFile(file, count, step);
    QVERIFY(loaded.finished);
    const QVector<Pair> expected = oraclePairs(file, 0, count, step);
    QCOMPARE(loaded.pairs.size(), count);
    QCOMPARE(expected.size(), count);
    for (int i = 0; i < count; ++i) {
        const bool close = std::fabs(loaded.pairs[i].first - expected[i].first) <= 1.0 / 256
                           && std::fabs(loaded.pairs[i].second - expected[i].second) <= 1.0 / 256;
        QVERIFY2(close, qPrintable(QString("point %1: (%2, %3), ffmpeg (%4, %5)")
                                       .arg(i)
                                       .arg(loaded.pairs[i].first)
                                       .arg(loaded.pairs[i].second)
                                       .arg(expected[i].first)
                                       .arg(expected[i].second)));
    }
    // The silent middle third is the centre line itself.
    const Pair middle = loaded.pairs[count / 2];
    QCOMPARE(middle.first, 0.5f);
    QCOMPARE(middle.second, 0.5f);
}

void tst_QTLTrackAudioDataRefresh::steadyToneFillsEveryPoint_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("seconds");
    // The trim dialog fits a recording into its 661 columns: short ones at fine steps.
    for (const char* format : {"m4a", "mp3", "wav"})
        for (double seconds : {6.0, 15.0})
            QTest::addRow("%s, %g s in 661 points", format, seconds) << QString(format) << seconds;
}

// A steady tone is a band of equal columns: each point spans the tone's whole swing, wherever
// it falls in the decoder's frames.
void tst_QTLTrackAudioDataRefresh::steadyToneFillsEveryPoint()
{
    QFETCH(QString, format);
    QFETCH(double, seconds);
    const QString name = QString("tone-%1.%2").arg(seconds).arg(format);
    QString file = m_media.path(name);
    if (!QFile::exists(file))
        file = m_media.make(name, {"-f", "lavfi", "-i",
                                   QString("aevalsrc='0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t)':s=44100:d=%1").arg(seconds)});
    QVERIFY(!file.isEmpty());
    const int count = 661;
    const qint64 step = qint64(seconds * 1e6) / count;
    const Load loaded = loadFile(file, count, step);
    QVERIFY(loaded.finished);
    QCOMPARE(loaded.pairs.size(), count);
    // The encoders' own lead-in and tail aside, a tenth of a second each.
    const int edge = int(100000 / step) + 1;
    QStringList narrow;
    for (int i = edge; i < count - edge; ++i) {
        const Pair pair = loaded.pairs[i];
        if (pair.second - pair.first < 0.9)
            narrow << QString("%1 (%2, %3)").arg(i).arg(pair.first).arg(pair.second);
    }
    QVERIFY2(narrow.isEmpty(), qPrintable("narrow points: " + narrow.join(", ")));
}

void tst_QTLTrackAudioDataRefresh::reversedCopyMirrorsTheCurve()
{
    const QString reversed = m_media.make("reversed.wav", {"-i", m_wav, "-af", "areverse"});
    QVERIFY(!reversed.isEmpty());
    const qint64 step = kDuration / kFitPoints;
    QTLTrackAudioDataRefresh forward, backward;
    for (QTLTrackAudioDataRefresh* worker : {&forward, &backward})
        worker->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QBaseMediaInfo plain = audioValue(m_wav);
    QBaseMediaInfo mirrored = audioValue(m_wav, reversed);
    forward.setDataMedia(plain);
    backward.setDataMedia(mirrored);
    const Load there = load(forward, 0, kFitPoints, step);
    const Load back = load(backward, 0, kFitPoints, step);
    QVERIFY(there.finished && back.finished);
    // Point i of the reversed copy shows what point n - 1 - i shows forward, a frame apart
    // at most: compare the spans each third of the curve reaches.
    for (int i = 5; i < kFitPoints - 5; ++i) {
        const Pair a = back.pairs[i], b = there.pairs[kFitPoints - 1 - i];
        const bool edge = std::abs(i - kFitPoints / 3) < 3 || std::abs(i - 2 * kFitPoints / 3) < 3;
        if (edge)
            continue;
        QVERIFY2(std::fabs((a.second - a.first) - (b.second - b.first)) < 0.02,
                 qPrintable(QString("point %1: span %2, forward %3").arg(i).arg(a.second - a.first).arg(b.second - b.first)));
    }
}

void tst_QTLTrackAudioDataRefresh::stopKeepsEarlierPointsWithoutFinish()
{
    QTLTrackAudioDataRefresh worker;
    worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QBaseMediaInfo value = audioValue(m_wav);
    worker.setDataMedia(value);
    ThreadSignalSpy finished(&worker, &QBaseAudioRefreshObject::emitAudioDataFinish);
    // The run holds after point 20 until the stop has been asked for.
    QSemaphore held;
    connect(&worker, &QTLMediaAudioDataRefresh::emitCurrtPt, &worker, [&](int point) {
        if (point != 20)
            return;
        held.release();
        while (!worker.isStoped())
            QThread::yieldCurrentThread();
    }, Qt::DirectConnection);
    const int count = int(kDuration / 10000);
    worker.startRefresh(0, 10000 * qint64(count), count, 10000);
    QVERIFY(held.tryAcquire(1, 600000));
    worker.stopRefresh();
    QVERIFY(worker.isStoped());
    QVector<Pair> pairs;
    worker.getAudioData(pairs);
    QCOMPARE(pairs.size(), 21);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    // The points kept are those of the tone at the start.
    QVERIFY(pairs[5].second - pairs[5].first > 0.9);
}

void tst_QTLTrackAudioDataRefresh::sameFileIsNotLoadedAgain()
{
    QTLTrackAudioDataRefresh worker;
    worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QBaseMediaInfo value = audioValue(m_wav);
    worker.setDataMedia(value);
    QVERIFY(load(worker, 0, 100, kDuration / 100).finished);
    ThreadSignalSpy finished(&worker, &QBaseAudioRefreshObject::emitAudioDataFinish);
    QBaseMediaInfo again = audioValue(m_wav);
    worker.setDataMedia(again);
    QVERIFY(!finished.wait(500));
    QVector<Pair> pairs;
    worker.getAudioData(pairs);
    QCOMPARE(pairs.size(), 100);
}

void tst_QTLTrackAudioDataRefresh::unreadableSourcesEndTheRun()
{
    QFile whole(m_media.make("whole.mp3", {"-i", m_wav}));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(m_media.path("truncated.mp3"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(whole.size() / 3));
    cut.close();

    // A missing file ends the run before any point.
    {
        QTLTrackAudioDataRefresh worker;
        worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
        QBaseMediaInfo value = audioValue(m_media.path("missing.mp3"));
        worker.setDataMedia(value);
        ThreadSignalSpy finished(&worker, &QBaseAudioRefreshObject::emitAudioDataFinish);
        worker.startRefresh(0, kDuration, kFitPoints, kDuration / kFitPoints);
        QTRY_VERIFY(worker.isFinished());
        QVector<Pair> pairs;
        worker.getAudioData(pairs);
        QCOMPARE(pairs.size(), 0);
        finished.flush();
        QCOMPARE(finished.count(), 0);
    }
    // A cut file gives its tone up to the cut and every point after it.
    {
        QTLTrackAudioDataRefresh worker;
        worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
        QBaseMediaInfo value = audioValue(cut.fileName());
        worker.setDataMedia(value);
        const Load loaded = load(worker, 0, kFitPoints, kDuration / kFitPoints);
        QVERIFY(loaded.finished);
        QCOMPARE(loaded.pairs.size(), kFitPoints);
        QVERIFY(loaded.pairs[10].second - loaded.pairs[10].first > 0.9);
    }
}

QTEST_GUILESS_MAIN(tst_QTLTrackAudioDataRefresh)
#include "tst_QTLTrackAudioDataRefresh.moc"
