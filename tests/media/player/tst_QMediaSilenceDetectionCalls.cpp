// The silence scan's section rules on scripted frames of the codec library's
// recording double.
#include "CodravaDouble.h"
#include "common/ThreadSignalSpy.h"
#include "media/convert/DoubleLog.h"
#include "media/player/QMediaSilenceDetectionThread.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace codrava_double;

namespace {

// Frame length in microseconds, the unit of every scripted time and every expected section:
// 3000000 is 3 s.
constexpr qint64 kFrame = 100000; // 0.1 s

// Frames of 0.1 s from 0 to `end` seconds, sound inside the given (start, end) pairs.
void scriptFrames(const QList<QPair<double, double>>& sound, double end)
{
    std::vector<int64_t> handles{0}; // the warm-up finds nothing and rewinds
    std::vector<int64_t> times, durations, silent;
    // Rounded rather than truncated, so that an end such as 7.5 s gives exactly 75 frames even if
    // end * 10 lands just below a whole number.
    const int count = int(std::lround(end * 10));
    for (int i = 0; i < count; ++i) {
        const double t = i / 10.0;
        // A frame counts as sound when its start time lies in [start, end) of any pair. The 1e-9
        // shifts keep exact boundaries on the intended side: with the pair (3, 10), the frame at
        // 3.0 s is sound and the frame at 10.0 s is silence.
        bool inSound = false;
        for (const auto& s : sound)
            inSound = inSound || (t >= s.first - 1e-9 && t < s.second - 1e-9);
        // Each frame gets its own nonzero handle, in the order the scan reads them.
        handles.push_back(0x1000 + i);
        times.push_back(i * kFrame);
        durations.push_back(kFrame);
        // IsSilent answers 1 for a silent frame and 0 for a sound frame.
        silent.push_back(inSound ? 0 : 1);
    }
    // A last 0 handle, like the warm-up's, reads as no frame and ends the scan after the final
    // scripted frame.
    handles.push_back(0);
    script("Player_ReadFrame", handles);
    script("MediaFrame_GetTime", times);
    script("MediaFrame_GetDuration", durations);
    script("MediaFrame_IsSilent", silent);
    // The reported duration equals the end of the last frame. For example, 80 frames give 8000000,
    // which is the value the end-snapping row expects.
    setDefault("Player_GetDuration", count * kFrame);
}

} // namespace

// Runs the silence scan on frames scripted into the recording double. It checks the sections
// found, the progress sent, and the library calls made.
class tst_QMediaSilenceDetectionCalls : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts after reset(), with HasAudio answering 1 and an empty sound.wav on disk.
    // The missing-file row of nothingToScan deletes that file.
    void init();
    void sections_data();
    void sections();
    void stopSendsFinishWithoutSections();
    void nothingToScan_data();
    void nothingToScan();

private:
    // Runs one scan to its end and returns the start/end pairs in microseconds. It returns {-1} on
    // a timeout, which no expected list contains. Progress values are collected only when a list
    // is passed.
    QList<qint64> detect(qint64 join, qint64 minimum, QList<int>* progress = nullptr);

    QTemporaryDir m_dir;
    QString m_file;
};

