// The converter thread on the codec library's recording double: states, progress,
// fall-backs, retries and handles, scripted call by call.
#include "DoubleLog.h"
#include "common/ThreadSignalSpy.h"
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNConvertStopObject.h"
#include "media/convert/QRNConverter.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Owns one conversion job whose settings live in the controller's converter info; the defaults
// describe an mp3 target with no video codec (-1), and each test overrides only the fields it
// exercises.
struct Job
{
    // Allocated here and handed back through release() in the destructor rather than deleted, so
    // the controller stays valid for the whole test even while a converter still refers to it.
    QBaseConvertController* controller = new QBaseConvertController;
    Job(const char* format = "mp3", int video = -1, int audio = 86017)
    {
        info().m_srcPath = "/in/a.wav";
        info().m_destPath = "/out/a.mp3";
        info().m_formatName = format;
        info().m_videoParam.m_videoCodecId = video;
        info().m_audioParam.m_audioCodecId = audio;
    }
    // Runs at the end of each test scope, after the converter declared later in the same scope has
    // already been destroyed, because locals are destroyed in reverse order.
    ~Job() { controller->release(); }
    QBaseConverterInfo& info() { return *controller->converterInfo(); }
};

// What one converter reported, and checks of the progress rule. Its worker thread sends
// nearly all of it.
struct Watch
{
    // Hooks the three spies onto the converter before any start, so no early signal from the
    // worker is missed.
    explicit Watch(QRNConverter& c)
        : states(&c, &QRNConverter::emitConvertState)
        , progress(&c, &QRNConverter::emitConvertProgress)
        , finished(&c, &QRNConverter::emitThreadFinish)
    {
    }
    // True at once if a finish was already captured; otherwise blocks up to 20 seconds for one. A
    // false result means the run never ended.
    bool waitForEnd() { return !finished.isEmpty() || finished.wait(20000); }
    // Takes in what a run that has ended sent, and nothing else that is queued.
    void flush()
    {
        states.flush();
        progress.flush();
        finished.flush();
    }
    // Reduces each captured state signal to its first argument, e.g. a full successful run yields
    // 0, 1, 2, 5, 4.
    QList<int> stateList() const
    {
        QList<int> out;
        for (const auto& args : states)
            out << args.at(0).toInt();
        return out;
    }
    // First 1, only growing, last 10000.
    bool progressFollowsTheRule() const
    {
        // Fewer than two values cannot both start at 1 and end at 10000, so such a list fails
        // straight away.
        if (progress.size() < 2 || progress.first().at(0).toUInt() != 1 || progress.last().at(0).toUInt() != 10000)
            return false;
        // Only values before the last are compared with their predecessor; e.g. 1, 2500, 8000,
        // 10000 passes, while 1, 2500, 2500, 10000 fails at the repeated 2500.
        for (int i = 1; i + 1 < progress.size(); ++i) {
            if (progress.at(i).at(0).toUInt() <= progress.at(i - 1).at(0).toUInt())
                return false;
        }
        return true;
    }
    ThreadSignalSpy states;
    ThreadSignalSpy progress;
    ThreadSignalSpy finished;
};




// Hashes a file with the external md5sum tool and keeps the first 32 characters of its output, the
// hex digest that comes before the path.
QByteArray md5Of(const QString& path)
{
    QProcess md5sum;
    md5sum.start("md5sum", {path});
    // Blocks with the default timeout so the output is complete before it is read.
    md5sum.waitForFinished();
    return md5sum.readAllStandardOutput().left(32);
}

} // namespace

// Every slot starts from a double reset by init(), so scripts and defaults set in one test do not
// leak into the next.
class tst_QRNConverter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void successfulRun();
    void failedOpenWithoutFallbacks();
    void libraryStopWithoutRequestFails();
    void requestedStopEndsStopped();
    void fallbacks_data();
    void fallbacks();
    void losslessRetries_data();
    void losslessRetries();
    void secondJobKeepsItsConverter();
    void missingJobIsRefused();
    void pauseAndContinue();
    void copyOnlyCopiesEveryByte();
    void copyOnlyNeverOverwrites();
    void copyOnlyShortStreamFails();
    void converterLimit_data();
    void converterLimit();
    void stopThreads();
};

