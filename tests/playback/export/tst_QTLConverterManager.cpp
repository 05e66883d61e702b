// The timeline export thread on the codec library's recording double: refusal, the items it
// counts and copies from the play manager's layers, the output record, the states and
// progress it reports, the lines it logs, how it watches and how it lets go of the converter.

#include "CallLog.h"
#include "ConverterReports.h"
#include "TimelineFixture.h"
#include "foundation/log/MMLog.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/export/QTLConverterManager.h"
#include "media/setting/RNVFPluginManager.h"
#include "playback/media/QStdTextSetting.h"
#include "playback/media/QTLVideoSetting.h"
#include "playback/values/QTextWatermarkInfo.h"
#include "playback/media/QToolMediaSetting.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>

namespace {

// One second in the time unit of block lengths, converter ranges and frame times, so 2 * kSecond
// is a block start of 2 s.
constexpr qint64 kSecond = 1000000;
// The line a run logs when it begins; logLines drops everything before its first appearance.
const QString kStartLine = "start Convert -------------------------------------->";

// Every block gets a picture-and-sound settings object, as a video block's.
class VideoDelegate : public QTrackMediaDelegate
{
public:
    // Each block gets a new QTLVideoSetting, whose picture and sound layers become the watermark
    // and audio items the runs count.
    QBaseMediaSettings* createMediaSettings(QMediaBlockChunk*) override { return new QTLVideoSetting; }
    // Deletes what createMediaSettings made.
    void deleteMediaSettings(QBaseMediaSettings* settings) override { delete settings; }
};

// A timeline of two tracks mirrored into a composition on the double: a 10 s block on
// track 0 and a 5 s block at 2 s on track 1.
struct Scene
{
    TimelineFixture timeline{false, false};
    VideoDelegate delegate;
    // Built on the fixture's widget; members are constructed in declaration order, so timeline
    // must be declared before player.
    QTLPlayManager player{timeline.widget()};
    QMediaBlockChunk* first = nullptr;
    QMediaBlockChunk* second = nullptr;

    Scene()
    {
        player.setMediaDelegate(&delegate);
        // Composition play, so the player mirrors the tracks into a composition on the double.
        player.setPlayType(QTLPlayManager::CompositionPlay, false);
    }
    void addBlocks()
    {
        // The first block's layers appear as PlayerWatermark#4 and PlayerAudioBg#4 and the
        // second's as #6 in the expected item calls.
        first = add(timeline.track(0), 10 * kSecond, 0);
        second = add(timeline.track(1), 5 * kSecond, 2 * kSecond);
    }
    QMediaBlockChunk* add(QTrackItemChunk* track, qint64 duration, qint64 start)
    {
        QMediaBlockChunk* block = tracks()->creatAddBlockChunk(track, duration, start, BlockMediaVideo, 0, 0);
        // Both switches are on, so each block has a picture layer and a sound layer for the export
        // to copy.
        block->setWatermarkEnable(true);
        block->setAudioBgEnable(true);
        player.refreshBlockData(block);
        return block;
    }
    QTrackManager* tracks() { return timeline.manager(); }
    // The job every test starts from; 25/1 matches the canvas rate, so no rate change is logged
    // unless a row sets another rate.
    QTLConverterInfo job(const QString& output)
    {
        QTLConverterInfo info;
        info.mOutputPath = output;
        info.mMediaDelegate = &delegate;
        info.mTrackManager = tracks();
        info.mPresetDelegate = player.presetMediaDelegate();
        info.mFormat = player.getMediaFormatInfo();
        info.mOutput.mFrameRateNum = 25;
        info.mOutput.mFrameRateDen = 1;
        return info;
    }
};

using Setup = std::function<void(Scene&, QTLConverterInfo&, QTLConverterManager&)>;

// Calls logged from index since onward whose text starts with one of the prefixes, in log order; a
// call that matched two prefixes would be listed twice.
QStringList callsNamed(const QStringList& prefixes, int since)
{
    QStringList out;
    const QStringList all = CallLog::textsFrom().mid(since);
    for (const QString& call : all)
        for (const QString& prefix : prefixes)
            if (call.startsWith(prefix))
                out << call;
    return out;
}

// The export's "[UI] " lines of the log file, without their time stamps.
QStringList logLines(const QString& file)
{
    QFile f(file);
    QStringList lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    // Only lines holding [UI] are kept, cut to what follows the tag, so time stamps and other tags
    // drop out.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains("[UI] "))
            lines << QString::fromUtf8(line.mid(line.indexOf("[UI] ") + 5));
    // The play manager logs its own lines while the scene is built.
    const int start = lines.indexOf(kStartLine);
    // An empty list when the start line never appears, as when the file cannot be opened.
    return start < 0 ? QStringList{} : lines.mid(start);
}

bool waitEnded(QTLConverterManager& manager, ConverterReports& reports)
{
    // Both must hold: the thread has stopped and the last reported state is an ending one;
    // qWaitFor runs the event loop so states sent from the export thread arrive, and gives up
    // after 20 s.
    return QTest::qWaitFor([&] { return !manager.isRunning() && reports.ended(); }, 20000);
}

} // namespace

