// The merge converter on the codec library's recording double.
#include "DoubleLog.h"
#include "common/ThreadSignalSpy.h"
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNMergeConverter.h"

#include <QtTest>

namespace {

// Each Job owns its own controller, filled with one source clip and the target container, so the
// merger's library calls can be read off the double's log.
struct Job
{
    QBaseConvertController* controller = new QBaseConvertController;
    // Defaults to no video codec (-1) and audio codec 86018; the fallback rows pass other pairs to
    // steer which retry the merger makes after a failed open.
    Job(int video = -1, int audio = 86018)
    {
        info().m_srcPath = "/in/a.wav";
        info().m_destPath = "/out/all.m4a";
        info().m_formatName = "ipod";
        info().m_videoParam.m_videoCodecId = video;
        info().m_audioParam.m_audioCodecId = audio;
        info().m_lossless = true; // nothing configured: the logs hold the merger's calls
    }
    // The controller is ended with release(), not delete. Each test declares its Job before the
    // merger, so the merger is destroyed first, while the controller is still live.
    ~Job() { controller->release(); }
    QBaseConverterInfo& info() { return *controller->converterInfo(); }
};

// Takes the first argument of each captured state signal as an int, in emission order, so a whole
// sequence can be compared in one step.
QList<int> statesOf(const ThreadSignalSpy& spy)
{
    QList<int> out;
    for (const auto& args : spy)
        out << args.at(0).toInt();
    return out;
}


} // namespace

class tst_QRNMergeConverter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void clipsRunOneAfterAnother();
    void fallbackOpens_data();
    void fallbackOpens();
    void clipTheMergerGivesUpOnFails_data();
    void clipTheMergerGivesUpOnFails();
    void stopEndsTheClipAndTheMerger();
    void refusedClipStartsNothing();
};

void tst_QRNMergeConverter::init()
{
    // Each test starts from an empty call log with no scripts. Every merger reports a duration of
    // 1000 unless a test scripts otherwise, and the progress figures below rest on that value.
    codrava_double::reset();
    codrava_double::setDefault("Merger_GetDuration", 1000);
}

void tst_QRNMergeConverter::clipsRunOneAfterAnother()
{
    Job first, second;
    second.info().m_srcPath = "/in/b.wav";
    second.info().m_trimTime.m_startTime = 2000000;
    second.info().m_trimTime.m_duration = 1000000;
    QRNMergeConverter merger;
    ThreadSignalSpy states(&merger, &QRNConverter::emitConvertState);
    ThreadSignalSpy progress(&merger, &QRNConverter::emitConvertProgress);
    // Starting the merger opens the output but runs no clip yet, so no state is emitted.
    QVERIFY(merger.startConvert(first.controller));
    QVERIFY(states.isEmpty());

    // Merger_IsFinished answers 0, 0 and then 1, so the clip finishes on the third poll. A
    // position of 500 against the duration of 1000 gives the first progress of 5000, and the
    // finish reports 10000.
    codrava_double::script("Merger_IsFinished", {0, 0, 1});
    codrava_double::script("Merger_GetPosition", {500});
    QVERIFY(merger.addMergerTask(first.controller));
    QTRY_COMPARE(statesOf(states), QList<int>({5, 4}));
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.at(0).at(0).toUInt(), 5000u);
    QCOMPARE(progress.at(1).at(0).toUInt(), 10000u);

    // The poll runs on the merger's own thread. Waiting for it to end keeps the second clip's
    // states from mixing with the first clip's.
    QVERIFY(merger.wait(10000));
    QVERIFY(merger.addMergerTask(second.controller));
    QTRY_COMPARE(statesOf(states), QList<int>({5, 4, 5, 4}));
    QVERIFY(merger.finishMerger());

    // The log shows one merger for both clips. It is created, opened and started once, gets one
    // AddFile per clip carrying its trim start and duration (0, 0 when untrimmed), and is closed
    // and released only by finishMerger.
    QCOMPARE(callsOf({"Merger_"}).filter(QRegularExpression("^Merger_(Create|Open|Start|Add|Close|Release)")),
             QStringList({"Merger_CreateLossless(-1)", "Merger_Open(Merger#1, \"/out/all.m4a\", \"ipod\", Param#1)",
                          "Merger_Start(Merger#1)", "Merger_AddFile(Merger#1, \"/in/a.wav\", 0, 0, Param#2)",
                          "Merger_AddFile(Merger#1, \"/in/b.wav\", 2000000, 1000000, Param#3)",
                          "Merger_Close(Merger#1)", "Merger_Release(Merger#1)"}));
}