void tst_QRNConverter::init()
{
    // Clears the call log, scripts and defaults, so handle numbering starts again at Converter#1
    // and Param#1 in each test.
    codrava_double::reset();
    // With a duration of 1000, a reported position p becomes progress p * 10 out of 10000, e.g.
    // 250 becomes 2500.
    codrava_double::setDefault("Converter_GetDuration", 1000);
}

void tst_QRNConverter::successfulRun()
{
    // Scripted answers are used one per call in order: three polls that are not yet finished, then
    // a finished one.
    codrava_double::script("Converter_IsFinished", {0, 0, 0, 1});
    // Positions 250, 250, 800 give progress 2500, 2500, 8000. The repeated 2500 is dropped, so
    // together with the opening 1 and the closing 10000 exactly four values arrive.
    codrava_double::script("Converter_GetPosition", {250, 250, 800});
    Job job;
    QRNConverter converter;
    QCOMPARE(converter.convertState(), 0);
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 4}));
    QVERIFY(watch.progressFollowsTheRule());
    QCOMPARE(watch.progress.size(), 4); // 1, 2500, 8000, 10000: an equal value is not sent again
    // The process state is checked before the state property, which is retried with QTRY because
    // it may be updated only once the queued finish has been handled.
    QCOMPARE(converter.convertProcessState(), 4);
    QTRY_COMPARE(converter.convertState(), 4);

    const QStringList calls = callLog();
    // The exact argument text pins down that source, destination, format and the single parameter
    // handle reach the open call unchanged.
    QVERIFY(calls.indexOf("Converter_OpenFile(Converter#1, \"/in/a.wav\", \"/out/a.mp3\", \"mp3\", Param#1)") >= 0);
    QVERIFY(calls.indexOf("Converter_SetTimeRange(Converter#1, 0, 0)") >= 0);
    // Closed at the end of the run, then closed and released once the finish arrived.
    QTRY_VERIFY(callLog().indexOf("Converter_Release(Converter#1)") >= 0);
    QVERIFY(calls.indexOf("Param_Release(Param#1)") >= 0);
}

void tst_QRNConverter::failedOpenWithoutFallbacks()
{
    // Only the first open fails; without ensure-success the run must not retry, which the single
    // open call and the absence of any start call confirm.
    codrava_double::script("Converter_OpenFile", {0});
    Job job;
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 6}));
    QVERIFY(watch.progressFollowsTheRule());
    QCOMPARE(callsOf({"Converter_OpenFile"}).size(), size_t(1));
    QVERIFY(callsOf({"Converter_Start"}).isEmpty());
}

// The library reports a failure after the start as finished and stopped.
void tst_QRNConverter::libraryStopWithoutRequestFails()
{
    // The second poll reports finished and, at the same time, stopped. Because no stop was
    // requested, the run ends in 6 rather than 3.
    codrava_double::script("Converter_IsFinished", {0, 1});
    codrava_double::script("Converter_IsStopped", {0, 1});
    Job job;
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 6}));
    QVERIFY(watch.progressFollowsTheRule());
}

void tst_QRNConverter::requestedStopEndsStopped()
{
    // A default of not finished keeps the worker polling until the stop below is requested.
    codrava_double::setDefault("Converter_IsFinished", 0);
    Job job;
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    // State 5 is awaited first, so the stop request lands while the run is polling and not during
    // setup.
    QTRY_VERIFY(watch.stateList().contains(5));
    QVERIFY(converter.stopConvert(false)); // only the request: the worker carries it out
    // The stopped flag is set only after the request, so the 3 at the end comes from the requested
    // stop rather than from a library stop.
    codrava_double::setDefault("Converter_IsStopped", 1);
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 3}));
    QVERIFY(watch.progressFollowsTheRule());
}