// Needed so QFETCH can carry the std::function set-up through a data column.
Q_DECLARE_METATYPE(Setup)

class tst_QTLConverterManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void runs_data();
    void runs();
    void outputRecordOrder();
    void watchLooksAtMostTwentyTimesASecond();
    void slotsAfterARunTouchNoConverter();
    void pausedAndContinued();
    void pauseDuringSetUpHoldsTheExport();
    void textAngleAsThePreviewDrawsIt_data();
    void textAngleAsThePreviewDrawsIt();
    void areaEffectItemAsThePreviewPushesIt_data();
    void areaEffectItemAsThePreviewPushesIt();
    void areaEffectItemKeepsAZeroSize();
    void areaEffectFilterBufferGoesBack();

private:
    QTemporaryDir m_dir;
};

void tst_QTLConverterManager::initTestCase()
{
    // Registered under the name void* so that type name can appear in queued signal arguments.
    qRegisterMetaType<void*>("void*");
    TimelineFixture::beforeConstruction();
    // Each row of runs writes its log file into this directory.
    QVERIFY(m_dir.isValid());
}

// Every test and every data row starts with an empty call log and fresh handle numbers, which the
// expected Converter#1 and Param#1 depend on.
void tst_QTLConverterManager::init() { codrava_double::reset(); }