void tst_QRNMergeConverter::fallbackOpens_data()
{
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("opened");
    // The first open uses the job's own container name; each row then lists the retry that follows
    // its failure.
    const QString first = "Merger_Open(Merger#1, \"/out/all.m4a\", \"ipod\", Param#1)";
    // With no video codec, the retry sets audio codec 86017 and opens again as mp3.
    QTest::newRow("audio only opens mp3")
        << -1 << 86018
        << QStringList{first, "Param_SetAudioCodec(Param#1, 86017)", "Merger_Open(Merger#1, \"/out/all.m4a\", \"mp3\", Param#1)"}
        << true;
    // With a video codec, the retry sends video codec 28 and the job's audio codec again before
    // opening as mov; the job's own video codec 13 is not passed on.
    QTest::newRow("video opens mov")
        << 13 << 86018
        << QStringList{first, "Param_SetVideoCodec(Param#1, 28)", "Param_SetAudioCodec(Param#1, 86018)",
                       "Merger_Open(Merger#1, \"/out/all.m4a\", \"mov\", Param#1)"}
        << true;
    // With neither codec there is no retry, and startConvert returns false.
    QTest::newRow("neither stays failed") << -1 << -1 << QStringList{first} << false;
}

void tst_QRNMergeConverter::fallbackOpens()
{
    QFETCH(int, video);
    QFETCH(int, audio);
    QFETCH(QStringList, calls);
    QFETCH(bool, opened);
    // Only the first Merger_Open is scripted to fail; later opens get the double's default.
    codrava_double::script("Merger_Open", {0});
    Job job(video, audio);
    QRNMergeConverter merger;
    merger.setEnsureSuccess(true);
    QCOMPARE(merger.startConvert(job.controller), opened);
    QCOMPARE(callsOf({"Merger_Open", "Param_SetVideoCodec", "Param_SetAudioCodec"}), calls);
}

void tst_QRNMergeConverter::clipTheMergerGivesUpOnFails_data()
{
    QTest::addColumn<int>("finishedWhenPolled");
    QTest::newRow("while polled") << 0;
    // The merger was quicker than the poll's thread: over, and stopped, at the first look.
    QTest::newRow("before the poll began") << 1;
}

// Fails by itself: the library reports the clip stopped although nobody asked.
void tst_QRNMergeConverter::clipTheMergerGivesUpOnFails()
{
    QFETCH(int, finishedWhenPolled);
    Job job;
    QRNMergeConverter merger;
    ThreadSignalSpy states(&merger, &QRNConverter::emitConvertState);
    QVERIFY(merger.startConvert(job.controller));
    // The row sets whether the clip is unfinished (0) or already finished (1) at the first poll.
    // In both rows Merger_IsStopped reports 1 and state 6 is expected after 5, so a stop the
    // library reports counts as a failure even when the clip also reads as finished.
    codrava_double::script("Merger_IsFinished", {finishedWhenPolled});
    codrava_double::script("Merger_IsStopped", {1});
    QVERIFY(merger.addMergerTask(job.controller));
    QTRY_COMPARE(statesOf(states), QList<int>({5, 6}));
}

void tst_QRNMergeConverter::stopEndsTheClipAndTheMerger()
{
    Job job;
    QRNMergeConverter merger;
    ThreadSignalSpy states(&merger, &QRNConverter::emitConvertState);
    QVERIFY(merger.startConvert(job.controller));
    // A clip that never finishes keeps running until the stop below.
    codrava_double::setDefault("Merger_IsFinished", 0);
    QVERIFY(merger.addMergerTask(job.controller));
    QTRY_COMPARE(statesOf(states), QList<int>({5}));
    QVERIFY(merger.stopConvert(false)); // the request alone: the merger stays for the worker
    QVERIFY(callsOf({"Merger_Close"}).isEmpty());
    // Only now does the library report the clip stopped, so the waiting stop (true) can end the
    // worker. The log then shows the merger closed and released, and the merger takes no further
    // clip.
    codrava_double::setDefault("Merger_IsStopped", 1);
    QVERIFY(merger.stopConvert(true));
    states.flush();
    QCOMPARE(statesOf(states), QList<int>({5, 3}));
    QCOMPARE(callsOf({"Merger_Close", "Merger_Release"}),
             QStringList({"Merger_Close(Merger#1)", "Merger_Release(Merger#1)"}));
    QVERIFY(!merger.addMergerTask(job.controller));
}

void tst_QRNMergeConverter::refusedClipStartsNothing()
{
    Job job;
    QRNMergeConverter merger;
    ThreadSignalSpy states(&merger, &QRNConverter::emitConvertState);
    // addMergerTask fails until startConvert has created the merger.
    QVERIFY(!merger.addMergerTask(job.controller)); // no merger yet
    QVERIFY(merger.startConvert(job.controller));
    // With AddFile refused, addMergerTask returns false and no worker thread starts, so no state
    // is emitted.
    codrava_double::script("Merger_AddFile", {0});
    QVERIFY(!merger.addMergerTask(job.controller));
    QVERIFY(!merger.isRunning());
    QVERIFY(states.isEmpty());
}

QTEST_GUILESS_MAIN(tst_QRNMergeConverter)
#include "tst_QRNMergeConverter.moc"