void tst_QRNConverter::fallbacks_data()
{
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("finalState");
    // Every row begins with the failed open in the requested ogg format; the rows differ only in
    // what the fall-back sets and opens next.
    const QString first = "Converter_OpenFile(Converter#1, \"/in/a.wav\", \"/out/a.mp3\", \"ogg\", Param#1)";
    QTest::newRow("audio only opens mp3")
        << -1 << 86021
        << QStringList{first, "Param_SetAudioCodec(Param#1, 86017)",
                       "Converter_OpenFile(Converter#1, \"/in/a.wav\", \"/out/a.mp3\", \"mp3\", Param#1)"}
        << 4;
    QTest::newRow("video opens mov")
        << 13 << 86021
        << QStringList{first, "Param_SetVideoCodec(Param#1, 28)", "Param_SetAudioCodec(Param#1, 86018)",
                       "Converter_OpenFile(Converter#1, \"/in/a.wav\", \"/out/a.mp3\", \"mov\", Param#1)"}
        << 4;
    QTest::newRow("video without audio keeps no audio")
        << 13 << -1
        << QStringList{first, "Param_SetVideoCodec(Param#1, 28)",
                       "Converter_OpenFile(Converter#1, \"/in/a.wav\", \"/out/a.mp3\", \"mov\", Param#1)"}
        << 4;
    // With neither a video nor an audio codec there is nothing to fall back to, so only the first
    // open is logged and the run ends in 6.
    QTest::newRow("neither fails at once") << -1 << -1 << QStringList{first} << 6;
}

void tst_QRNConverter::fallbacks()
{
    QFETCH(int, video);
    QFETCH(int, audio);
    QFETCH(QStringList, calls);
    QFETCH(int, finalState);
    // The single scripted 0 fails the first open only; any later open gets the double's default.
    codrava_double::script("Converter_OpenFile", {0});
    Job job("ogg", video, audio);
    job.info().m_lossless = true; // nothing configured: the log holds only the fall-back
    QRNConverter converter;
    // Ensure-success is what permits the fall-back open after the failed one; the failed-open test
    // above shows that without it there is a single open.
    converter.setEnsureSuccess(true);
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList().last(), finalState);
    QCOMPARE(callsOf({"Converter_OpenFile", "Param_SetVideoCodec", "Param_SetAudioCodec"}), calls);
}

void tst_QRNConverter::losslessRetries_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("finalState");
    QTest::newRow("mp4 succeeds as mov") << "mp4" << QList<qint64>{0, 0, 0, 1}
                                         << QStringList{"mp4", "mp4", "mp4", "mov"} << 4;
    QTest::newRow("second retry succeeds") << "mkv" << QList<qint64>{0, 0, 1}
                                           << QStringList{"mkv", "mkv", "mkv"} << 4;
    QTest::newRow("mkv fails after the second") << "mkv" << QList<qint64>{0, 0, 0}
                                                << QStringList{"mkv", "mkv", "mkv"} << 6;
}

void tst_QRNConverter::losslessRetries()
{
    QFETCH(QString, format);
    QFETCH(QList<qint64>, starts);
    QFETCH(QStringList, opened);
    QFETCH(int, finalState);
    // Each start call consumes one scripted value. For mp4, three 0s then a 1 means the fourth
    // attempt succeeds, and it is opened as mov.
    codrava_double::script("Converter_Start", std::vector<int64_t>(starts.begin(), starts.end()));
    Job job(format.toUtf8().constData(), 28, 86018);
    job.info().m_lossless = true;
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList().last(), finalState);
    QStringList formats;
    // The fourth logged argument is the quoted format, so the quotes are stripped before the list
    // is compared.
    for (const auto& call : codrava_double::callsTo("Converter_OpenFile"))
        formats << QString::fromStdString(call.args[3]).remove('"');
    QCOMPARE(formats, opened);
    // Subtitle settings are logged as one mask call and select call plus two burn-in/file pairs,
    // which pins down both their number and their order across the retries.
    QCOMPARE(callsOf({"Param_SetSubtitleStreamMask", "ParamSubtitle_"}),
             QStringList({"Param_SetSubtitleStreamMask(Param#1, 0)", "ParamSubtitle_SetBurnIn(Param#1, 0)",
                          "ParamSubtitle_SetFile(Param#1, null)", "ParamSubtitle_SelectStream(Param#1, -1)",
                          "ParamSubtitle_SetBurnIn(Param#1, 0)", "ParamSubtitle_SetFile(Param#1, null)"}));
    // All retries reuse the one converter created here; a second creation would show up as a
    // second call.
    QCOMPARE(codrava_double::callsTo("Converter_CreateSimple").size(), size_t(1));
}