void tst_QTLConverterManager::runs_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<qint64>("canvasEnd");

    // The log lines of a run that is not a fixed-file one and that reaches the converter; 10 s is
    // where the track 0 block ends, later than the track 1 block.
    const QStringList prepared{"no FixedFile convert->", "play duration 10000000:", "output path:out.mkv"};
    const auto noSetup = [](Scene& s, QTLConverterInfo&, QTLConverterManager&) { s.addBlocks(); };
    // The calls of a run, in pieces: the item counts, one block's items (its picture item,
    // then its sound item unless left out), opening, starting and closing the converter.
    const auto counts = [](int images, int sounds) {
        return QStringList{"Converter_Create(-1)", QString("ParamWatermark_SetCount(Param#1, %1)").arg(images),
                           QString("ParamAudioBg_SetCount(Param#1, %1)").arg(sounds)};
    };
    // A sound index below 0 leaves the sound item out; an empty layer name expects null as the
    // source layer.
    const auto items = [](int image, int sound, const QString& layer) {
        QStringList out{QString("ParamWatermark_SelectIndex(Param#1, %1)").arg(image),
                        QString("ParamWatermark_CopyFromLayer(Param#1, %1)").arg(layer.isEmpty() ? "null" : "PlayerWatermark#" + layer)};
        if (sound >= 0)
            out << QString("ParamAudioBg_SelectIndex(Param#1, %1)").arg(sound)
                << QString("ParamAudioBg_CopyFromLayer(Param#1, %1)").arg(layer.isEmpty() ? "null" : "PlayerAudioBg#" + layer);
        return out;
    };
    const QString opened = "Converter_OpenTracks(Converter#1, Track#3, Track#4, null, \"out.mkv\", null, Param#1)";
    // Runs that are not fixed-file set the time range 0, 0 before starting.
    const QStringList started{"Converter_SetTimeRange(Converter#1, 0, 0)", "Converter_Start(Converter#1)"};
    const QStringList closed{"Converter_Close(Converter#1)", "Converter_Release(Converter#1)"};
    // Item 0 is copied from the first block's layers and item 1 from the second block's.
    const QStringList bothBlocks = counts(2, 2) + items(0, 0, "4") + items(1, 1, "6");

    // Without blocks startConvert returns false, only state 5 is reported, no converter function
    // is called and the refusal is logged after the start line.
    QTest::newRow("no block is refused") << Setup([](Scene&, QTLConverterInfo&, QTLConverterManager&) {})
                                         << QList<int>{5} << QList<int>{} << QStringList{}
                                         << QStringList{kStartLine, "Can't Start Convert"} << qint64(-1);
    // A full run: the canvas ends at 10,000,000 − 40,000 = 9,960,000, one 25/1 frame before the
    // end.
    QTest::newRow("finished") << Setup(noSetup) << QList<int>{3, 2} << QList<int>{1000000}
                              << bothBlocks + QStringList{opened} + started + closed
                              << QStringList{kStartLine} + prepared + QStringList{"Convert finish!"} << qint64(9960000);
    // The muted track's block keeps its picture item; the sound count drops to 1 and its sound
    // item is left out.
    QTest::newRow("muted track keeps its pictures only")
        << Setup([](Scene& s, QTLConverterInfo&, QTLConverterManager&) {
               s.addBlocks();
               s.tracks()->setTrackMuted(s.timeline.track(1), true);
           })
        << QList<int>{3, 2} << QList<int>{1000000}
        << counts(2, 1) + items(0, 0, "4") + items(1, -1, "6") + QStringList{opened} + started + closed
        << QStringList{kStartLine} + prepared + QStringList{"Convert finish!"} << qint64(9960000);
    // Hiding track 0 takes the first block out entirely, so the single item comes from layer 6.
    QTest::newRow("hidden track gives nothing")
        << Setup([](Scene& s, QTLConverterInfo&, QTLConverterManager&) {
               s.addBlocks();
               s.tracks()->setTrackVisible(s.timeline.track(0), false);
           })
        << QList<int>{3, 2} << QList<int>{1000000}
        << counts(1, 1) + items(0, 0, "6") + QStringList{opened} + started + closed
        << QStringList{kStartLine} + prepared + QStringList{"Convert finish!"} << qint64(9960000);
    // A 4 s combined block at 8 s moves the end to 12 s, which the log shows and the canvas end
    // 12,000,000 − 40,000 = 11,960,000 follows.
    QTest::newRow("combined blocks give their sub-blocks at any depth")
        << Setup([](Scene& s, QTLConverterInfo&, QTLConverterManager&) {
               s.addBlocks();
               QMediaBlockChunk* combined =
                   s.tracks()->creatAddBlockChunk(s.timeline.track(1), 4 * kSecond, 8 * kSecond, BlockMediaCombined, 0, 0);
               QCombinerTrackManger outer;
               outer.setCombinerMediaChunk(combined);
               // Two photo sub-blocks, one of them inside a nested combined block; the combined
               // blocks give no item of their own, so the counts are 2 + 2 = 4.
               s.delegate.addMediaSettings(outer.addMediaChunk(BlockMediaPhoto, 0, 0, 50, 0));
               QMediaBlockChunk* nested = outer.addMediaChunk(BlockMediaCombined, 0, 50, 50, 0);
               QCombinerTrackManger inner;
               inner.setCombinerMediaChunk(nested);
               s.delegate.addMediaSettings(inner.addMediaChunk(BlockMediaPhoto, 0, 0, 100, 0));
           })
        << QList<int>{3, 2} << QList<int>{1000000}
        // The sub-blocks have no layers of their own in this composition yet.
        << counts(4, 4) + items(0, 0, "4") + items(1, 1, "6") + items(2, 2, "") + items(3, 3, "")
               + QStringList{opened} + started + closed
        << QStringList{kStartLine, "no FixedFile convert->", "play duration 12000000:", "output path:out.mkv",
                       "Convert finish!"}
        << qint64(11960000);
    // The semaphore holds the set-up inside Param_Create until Converter_Stop has been called, so
    // the stop lands before anything is opened.
    QTest::newRow("stop during set-up opens nothing")
        << Setup([](Scene& s, QTLConverterInfo&, QTLConverterManager& manager) {
               s.addBlocks();
               // The run waits in its first library call until the user's stop is under way.
               auto stopped = std::make_shared<QSemaphore>();
               codrava_double::onCall("Converter_Stop", [stopped] { stopped->release(); });
               codrava_double::onCall("Param_Create", [stopped] { stopped->acquire(); });
               // Runs on the test thread once waitEnded spins the event loop, while the export is
               // held in Param_Create.
               QTimer::singleShot(0, &manager, &QTLConverterManager::stopConvert);
           })
        << QList<int>{3, 1} << QList<int>{1000000}
        << QStringList{"Converter_Create(-1)", "Converter_Stop(Converter#1)"} + closed
        << QStringList{kStartLine, "Convert stop!"} << qint64(-1);
    // At 30/1 the canvas ends at 10,000,000 − 1,000,000 / 30 = 9,966,666.67, expected as 9966666;
    // Converter_Start returning 0 makes the run fail after opening.
    QTest::newRow("output rate replaces the canvas rate")
        << Setup([](Scene& s, QTLConverterInfo& info, QTLConverterManager&) {
               s.addBlocks();
               info.mOutput.mFrameRateNum = 30;
               codrava_double::setDefault("Converter_Start", 0);
           })
        << QList<int>{3, 4} << QList<int>{1000000} << bothBlocks + QStringList{opened} + started + closed
        << QStringList{kStartLine, "FrameRateFps:(25,1)->(30,1)"} + prepared
               + QStringList{"Converter start fail!", "Convert failed!"}
        // The canvas ends on the output's frame grid: the last frame of 10 s at 30/1.
        << qint64(9966666);
    // With numerator and denominator 0 the rate in hundredths is not used: no rate change is
    // logged and the canvas keeps the 25/1 grid.
    QTest::newRow("output without a rate keeps the canvas rate")
        << Setup([](Scene& s, QTLConverterInfo& info, QTLConverterManager&) {
               s.addBlocks();
               info.mOutput.mFrameRateNum = info.mOutput.mFrameRateDen = 0;
               info.mOutput.mFrameRate100 = 3000;
           })
        << QList<int>{3, 2} << QList<int>{1000000} << bothBlocks + QStringList{opened} + started + closed
        << QStringList{kStartLine} + prepared + QStringList{"Convert finish!"} << qint64(9960000);
    // A failed open skips the time range and the start, but the converter is still closed and
    // released.
    QTest::newRow("open fails")
        << Setup([](Scene& s, QTLConverterInfo&, QTLConverterManager&) {
               s.addBlocks();
               codrava_double::setDefault("Converter_OpenTracks", 0);
           })
        << QList<int>{3, 4} << QList<int>{1000000} << bothBlocks + QStringList{opened} + closed
        << QStringList{kStartLine} + prepared + QStringList{"Converter Open Track fail!", "Convert failed!"}
        << qint64(9960000);
    // The converter never reports finished but does report stopped; the run ends in state 4 with
    // the failure logged.
    QTest::newRow("converter stopping by itself fails")
        << Setup([](Scene& s, QTLConverterInfo&, QTLConverterManager&) {
               s.addBlocks();
               codrava_double::setDefault("Converter_IsFinished", 0);
               codrava_double::setDefault("Converter_IsStopped", 1);
           })
        << QList<int>{3, 4} << QList<int>{1000000} << bothBlocks + QStringList{opened} + started + closed
        << QStringList{kStartLine} + prepared + QStringList{"Convert failed!"} << qint64(9960000);
    // Track 1 becomes the main track, so its block at 2 s lasting 5 s gives the range 2000000,
    // 5000000, and only the track 0 block is copied as an item, from layer 4.
    QTest::newRow("fixed file converts the main block's range")
        << Setup([](Scene& s, QTLConverterInfo& info, QTLConverterManager&) {
               s.addBlocks();
               s.timeline.track(1)->setIsMainTrack(true);
               info.mFixedFile = true;
               info.mSourcePath = "main.mkv";
               info.mFormatName = "matroska";
           })
        << QList<int>{3, 2} << QList<int>{1000000}
        << counts(1, 1) + items(0, 0, "4")
               + QStringList{"Converter_OpenFile(Converter#1, \"main.mkv\", \"out.mkv\", \"matroska\", Param#1)",
                             "Converter_SetTimeRange(Converter#1, 2000000, 5000000)", "Converter_Start(Converter#1)"}
               + closed
        << QStringList{kStartLine, "FixedFile convert->", "Convert finish!"} << qint64(-1);
}