void tst_QMediaSilenceDetectionCalls::init()
{
    reset();
    setDefault("Player_HasAudio", 1);
    m_file = m_dir.filePath("sound.wav");
    QFile f(m_file);
    // The file stays empty because the frames come from the script, but it must exist: a missing
    // file gives no scan at all.
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QList<qint64> tst_QMediaSilenceDetectionCalls::detect(qint64 join, qint64 minimum, QList<int>* progress)
{
    QMediaSilenceDetectionThread thread;
    ThreadSignalSpy progressSpy(&thread, &QMediaSilenceDetectionThread::emitProgress);
    ThreadSignalSpy finished(&thread, &QMediaSilenceDetectionThread::emitFinish);
    thread.startDetect(m_file, join, minimum);
    // Generous: a loaded machine runs the scripted frames slowly.
    if (!finished.wait(60000))
        return {-1};
    // The finish signal can arrive before the worker's run has returned, so it is awaited before
    // results are read.
    thread.wait();
    if (progress)
        for (const auto& p : progressSpy)
            progress->append(p.at(0).toInt());
    QList<qint64> sections;
    thread.getValidSection(sections);
    return sections;
}

void tst_QMediaSilenceDetectionCalls::sections_data()
{
    using Pairs = QList<QPair<double, double>>;
    QTest::addColumn<Pairs>("sound");
    QTest::addColumn<double>("end");
    QTest::addColumn<qint64>("join");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<QList<qint64>>("expected");
    // Two bursts with a 0.5 s gap between 10 s and 10.5 s.
    const Pairs two{{3, 10}, {10.5, 20}};
    QTest::newRow("no join") << two << 22.0 << qint64(0) << qint64(0)
                             << QList<qint64>{3000000, 10000000, 10500000, 20000000};
    // A 1 s join is wider than the 0.5 s gap, so the bursts merge into one section from 3 s to 20
    // s.
    QTest::newRow("join 1 s") << two << 22.0 << qint64(1000000) << qint64(0) << QList<qint64>{3000000, 20000000};
    // A 0.4 s join is narrower than the 0.5 s gap, so the bursts stay apart.
    QTest::newRow("join below the gap") << two << 22.0 << qint64(400000) << qint64(0)
                                        << QList<qint64>{3000000, 10000000, 10500000, 20000000};
    QTest::newRow("start at 0.4 s snaps to 0") << Pairs{{0.4, 5}} << 8.0 << qint64(1000000) << qint64(0)
                                               << QList<qint64>{0, 5000000};
    // The sound ends 0.5 s before the 8 s duration, so its section is extended to 8000000.
    QTest::newRow("end near the end snaps to it") << Pairs{{2, 7.5}} << 8.0 << qint64(1000000) << qint64(0)
                                                  << QList<qint64>{2000000, 8000000};
    QTest::newRow("sound to the end") << Pairs{{0, 8}} << 8.0 << qint64(0) << qint64(0)
                                      << QList<qint64>{0, 8000000};
    // With a 2 s minimum, the 1.5 s burst from 1 s to 2.5 s is dropped and the 3 s burst is kept.
    QTest::newRow("minimum drops a short burst")
        << Pairs{{1, 2.5}, {4, 7}} << 9.0 << qint64(0) << qint64(2000000) << QList<qint64>{4000000, 7000000};
    QTest::newRow("silence only") << Pairs{} << 5.0 << qint64(0) << qint64(0) << QList<qint64>{};
}

void tst_QMediaSilenceDetectionCalls::sections()
{
    using Pairs = QList<QPair<double, double>>;
    QFETCH(Pairs, sound);
    QFETCH(double, end);
    QFETCH(qint64, join);
    QFETCH(qint64, minimum);
    QFETCH(QList<qint64>, expected);
    scriptFrames(sound, end);
    QList<int> progress;
    QCOMPARE(detect(join, minimum, &progress), expected);
    QCOMPARE(progress.last(), 100);
    // The loop stops before the last value, so only the final 100 may repeat the value before it.
    for (int i = 1; i + 1 < progress.size(); ++i)
        QVERIFY(progress[i] > progress[i - 1]);
    // At most one value per percent from 0 to 100.
    QVERIFY(progress.size() <= 101);
    // The opening calls, in order, with #1 numbering the first object of each kind.
    QCOMPARE(callsOf({"Player_", "PlayerMain_", "Object_", "Stream_Release"}).mid(0, 6),
             (QStringList{"Player_Create(2)", "Player_SetDecodeMode(Player#1, 1, 3)",
                          "Player_OpenStream(Player#1, Stream#1, 0, 0, 0, 1)", "Player_HasAudio(Player#1)",
                          "Player_SetSpeed(Player#1, 0)", "Player_GetDuration(Player#1)"}));
    // The player is released before its stream, and each is released exactly once.
    const QStringList tail = callsOf({"Object_Release", "Stream_Release"});
    QCOMPARE(tail, (QStringList{"Object_Release(Player#1)", "Stream_Release(Stream#1)"}));
    // Every frame whose time was read is released.
    QCOMPARE(callsTo("MediaFrame_Release").size(), callsTo("MediaFrame_GetTime").size());
}

void tst_QMediaSilenceDetectionCalls::stopSendsFinishWithoutSections()
{
    // Frames that never end, all sound, half-way through the file.
    setDefault("Player_GetDuration", 10000000);
    setDefault("Player_ReadFrame", 0x2000);
    setDefault("MediaFrame_GetTime", 5000001);
    QMediaSilenceDetectionThread thread;
    ThreadSignalSpy progress(&thread, &QMediaSilenceDetectionThread::emitProgress);
    ThreadSignalSpy finished(&thread, &QMediaSilenceDetectionThread::emitFinish);
    thread.startDetect(m_file, 0, 0);
    // After the first progress value the scan is inside its read loop, so the stop interrupts a
    // running scan.
    QTRY_COMPARE(progress.count(), 1);
    QVERIFY(thread.getIsProgressing());
    thread.stopDetect();
    // The flag is already cleared when stopDetect returns.
    QVERIFY(!thread.getIsProgressing());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    // Prefilled so the check proves getValidSection empties the list instead of leaving it
    // untouched.
    QList<qint64> sections{1, 2};
    thread.getValidSection(sections);
    QVERIFY(sections.isEmpty());
}

void tst_QMediaSilenceDetectionCalls::nothingToScan_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("refused"); // a call scripted to answer 0
    QTest::addColumn<bool>("playerMade");
    QTest::newRow("missing file") << true << "" << false;
    QTest::newRow("open refused") << false << "Player_OpenStream" << true;
    QTest::newRow("no sound") << false << "Player_HasAudio" << true;
    QTest::newRow("no duration") << false << "Player_GetDuration" << true;
}

void tst_QMediaSilenceDetectionCalls::nothingToScan()
{
    QFETCH(bool, missing);
    QFETCH(QString, refused);
    QFETCH(bool, playerMade);
    if (missing)
        QFile::remove(m_file);
    // Gives a usable duration, so only the refused call ends the scan. In the "no duration" row
    // the scripted 0 overrides this default.
    setDefault("Player_GetDuration", 1000000);
    if (!refused.isEmpty())
        script(refused.toStdString(), {0});
    QList<int> progress;
    QCOMPARE(detect(0, 0, &progress), QList<qint64>());
    // Even when nothing is scanned, a single 100 is sent.
    QCOMPARE(progress, QList<int>{100});
    QCOMPARE(!callsTo("Player_Create").empty(), playerMade);
    QVERIFY(callsTo("Player_ReadFrame").empty());
    // Every player created and every stream opened is released, even on these early exits.
    QCOMPARE(callsTo("Object_Release").size(), callsTo("Player_Create").size());
    QCOMPARE(callsTo("Stream_Release").size(), callsTo("Stream_OpenFile").size());
}

QTEST_GUILESS_MAIN(tst_QMediaSilenceDetectionCalls)
#include "tst_QMediaSilenceDetectionCalls.moc"