void tst_QRNConverter::secondJobKeepsItsConverter()
{
    Job first;
    Job second;
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(first.controller));
    // Waits up to 20 seconds for the first run to end. Its finish signal may still be queued,
    // hence the flush that follows.
    QVERIFY(converter.wait(20000)); // the first run's finish is still queued
    // Its states come before the 0 that the second start sends at once.
    watch.flush();
    // Scripted only after the first run has ended, so these answers go to the second run's polls
    // alone.
    codrava_double::script("Converter_IsFinished", {0, 0, 1});
    QVERIFY(converter.startConvert(second.controller));
    QTRY_COMPARE(watch.finished.size(), 2);
    QTRY_VERIFY(callLog().indexOf("Converter_Release(Converter#2)") >= 0);

    const QStringList calls = callLog();
    // Finds the second creation by searching past the first one; the first converter must be
    // released before it.
    const int created = calls.indexOf("Converter_Create(-1)", calls.indexOf("Converter_Create(-1)") + 1);
    QVERIFY(calls.indexOf("Converter_Release(Converter#1)") < created);
    // #2 is let go only after its own run has polled it for the last time.
    const int lastPoll = calls.lastIndexOf("Converter_IsFinished(Converter#2)");
    const int firstClose = calls.indexOf("Converter_Close(Converter#2)");
    QVERIFY(lastPoll >= 0 && firstClose > lastPoll);
    // Each run sends the full sequence on its own, with no state of the first run mixed into the
    // second.
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 4, 0, 1, 2, 5, 4}));
}

void tst_QRNConverter::missingJobIsRefused()
{
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(!converter.startConvert(nullptr));
    // A create call that returns no handle makes the start fail before any state is sent, just
    // like a null controller.
    codrava_double::script("Converter_Create", {0});
    Job job;
    QVERIFY(!converter.startConvert(job.controller));
    QVERIFY(watch.states.isEmpty());
}

void tst_QRNConverter::pauseAndContinue()
{
    QRNConverter converter;
    Watch watch(converter);
    // Pausing with no converter yet is refused.
    QVERIFY(!converter.pauseConvert()); // no converter yet
    codrava_double::setDefault("Converter_IsFinished", 0);
    Job job;
    QVERIFY(converter.startConvert(job.controller));
    QTRY_VERIFY(watch.stateList().contains(5));
    // Pause is granted only when the double reports running and the pause call succeeds; the
    // paused report then lets continue succeed exactly once.
    codrava_double::script("Converter_IsRunning", {1});
    codrava_double::script("Converter_Pause", {1});
    QVERIFY(converter.pauseConvert());
    codrava_double::script("Converter_IsPaused", {1});
    QVERIFY(converter.continueConvert());
    QVERIFY(!converter.continueConvert()); // not paused any more
    converter.stopConvert(false);
    codrava_double::setDefault("Converter_IsStopped", 1);
    QVERIFY(watch.waitForEnd());
    // The 8 from the pause and the 5 from the continue sit between polling and the final stopped
    // 3.
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 8, 5, 3}));
}

void tst_QRNConverter::copyOnlyCopiesEveryByte()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Just over 3 MiB, so the copy cannot end on a whole MiB. Each byte is i * 31 + (i >> 11),
    // truncated to a char, so the content does not repeat with a short period.
    QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 + (i >> 11));
    file.write(bytes);
    file.close();

    Job job;
    job.info().m_copyOnly = true;
    job.info().m_srcPath = source;
    job.info().m_destPath = dir.filePath("copy.bin");
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    // A copy-only run goes straight from 0 to 4. The prefix match on Converter_Open also covers
    // Converter_OpenFile, so no library open may happen at all.
    QCOMPARE(watch.stateList(), QList<int>({0, 4}));
    QVERIFY(watch.progressFollowsTheRule());
    QCOMPARE(md5Of(job.info().m_destPath), md5Of(source));
    QVERIFY(callsOf({"Converter_Open"}).isEmpty());
}