void tst_QTLConverterManager::runs()
{
    QFETCH(Setup, setup);
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, progress);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, log);
    QFETCH(qint64, canvasEnd);

    // One log file per row, named from the data tag with spaces replaced, so rows never read each
    // other's lines.
    const QString logName = QString("log-%1.txt").arg(QTest::currentDataTag()).replace(' ', '-');
    MMLogEnable(1);
    QVERIFY(MMLogInit(m_dir.path().toUtf8().constData(), logName.toUtf8().constData()));
    // Runs even when a QCOMPARE returns early: it closes the log and clears the two hooks set by
    // the stop row, so later rows run without them.
    const auto closeLog = qScopeGuard([] {
        MMLogClose();
        MMLogEnable(0);
        codrava_double::onCall("Param_Create", {});
        codrava_double::onCall("Converter_Stop", {});
    });
    {
        // The scene and manager are destroyed at the end of this block, so anything they log while
        // going away is in the file before it is closed and read.
        Scene scene;
        QTLConverterManager manager;
        ConverterReports reports(manager);
        QTLConverterInfo info = scene.job("out.mkv");
        setup(scene, info, manager);
        // Calls made while the scene was built are left out by counting from here.
        const int since = int(codrava_double::calls().size());
        const bool started = manager.startConvert(info);
        // startConvert returns false only in the refused row, whose first state is 5.
        QCOMPARE(started, states.first() != 5);
        QVERIFY(waitEnded(manager, reports));
        QCOMPARE(reports.states, states);
        QCOMPARE(reports.progress, progress);
        // Converter_Is… and Converter_Get… polls and Converter_SetLayerFrame are filtered out,
        // since how often they are called depends on timing.
        QCOMPARE(callsNamed({"Converter_", "ParamWatermark_SetCount", "ParamAudioBg_SetCount",
                             "ParamWatermark_SelectIndex", "ParamWatermark_CopyFromLayer", "ParamAudioBg_SelectIndex",
                             "ParamAudioBg_CopyFromLayer"},
                            since)
                     .filter(QRegularExpression("^(?!Converter_Is|Converter_Get|Converter_SetLayerFrame)")),
                 calls);
        // The video canvas is primed up to its last frame before the end, on the output's grid.
        const QStringList canvas = callsNamed({"MediaFrame_SetTime(MediaFrame#3, "}, since);
        // The second time set on MediaFrame#3 is the canvas end; rows that never reach the canvas
        // expect no such call.
        QCOMPARE(canvas.size() > 1 ? canvas[1] : QString(),
                 canvasEnd < 0 ? QString() : QString("MediaFrame_SetTime(MediaFrame#3, %1)").arg(canvasEnd));
        // Every reference taken for the run was given back.
        QCOMPARE(callsNamed({"Track_Create", "Param_Create"}, since).size(),
                 callsNamed({"Track_Release", "Param_Release"}, since).size());
    }
    // Closed before reading so the file is complete; the guard closes it again when the test
    // returns.
    MMLogClose();
    QCOMPARE(logLines(m_dir.filePath(logName)), log);
}

void tst_QTLConverterManager::outputRecordOrder()
{
    Scene scene;
    scene.addBlocks();
    QTLConverterInfo info = scene.job("out.mp4");
    QTLConverterOutputParam& o = info.mOutput;
    o.mVideoCodec = 27;
    o.mWidth = 640;
    o.mHeight = 360;
    // A rate of 2997 in hundredths is sent as 2997/100.
    o.mFrameRate100 = 2997;
    // A quality of −1 together with a bitrate expects SetVideoBitrate in the record and no video
    // quality call.
    o.mVideoQuality = -1;
    o.mVideoBitrate = 800000;
    o.mAudioCodec = 86018;
    o.mSampleRate = 48000;
    o.mChannels = 2;
    o.mChannelLayout = 3;
    o.mAudioQuality = 5;
    o.mAudioBitrate = 128000;
    // The hook is a lambda without captures, so its value goes into a static atomic that the
    // export thread writes and the test reads.
    static std::atomic<quint64> hookValue{0};
    info.mParamHook = [](CodecOutputParams, quint64 value) { hookValue = value; };
    info.mHookValue = 77;
    QTLConverterManager manager;
    ConverterReports reports(manager);
    const int since = int(codrava_double::calls().size());
    QVERIFY(manager.startConvert(info));
    QVERIFY(waitEnded(manager, reports));
    QCOMPARE(quint64(hookValue), quint64(77));
    // Param_Set calls of this run only; the first three are the canvas values sent before the
    // output record.
    const QStringList record = callsNamed({"Param_Set"}, since);
    // The canvas values come first, then the output record in its order.
    QCOMPARE(record, (QStringList{
        "Param_SetValue01(Param#1, 1)", "Param_SetValue02(Param#1, 1)", "Param_SetFrameRate(Param#1, 25, 1)",
        "Param_SetValue01(Param#1, 1)", "Param_SetVideoCodec(Param#1, 27)", "Param_SetVideoSize(Param#1, 640, 360)",
        "Param_SetFrameRate(Param#1, 2997, 100)", "Param_SetVideoBitrate(Param#1, 800000)",
        "Param_SetVideoProfile(Param#1, -99)", "Param_SetValue02(Param#1, 1)", "Param_SetAudioCodec(Param#1, 86018)",
        "Param_SetSampleRate(Param#1, 48000)", "Param_SetChannels(Param#1, 2)", "Param_SetChannelLayout(Param#1, 3)",
        "Param_SetAudioQuality(Param#1, 5)", "Param_SetAudioValue01(Param#1, -99)"}));

    // Keeping the parameters leaves the record out.
    info.mKeepParams = true;
    const int again = int(codrava_double::calls().size());
    reports.states.clear();
    // The second run fills a new parameter object, Param#2, and with mKeepParams only the three
    // canvas values are sent.
    QVERIFY(manager.startConvert(info));
    QVERIFY(waitEnded(manager, reports));
    QCOMPARE(callsNamed({"Param_Set"}, again),
             (QStringList{"Param_SetValue01(Param#2, 1)", "Param_SetValue02(Param#2, 1)",
                          "Param_SetFrameRate(Param#2, 25, 1)"}));
}

void tst_QTLConverterManager::watchLooksAtMostTwentyTimesASecond()
{
    Scene scene;
    scene.addBlocks();
    // A 20 s conversion that advances 1 s per look, so the run watches it for 20 looks.
    std::atomic<int> looks{0};
    codrava_double::setDefault("Converter_IsFinished", 0);
    codrava_double::setDefault("Converter_GetDuration", 20 * kSecond);
    codrava_double::onCall("Converter_GetPosition", [&] {
        const int n = ++looks;
        codrava_double::setDefault("Converter_GetPosition", qMin(n, 20) * kSecond);
        if (n >= 20)
            codrava_double::setDefault("Converter_IsFinished", 1);
    });
    QTLConverterManager manager;
    ConverterReports reports(manager);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(manager.startConvert(scene.job("out.mkv")));
    QVERIFY(waitEnded(manager, reports));
    const qint64 elapsed = clock.elapsed();
    // The hook captures looks by reference, so it is cleared before looks goes out of scope.
    codrava_double::onCall("Converter_GetPosition", {});
    QCOMPARE(reports.states, (QList<int>{3, 2}));
    // No busy loop: the looks are spread over the run.
    const int finishedLooks = int(codrava_double::callsTo("Converter_IsFinished").size());
    // The bound allows 20 looks for each started second: a run of 1.3 s gives 1300 / 1000 = 1, so
    // at most 20 × 2 = 40 finished checks.
    QVERIFY2(finishedLooks <= 20 * (elapsed / 1000 + 1), qPrintable(QString::number(finishedLooks)));
    // Progress only grows, never repeats and ends at 1,000,000.
    const QList<int> seen = reports.progress;
    QVERIFY(!seen.isEmpty());
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i] > seen[i - 1]);
    // The first report is 1 s of 20 s scaled to 1,000,000: 1,000,000 / 20 = 50,000.
    QCOMPARE(seen.first(), 50000);
    QCOMPARE(seen.last(), 1000000);
}