void tst_QRNConverter::copyOnlyNeverOverwrites()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    const QString target = dir.filePath("target.bin");
    // Both files are written first. The target already existing with other content is the case
    // under test.
    for (const auto& [path, text] : {std::pair<QString, QByteArray>{source, "new"}, {target, "precious"}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    Job job;
    job.info().m_copyOnly = true;
    job.info().m_srcPath = source;
    job.info().m_destPath = target;
    // A tag set here must not be written into the existing target either; its bytes are compared
    // afterwards.
    job.info().m_tagSetting.m_title = "must not land";
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList(), QList<int>({0, 6}));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));

    // The same converter is reused with a missing source. The second finish brings the count to 2,
    // and that run also ends in 6.
    job.info().m_srcPath = dir.filePath("missing.bin");
    job.info().m_destPath = dir.filePath("other.bin");
    QVERIFY(converter.startConvert(job.controller));
    QTRY_COMPARE(watch.finished.size(), 2);
    QCOMPARE(watch.stateList().last(), 6);
}

void tst_QRNConverter::copyOnlyShortStreamFails()
{
    QTemporaryDir dir;
    Job job;
    job.info().m_copyOnly = true;
    job.info().m_srcStream = Stream_CreateMemory("0123456789", 10, 1);
    job.info().m_destPath = dir.filePath("out.bin");
    // The stream claims 10 bytes but delivers 4 and then reports its end, so the copy comes up
    // short and the run fails.
    codrava_double::script("Stream_GetSize", {10});
    codrava_double::script("Stream_Read", {4, 0}); // four bytes, then the end
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForEnd());
    QCOMPARE(watch.stateList(), QList<int>({0, 6}));
}

void tst_QRNConverter::converterLimit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    // Only the 1080p row depends on the machine. Zero width or zero count, like the 8K row, yields
    // a limit of 1.
    const int ideal = QThread::idealThreadCount();
    QTest::newRow("1080p x4") << 1920 << 1080 << 4 << qMin(16, ideal);
    QTest::newRow("8K x8") << 7680 << 4320 << 8 << 1;
    QTest::newRow("no size") << 0 << 1080 << 4 << 1;
    QTest::newRow("no count") << 1920 << 1080 << 0 << 1;
}

void tst_QRNConverter::converterLimit()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, count);
    QFETCH(int, limit);
    QRNConverter::setStartConvertMaxInfo(width, height, count, false);
    // Restoring after all finishes sets the limit back to 0, so the log holds exactly the two
    // calls.
    QRNConverter::setAllFinishRestore();
    QCOMPARE(callLog(),
             QStringList({QString("Codec_SetMaxConverters(%1)").arg(limit), "Codec_SetMaxConverters(0)"}));
    // Checked here because the limit logic sits next to this classification; the hex id is
    // accepted and 28 is not.
    QVERIFY(QRNConverter::IsHighCpuEncID(0x48323635));
    QVERIFY(!QRNConverter::IsHighCpuEncID(28));
}

void tst_QRNConverter::stopThreads()
{
    CodecConverter a = Converter_Create(-1);
    CodecConverter b = Converter_Create(-1);
    auto* stopper = new QRNConvertStopObject;
    ThreadSignalSpy done(stopper, &QRNBaseStopThread::emitStopFinished);
    // A null handle is refused without starting anything.
    QVERIFY(!stopper->startExecute(nullptr));
    QVERIFY(stopper->startExecute(a));
    // The second call returns only after the first stop call has returned.
    QVERIFY(stopper->startExecute(b)); // waits for the first stop to return
    // Deleting the stopper blocks until the second stop is done, so both stop calls are logged in
    // order before the comparison.
    delete stopper; // and destruction waits for the second
    QCOMPARE(callsOf({"Converter_Stop"}),
             QStringList({"Converter_Stop(Converter#1)", "Converter_Stop(Converter#2)"}));
    // Takes in the queued finish signals before they are counted: one per accepted handle.
    done.flush();
    QCOMPARE(done.size(), 2);
}

QTEST_GUILESS_MAIN(tst_QRNConverter)
#include "tst_QRNConverter.moc"