void tst_QTLConverterManager::slotsAfterARunTouchNoConverter()
{
    Scene scene;
    scene.addBlocks();
    QTLConverterManager manager;
    ConverterReports reports(manager);
    QVERIFY(manager.startConvert(scene.job("out.mkv")));
    QVERIFY(waitEnded(manager, reports));
    // From here on no converter call is expected, as the run's converter has been released.
    const int since = int(codrava_double::calls().size());
    manager.pauseConvert();
    manager.continueConvert();
    QVERIFY(!manager.getIsPaused());
    manager.stopConvert();
    QCOMPARE(callsNamed({"Converter_"}, since), QStringList{});
    // After the run, pause and continue still report 6 and 3, and the stop adds no state.
    QCOMPARE(reports.states, (QList<int>{3, 2, 6, 3}));

    // The next run has a converter of its own.
    reports.states.clear();
    QVERIFY(manager.startConvert(scene.job("out.mkv")));
    QVERIFY(waitEnded(manager, reports));
    // since lies after the first run, so only the second run's converter, Converter#2, is created
    // and released in this range.
    QCOMPARE(callsNamed({"Converter_Create", "Converter_Release"}, since),
             (QStringList{"Converter_Create(-1)", "Converter_Release(Converter#2)"}));
}

void tst_QTLConverterManager::pausedAndContinued()
{
    Scene scene;
    scene.addBlocks();
    // IsFinished 0 keeps the run going until the test stops it.
    codrava_double::setDefault("Converter_IsFinished", 0);
    QTLConverterManager manager;
    ConverterReports reports(manager);
    QVERIFY(manager.startConvert(scene.job("out.mkv")));
    // Paused once the converter runs: the state comes before the set-up, which a slow build shows.
    QVERIFY(QTest::qWaitFor([&] { return !codrava_double::callsTo("Converter_Start").empty(); }, 5000));
    QTRY_COMPARE(reports.states, QList<int>{3});
    // IsPaused answers 1 while paused and 0 once continued, matching the test's own pause and
    // continue.
    codrava_double::setDefault("Converter_IsPaused", 1);
    manager.pauseConvert();
    QVERIFY(manager.getIsPaused());
    codrava_double::setDefault("Converter_IsPaused", 0);
    manager.continueConvert();
    // Continuing sends a second Converter_Start to the same converter; no new converter is made.
    QCOMPARE(callsNamed({"Converter_Pause", "Converter_Start"}, 0),
             (QStringList{"Converter_Start(Converter#1)", "Converter_Pause(Converter#1)",
                          "Converter_Start(Converter#1)"}));
    // A user stop while the converter runs ends the run as stopped, then closes the converter.
    manager.stopConvert();
    // The run is over as soon as stopConvert returns.
    QVERIFY(!manager.isRunning());
    QVERIFY(QTest::qWaitFor([&] { return reports.ended(); }, 5000));
    // After pause 6 and continue 3, the last state, 1, is the stopped state.
    QCOMPARE(reports.states, (QList<int>{3, 6, 3, 1}));
    const QStringList ending = callsNamed({"Converter_Stop", "Converter_Close", "Converter_Release"}, 0);
    QCOMPARE(ending, (QStringList{"Converter_Stop(Converter#1)", "Converter_Close(Converter#1)",
                                  "Converter_Release(Converter#1)"}));
}

// A pause pressed while the export is still being set up (here from the parameter hook,
// which runs in the set-up) holds the converter as soon as it starts, and the state says so.
void tst_QTLConverterManager::pauseDuringSetUpHoldsTheExport()
{
    Scene scene;
    scene.addBlocks();
    codrava_double::setDefault("Converter_IsFinished", 0);
    QTLConverterManager manager;
    ConverterReports reports(manager);
    QTLConverterInfo job = scene.job("out.mkv");
    // The hook gets the manager's address back as its value and pauses the run from inside the
    // set-up.
    job.mParamHook = [](CodecOutputParams, quint64 value) { reinterpret_cast<QTLConverterManager*>(value)->pauseConvert(); };
    job.mHookValue = quint64(reinterpret_cast<quintptr>(&manager));
    QVERIFY(manager.startConvert(job));
    // The first pause reaches a converter not yet started, which it does not hold.
    const QStringList held{"Converter_Pause(Converter#1)", "Converter_Start(Converter#1)", "Converter_Pause(Converter#1)"};
    // The first Converter_Pause comes before Converter_Start; the one after the start is the one
    // that holds the converter.
    QVERIFY(QTest::qWaitFor([&] { return callsNamed({"Converter_Start", "Converter_Pause"}, 0) == held; }, 5000));
    // Once the pause holds the started converter, the paused state is reported after the running
    // state.
    QTRY_COMPARE(reports.states, (QList<int>{3, 6}));
    manager.continueConvert();
    // Continuing adds exactly one more Converter_Start.
    QCOMPARE(callsNamed({"Converter_Start", "Converter_Pause"}, 0), held + QStringList{"Converter_Start(Converter#1)"});
    manager.stopConvert();
    QVERIFY(QTest::qWaitFor([&] { return reports.ended(); }, 5000));
    QCOMPARE(reports.states, (QList<int>{3, 6, 3, 1}));
}

void tst_QTLConverterManager::textAngleAsThePreviewDrawsIt_data()
{
    QTest::addColumn<int>("textAngle");
    QTest::addColumn<int>("sent");
    // The 90 and 450 rows both expect 270, while −90 expects 450, so a turn of 450 is not sent as
    // 360 − 450.
    QTest::newRow("0") << 0 << 360;
    QTest::newRow("90") << 90 << 270;
    QTest::newRow("-90") << -90 << 450;
    QTest::newRow("450") << 450 << 270;
}

void tst_QTLConverterManager::textAngleAsThePreviewDrawsIt()
{
    QFETCH(int, textAngle);
    QFETCH(int, sent);
    QTextWatermarkInfo text;
    text.text = "Hello";
    text.text_angle = textAngle;
    // The preview pushes the record onto its text layer ...
    QStdTextSetting preview;
    // The first player made after the reset, which is Player#1 in the expected calls.
    CodecPlayer layer = Player_Create(-1);
    QVERIFY(preview.refreshTextWatermarkSet(layer, &text));
    // ... and the export fills its text item from the same record.
    QTLConverterManager manager;
    CodecOutputParams param = Param_Create();
    // No settings object is passed, so only the text record fills the item.
    manager.setTextWatermarkConfig(param, &text, nullptr);
    Param_Release(param);
    // The preview call comes first and the export call sends the same angle value.
    QCOMPARE(callsNamed({"PlayerText_SetAngle", "ParamText_SetAngle"}, 0),
             (QStringList{QString("PlayerText_SetAngle(Player#1, %1)").arg(sent),
                          QString("ParamText_SetAngle(Param#1, %1)").arg(sent)}));
}

namespace {

// A tool layer's settings of that area-effect kind over a record at (x, y), w by h.
struct Tool
{
    QToolMediaSetting settings;
    QImageWatermarkInfo record;

    Tool(int type, double x, double y, double w, double h)
    {
        // The area-effect kind under test, on a 1920 × 1080 project.
        settings.setAreaEffectType(type);
        settings.setSourceProjectRes(1920, 1080);
        record.xpos = x;
        record.ypos = y;
        record.width = w;
        record.height = h;
        // Overlay scales of 100 are the baseline; the magnifier row changes them to 200.
        record.overlayScaleW = record.overlayScaleH = 100;
    }
    // Stores the record in the settings and returns the record pointer the settings give back,
    // which is what the export calls receive.
    QImageWatermarkInfo* current()
    {
        settings.setImageWatermarkInfo(record, false);
        return settings.imageWatermarkInfo(false);
    }
};

// Calls since the last reset for one family, Player or Param, under its effect and watermark
// prefixes.
QStringList effectCalls(const QString& family)
{
    return callsNamed({family + "Effect_", family + "Watermark_"}, 0);
}

} // namespace

void tst_QTLConverterManager::areaEffectItemAsThePreviewPushesIt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<int>("scale");
    QTest::newRow("standard chain") << 0 << QRectF(0.25, 0.25, 0.5, 0.5) << 100;
    QTest::newRow("colour with strength") << 8 << QRectF(0, 0, 1, 1) << 100;
    QTest::newRow("colour balance") << 10 << QRectF(0.1, 0.2, 0.3, 0.4) << 100;
    QTest::newRow("clipped at the left") << 7 << QRectF(-0.1, 0.1, 0.4, 0.4) << 100;
    QTest::newRow("outside the frame") << 0 << QRectF(1.5, 0.1, 0.4, 0.4) << 100;
    // A scale of 200 on an area that starts left of the frame.
    QTest::newRow("magnifier") << 0 << QRectF(-0.3, 0.3, 0.4, 0.4) << 200;
}

// The export fills a tool layer's item with the calls the preview sends its layer, each under
// its output twin's name, the effect mode becoming the item's enable switch; no source is set.
void tst_QTLConverterManager::areaEffectItemAsThePreviewPushesIt()
{
    QFETCH(int, type);
    QFETCH(QRectF, rect);
    QFETCH(int, scale);
    Tool tool(type, rect.x(), rect.y(), rect.width(), rect.height());
    QImageWatermarkInfo& r = tool.record;
    r.overlayScaleW = r.overlayScaleH = quint32(scale);
    r.saturation = 120;
    r.contrast = 80;
    r.hue = 30;
    r.brightness = 150;
    r.balance_red = 20;
    r.balance_green = -10;
    r.offset_u = 12;
    r.offset_v = -6;
    r.param_strength = 60;
    r.mosaic = 8;
    r.blur_variance = 2;
    // Every adjustment gets a value other than its default, so preview and export calls can only
    // match if both send the same fields.
    r.sharpen = 3;

    QImageWatermarkInfo* record = tool.current();
    CodecPlayer layer = Player_Create(-1);
    // The preview pushes the record onto its layer first, giving the Player calls the expected
    // list is built from.
    QVERIFY(tool.settings.refreshImageWatermarkSet(layer));
    QTLConverterManager manager;
    CodecOutputParams param = Param_Create();
    manager.setImageWatermarkConfig(param, record, &tool.settings);
    Param_Release(param);

    QStringList expected;
    // SetMode is renamed before the general PlayerEffect_ rename, which would otherwise turn it
    // into ParamEffect_SetMode.
    for (QString call : effectCalls("Player"))
        expected << call.replace("PlayerEffect_SetMode(", "ParamWatermark_SetEnable(")
                        .replace("PlayerEffect_", "ParamEffect_")
                        .replace("PlayerWatermark_", "ParamWatermark_")
                        .replace("Player#1", "Param#1");
    // More than two calls are required, so a near-empty list cannot pass the comparison by
    // matching another near-empty list.
    QVERIFY(expected.size() > 2);
    QCOMPARE(effectCalls("Param"), expected);
}

// The preview widens a tool layer never given a size; the export sends the record as it is.
void tst_QTLConverterManager::areaEffectItemKeepsAZeroSize()
{
    Tool tool(10, 0.1, 0.2, 0, 0);
    QTLConverterManager manager;
    CodecOutputParams param = Param_Create();
    QImageWatermarkInfo* record = tool.current();
    manager.setAreaEffectConfig(param, record, &tool.settings);
    Param_Release(param);
    // Kind 10 gives area 3, and the crop rectangle keeps a width and height of 0.
    QCOMPARE(effectCalls("Param"), (QStringList{"ParamWatermark_SetEnable(Param#1, 1)", "ParamEffect_SelectArea(Param#1, 3)",
                                                "ParamWatermark_SetCropRect(Param#1, 0.1, 0.2, 0, 0)",
                                                "ParamWatermark_SetColorBalance(Param#1, 0, 0)"}));
    // The record the export was given still has a size of 0 by 0.
    QCOMPARE(record->width, 0.0);
    QCOMPARE(record->height, 0.0);

    // Settings without the tool bit fill nothing through it.
    QStdTextSetting text;
    // Reset so the check below counts only calls made with the text setting.
    codrava_double::reset();
    param = Param_Create();
    // A text setting passed where the tool settings go leads to no effect or watermark calls.
    manager.setAreaEffectConfig(param, record, &text);
    Param_Release(param);
    QVERIFY(effectCalls("Param").isEmpty());
}

// A plug-in filter is installed into the item; its parameter buffer goes back at once, while the
// layer's own buffer stays with the layer.
void tst_QTLConverterManager::areaEffectFilterBufferGoesBack()
{
    RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
    // Plug-ins load from a folder named by an environment variable; the guard uninitialises them
    // and clears the folder even if a check fails.
    plugins->setBaseFolder(qEnvironmentVariable("SONAVEX_BUNDLE_DIR"));
    auto restore = qScopeGuard([plugins] {
        plugins->UnInit();
        plugins->setBaseFolder(QString());
    });
    QVERIFY(plugins->Init());
    using LiveBuffers = int (*)();
    // The filter library's count of live parameter buffers, used to see which buffers are still
    // held.
    auto live = reinterpret_cast<LiveBuffers>(plugins->GetProcessAddress("ImageFilter", "ImageFilter_LiveParamBuffers"));
    QVERIFY(live);
    const int before = live();
    {
        Tool tool(9, 0.25, 0.25, 0.5, 0.5);
        tool.record.filterEffName = "Zoom Blur";
        tool.record.filterEff_strength = 42.9;
        QImageWatermarkInfo* record = tool.current();
        CodecPlayer layer = Player_Create(-1);
        QVERIFY(tool.settings.refreshImageWatermarkSet(layer));
        // Pushing the record onto the preview layer leaves one more live buffer.
        QCOMPARE(live(), before + 1);

        QTLConverterManager manager;
        CodecOutputParams param = Param_Create();
        manager.setImageWatermarkConfig(param, record, &tool.settings);
        Param_Release(param);
        // After the export fills and releases its parameter object the count is still before + 1:
        // only the layer's buffer is held.
        QCOMPARE(live(), before + 1);
        const QStringList calls = callsNamed({"ParamEffect_", "ParamWatermark_"}, 0);
        // Four calls: enable, area 3, crop rectangle, then the filter install.
        QCOMPARE(calls.size(), 4);
        QCOMPARE(calls.mid(0, 3), (QStringList{"ParamWatermark_SetEnable(Param#1, 1)", "ParamEffect_SelectArea(Param#1, 3)",
                                               "ParamWatermark_SetCropRect(Param#1, 0.25, 0.25, 0.5, 0.5)"}));
        // Only the start of the install call is checked; the arguments after ptr are left out of
        // the comparison.
        QVERIFY2(calls.last().startsWith("ParamEffect_InstallFilter(Param#1, \"Zoom Blur\", ptr, "), qPrintable(calls.last()));
    }
    // Once the block ends and tool is destroyed, the count is back to its starting value.
    QCOMPARE(live(), before);
}

QTEST_MAIN(tst_QTLConverterManager)
#include "tst_QTLConverterManager.moc"
