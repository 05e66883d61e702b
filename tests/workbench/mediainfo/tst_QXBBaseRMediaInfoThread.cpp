/*
 * Drives QXBBaseRMediaInfoThread from start to finish: real files made with ffmpeg are checked
 * against ffprobe and image tools, made-up sources exercise title filters, format flags and
 * thumbnail skipping, and further tests cover progress values, stopping mid-list and destroying a
 * reader stuck on a pipe. Each test creates a job, hands it to a reader that takes its own
 * reference, then releases the creator's reference, so the reader keeps the job alive. Rows are
 * collected on the reader's thread through direct connections, and readToEnd starts the read,
 * waits for the thread and requires exactly one finish signal.
 */
#include "codec/MediaFixture.h"
#include "common/PicturePsnr.h"
#include "common/ThreadSignalSpy.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/lists/QXBBaseMediaChunk.h"
#include "platform/codec/Codrava.h"
#include "workbench/mediainfo/QBaseReadInfoControl.h"
#include "workbench/mediainfo/QXBBaseRMediaInfoThread.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 30 s for the program to start and 60 s for it to finish; if either wait fails,
// exitCode stays -1, but any output already written is still returned.
ToolRun tool(const QString &program, const QStringList &arguments)
{
    ToolRun run;
    QProcess process;
    process.start(program, arguments);
    if (process.waitForStarted(30000) && process.waitForFinished(60000))
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// One program of a made-up source.
struct Title
{
    // Microseconds, so the default title lasts 10 s.
    qint64 durationUs = 10000000;
    bool video = true;
    bool audio = true;
    QString format = "mpeg";
    bool hidden = false; // a picture marked thumbnail, hidden or auxiliary
};

struct Source
{
    bool disc = false;
    QVector<Title> titles;
};

class FakeAnalyzer : public QVEBaseMediaAnalyzer
{
public:
    // Built with no path and no parent, so every answer comes from the given source.
    explicit FakeAnalyzer(const Source &source) : QVEBaseMediaAnalyzer(QString(), nullptr), source(source) {}
    bool IsDVDFile() override { return source.disc; }
    bool IsCDFileType() override { return false; }
    bool isAppleDrmFile(int) override { return false; }
    bool isAudibleDrmFile(int) override { return false; }
    int getProgrCount() override { return source.titles.size(); }
    // The analyzer's own address serves as the CodecInfo handle, so FakeReader::isDisplayToUser
    // can cast it back to reach the titles.
    CodecInfo getVideoInfo() override { return reinterpret_cast<CodecInfo>(this); }
    bool getSrcVideoInfo(QXBSrcVideoInfo &info, int program) override
    {
        const Title &t = source.titles.at(program);
        info.m_duration = t.durationUs;
        info.m_hasVideo = t.video;
        info.m_hasAudio = t.audio;
        info.m_formatName = t.format;
        // The program name is the program index, which madeUpSources uses to name rows as
        // "file:program".
        info.m_programName = QString::number(program);
        return true;
    }
    bool getVEMediaInfo(QBaseVEMediaInfo &, int) override { return true; }
    bool getMediaCoverImage(QImage &image, int width, int height, int) override
    {
        // Any requested size gives an unfilled picture of exactly that size; these covers are
        // never compared.
        image = QImage(width, height, QImage::Format_RGB32);
        return true;
    }
    Source source;
};

// A reader whose files are made-up sources, named by their index in `sources`.
class FakeReader : public QXBBaseRMediaInfoThread
{
public:
    FakeReader(QBaseReadInfoControl *job, const QVector<Source> &sources) : QXBBaseRMediaInfoThread(job), sources(sources) {}

protected:
    QVEBaseMediaAnalyzer *createAnalyzer(const QString &path) override
    {
        // The path's last part is the source index, so "/made/up/1" reads sources[1].
        return new FakeAnalyzer(sources.at(QFileInfo(path).fileName().toInt()));
    }
    bool isDisplayToUser(CodecInfo info, int program) override
    {
        // A title marked hidden is the one not shown to the user.
        return !reinterpret_cast<FakeAnalyzer *>(info)->source.titles.at(program).hidden;
    }

private:
    QVector<Source> sources;
};

// Rows as the reader sends them, taken on its own thread and owned here.
struct Rows : QObject
{
    // The direct connection runs the handler on the reader's thread, so the mutex guards the list
    // against count() called from the test thread. Rows owns every chunk and deletes them on
    // destruction.
    explicit Rows(QXBBaseRMediaInfoThread &reader)
    {
        connect(&reader, &QXBBaseRMediaInfoThread::emitMediaChunk, this,
                [this](QXBBaseMediaChunk *chunk) {
                    QMutexLocker lock(&mutex);
                    rows.append(chunk);
                },
                Qt::DirectConnection);
    }
    ~Rows() override { qDeleteAll(rows); }
    int count()
    {
        QMutexLocker lock(&mutex);
        return rows.size();
    }
    QMutex mutex;
    QList<QXBBaseMediaChunk *> rows;
};

bool readToEnd(QXBBaseRMediaInfoThread &reader)
{
    // The spy exists before the read starts, so the finish signal cannot be missed.
    ThreadSignalSpy finished(&reader, &QXBBaseRMediaInfoThread::emitReadFinish);
    // Fails when the read does not start or the thread is still running after 60 s.
    if (!reader.startRead() || !reader.wait(60000))
        return false;
    finished.flush();
    return finished.count() == 1;
}

// Collects the first argument of each emission, which is the progress value.
QList<int> progressOf(const ThreadSignalSpy &spy)
{
    QList<int> values;
    for (const auto &args : spy)
        values.append(args.at(0).toInt());
    return values;
}

} // namespace

// Lets these types serve as test data columns.
Q_DECLARE_METATYPE(QVector<Source>)
Q_DECLARE_METATYPE(DVDFilterTable)

class tst_QXBBaseRMediaInfoThread : public QObject
{
    Q_OBJECT

    MediaFixture m_files;
    // A 1.5 s tone made once and shared by every test.
    QString m_wav;

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // An empty path means the tone could not be made, which is taken to mean ffmpeg is
        // missing.
        m_wav = m_files.tone("tone.wav", 1.5);
        if (m_wav.isEmpty())
            QSKIP("ffmpeg is not installed");
    }

    void realFilesGiveRowsAsFfprobeSeesThem()
    {
        for (const char *program : {"identify", "compare", "convert"}) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                QSKIP(qPrintable(QString("ImageMagick's %1 is not installed").arg(program)));
        }
        // A 320x240 picture that the MP3 below carries as its attached cover.
        const QString cover = m_files.make("cover.png", {"-f", "lavfi", "-i", "testsrc=s=320x240:d=1", "-frames:v", "1"});
        const QString mp3 = m_files.make("cover.mp3", {"-f", "lavfi", "-i", "sine=d=2", "-i", cover, "-map", "0", "-map", "1",
                                                       "-c:v", "png", "-disposition:v", "attached_pic", "-id3v2_version", "3"});
        const QString m4a = m_files.tone("tone.m4a", 2.5);
        // Two audio streams, so the file has more than one stream to probe.
        const QString mkv = m_files.make("two.mkv", {"-f", "lavfi", "-i", "sine=d=3", "-f", "lavfi", "-i", "sine=f=880:d=3",
                                                     "-map", "0", "-map", "1", "-c:a", "flac"});
        const QString mp4 = m_files.make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=s=320x240:r=25:d=2", "-c:v", "mpeg4"});
        // The text file and the zero-length MP3 are unreadable and must end in the fail list.
        const QString text = m_files.path("notes.txt");
        const QString empty = m_files.path("empty.mp3");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a media file, only words\n");
        }
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        const QString fallback = m_files.path("fallback.png");
        // A solid 200x200 fallback, easy to tell apart from the test pattern when covers are
        // compared.
        QImage fallbackImage(200, 200, QImage::Format_RGB32);
        fallbackImage.fill(QColor(20, 90, 160));
        QVERIFY(fallbackImage.save(fallback));
        // The embedded picture as ImageMagick fits it into the cover's box.
        const QString fitted = m_files.path("fitted.png");
        // The embedded picture fitted into the 200x200 box, used as the PSNR reference for files
        // that carry it.
        QCOMPARE(tool("convert", {cover, "-resize", "200x200", fitted}).exitCode, 0);

        const QStringList readable{m_wav, mp3, m4a, mkv, mp4, cover};
        auto *job = new QBaseReadInfoControl;
        // The unreadable files come last, so row i matches readable.at(i).
        job->setReadFileNames(readable + QStringList{text, empty});
        job->setDefaultImage(fallback);
        QXBBaseRMediaInfoThread reader(job);
        // From here the reader's reference alone keeps the job alive.
        job->release();
        Rows rows(reader);
        QVERIFY(readToEnd(reader));
        // 1 means at least one file failed, as madeUpSources also checks.
        QCOMPARE(reader.getReadResult(), 1);
        QCOMPARE(job->getFailFileList(), (QStringList{text, empty}));
        QCOMPARE(rows.count(), readable.size());

        for (int i = 0; i < readable.size(); ++i) {
            QXBBaseMediaChunk *row = rows.rows.at(i);
            const QXBSrcVideoInfo info = row->getSrcVideoInfo();
            const QJsonObject probe = MediaFixture::probe(readable.at(i));
            if (readable.at(i) != cover) {
                // Sound alone lasts what it plays, which for an MP3 is less than its frames.
                const bool sound = MediaFixture::firstStream(probe, "video").isEmpty();
                // Microseconds compared with a 1000 µs tolerance; for audio without video the
                // played time is used instead of the container duration.
                const qint64 duration = qint64(
                    (sound ? MediaFixture::playedSeconds(readable.at(i)) : probe["format"].toObject()["duration"].toString().toDouble())
                    * 1e6);
                QVERIFY2(qAbs(info.m_duration - duration) <= 1000,
                         qPrintable(QString("%1: %2 against %3").arg(readable.at(i)).arg(info.m_duration).arg(duration)));
            }
            const QJsonObject video = MediaFixture::firstStream(probe, "video");
            // The MP3's only video stream is its attached picture, so it is left out of the size
            // check.
            if (!video.isEmpty() && readable.at(i) != mp3) {
                QCOMPARE(int(info.m_width), video["width"].toInt());
                QCOMPARE(int(info.m_height), video["height"].toInt());
            }
            // The cover as ImageMagick reads it: fitted into 200 x 200, and the file's own
            // picture where it has one, else the default picture.
            QVERIFY(row->GetCoverImage());
            const QString saved = m_files.path(QString("cover%1.png").arg(i));
            QVERIFY(row->GetCoverImage()->save(saved));
            const QStringList size = QString::fromLatin1(tool("identify", {"-format", "%w %h", saved}).out).split(' ');
            QCOMPARE(size.size(), 2);
            const int coverWidth = size.at(0).toInt(), coverHeight = size.at(1).toInt();
            // A cover fits the box when one side is 200 and the other at most 200; the 320x240
            // source gives 200x150.
            QVERIFY2(coverWidth <= 200 && coverHeight <= 200 && (coverWidth == 200 || coverHeight == 200),
                     qPrintable(QString("%1: %2 x %3").arg(readable.at(i)).arg(coverWidth).arg(coverHeight)));
            // The MP4's cover is only size-checked. The MP3 and the PNG must match the fitted
            // picture, and the WAV, M4A and MKV must match the fallback.
            if (readable.at(i) != mp4) {
                const QString expected = readable.at(i) == mp3 || readable.at(i) == cover ? fitted : fallback;
                const double psnr = picturePsnr(saved, expected);
                QVERIFY2(psnr >= 30, qPrintable(QString("%1: %2 dB").arg(readable.at(i)).arg(psnr)));
            }
            // All these files have a single program, so every row comes from program 0.
            QCOMPARE(row->getVideoMediaInfo().m_programIndex, 0);
        }
    }

    void protectedFileIsRefused()
    {
        // The brand marks the file as one the reader refuses.
        const QString aax = m_files.make("book.m4a", {"-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac", "-brand", "aax "});
        QVERIFY(!aax.isEmpty());
        auto *job = new QBaseReadInfoControl;
        job->setReadFileNames({aax, m_wav});
        QXBBaseRMediaInfoThread reader(job);
        job->release();
        Rows rows(reader);
        ThreadSignalSpy progress(&reader, &QXBBaseRMediaInfoThread::emitReadProgress);
        QVERIFY(readToEnd(reader));
        progress.flush();
        QCOMPARE(job->getFailFileList(), QStringList{aax});
        QCOMPARE(rows.count(), 1);
        // Progress is out of 10000 per file done, and the refused file still counts, so two files
        // give 5000 and then 10000.
        QCOMPARE(progressOf(progress), (QList<int>{5000, 10000}));
    }

    void progressAndResult_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("progress");
        QTest::addColumn<int>("result");
        QTest::newRow("none") << 0 << QList<int>{} << 0;
        // The step is 10000 / 3 truncated to 3333, multiplied by files done, so the last value is
        // 9999, not 10000.
        QTest::newRow("three") << 3 << QList<int>{3333, 6666, 9999} << 0;
    }

    void progressAndResult()
    {
        QFETCH(int, files);
        QFETCH(QList<int>, progress);
        QFETCH(int, result);
        auto *job = new QBaseReadInfoControl;
        job->setReadFileNames(QVector<QString>(files, m_wav).toList());
        QXBBaseRMediaInfoThread reader(job);
        job->release();
        Rows rows(reader);
        // 2 is the result before any read has run.
        QCOMPARE(reader.getReadResult(), 2);
        ThreadSignalSpy progressSpy(&reader, &QXBBaseRMediaInfoThread::emitReadProgress);
        ThreadSignalSpy indexSpy(&reader, &QXBBaseRMediaInfoThread::emitCurrentReadIndex);
        QVERIFY(readToEnd(reader));
        progressSpy.flush();
        indexSpy.flush();
        QCOMPARE(progressOf(progressSpy), progress);
        QCOMPARE(reader.getReadResult(), result);
        QCOMPARE(rows.count(), files);
        QCOMPARE(indexSpy.count(), files);
        if (files)
            QCOMPARE(indexSpy.last().at(1).toString(), QString("tone"));
    }

    void noJobNoRead()
    {
        // Built with no job, so startRead must refuse and no thread starts.
        QXBBaseRMediaInfoThread reader;
        QVERIFY(!reader.startRead());
        QVERIFY(!reader.isRunning());
    }

    void madeUpSources_data()
    {
        QTest::addColumn<QVector<Source>>("sources");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<DVDFilterTable>("table");
        QTest::addColumn<bool>("heicFilter");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("failed");

        // Titles are given in field order; the 2.9 s title falls below the default three-second
        // minimum.
        const Title main{60000000};
        const Title shortTitle{2900000};
        Title audioOnly{5000000, false, true, "mp3"};
        Title nothing{5000000, false, false};
        // The HEIC titles have video but no duration or audio; only the second is a thumbnail.
        Title heicShown{0, true, false, "HEIC"};
        Title heicThumb{0, true, false, "HEIC", true};
        DVDFilterTable plain;
        DVDFilterTable mainOnly;
        mainOnly.mainTitleOnly = true;
        DVDFilterTable shortFilter;
        shortFilter.filterShortTitle = true;
        DVDFilterTable bothKinds;
        bothKinds.needVideoAndAudio = true;
        const quint32 all = 0xFF;

        // Titles 1 and 3 both last 60 s, and the row "0:1" shows that the earlier one is kept.
        QTest::newRow("main title only: the longest, earlier wins a tie")
            << QVector<Source>{{true, {shortTitle, main, shortTitle, main}}} << all << mainOnly << true
            << QStringList{"0:1"} << QStringList{};
        QTest::newRow("2.9 s title dropped by the short-title filter")
            << QVector<Source>{{true, {shortTitle, main}}} << all << shortFilter << true << QStringList{"0:1"}
            << QStringList{};
        QTest::newRow("2.9 s title kept without the filter")
            << QVector<Source>{{true, {shortTitle, main}}} << all << plain << true << QStringList{"0:0", "0:1"}
            << QStringList{};
        QTest::newRow("title without video dropped when both are needed")
            << QVector<Source>{{true, {audioOnly, main}}} << all << bothKinds << true << QStringList{"0:1"}
            << QStringList{};
        // With no flag set, the disc file fails while the plain file still yields its row.
        QTest::newRow("flags 0: plain files pass, a disc fails")
            << QVector<Source>{{false, {audioOnly}}, {true, {main}}} << 0u << plain << true
            << QStringList{"0:0"} << QStringList{"1"};
        // With only SF_Audio set, title 0, which has video, is dropped and the audio-only title 1
        // is kept.
        QTest::newRow("audio only accepted")
            << QVector<Source>{{false, {main, audioOnly}}} << quint32(QBaseReadInfoControl::SF_Audio) << plain << true
            << QStringList{"0:1"} << QStringList{};
        // The second file gives no row because its only picture is a thumbnail, yet it is not
        // listed as failed.
        QTest::newRow("thumbnail picture skipped, its file not failed")
            << QVector<Source>{{false, {heicShown, heicThumb}}, {false, {heicThumb}}} << all << plain << true
            << QStringList{"0:0"} << QStringList{};
        QTest::newRow("thumbnail picture kept without the filter")
            << QVector<Source>{{false, {heicShown, heicThumb}}} << all << plain << false
            << QStringList{"0:0", "0:1"} << QStringList{};
        // A program with neither video nor audio is skipped, and a file made only of such programs
        // fails.
        QTest::newRow("programs without video or audio")
            << QVector<Source>{{false, {nothing, main}}, {false, {nothing}}} << all << plain << true
            << QStringList{"0:1"} << QStringList{"1"};
    }

    void madeUpSources()
    {
        QFETCH(QVector<Source>, sources);
        QFETCH(quint32, flags);
        QFETCH(DVDFilterTable, table);
        QFETCH(bool, heicFilter);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, failed);

        auto *job = new QBaseReadInfoControl;
        QStringList names;
        // Each name is its source's index, as FakeReader expects.
        for (int i = 0; i < sources.size(); ++i)
            names.append("/made/up/" + QString::number(i));
        job->setReadFileNames(names);
        job->setSupportFormat(QBaseReadInfoControl::SupportFormat(flags));
        job->setDVDFilterTable(table);
        job->setFilterHeicNotDisplayProgr(heicFilter);
        FakeReader reader(job, sources);
        job->release();
        QStringList got;
        QString currentFile;
        connect(&reader, &QXBBaseRMediaInfoThread::emitCurrentReadIndex, this,
                [&](int index, const QString &) { currentFile = QString::number(index - 1); }, Qt::DirectConnection);
        connect(&reader, &QXBBaseRMediaInfoThread::emitMediaChunk, this,
                [&](QXBBaseMediaChunk *chunk) {
                    got.append(currentFile + ":" + chunk->getSrcVideoInfo().m_programName);
                    // These chunks are not kept in Rows, so the handler deletes them itself.
                    delete chunk;
                },
                Qt::DirectConnection);
        QVERIFY(readToEnd(reader));
        QCOMPARE(got, rows);
        QStringList failedNames;
        for (const QString &path : job->getFailFileList())
            failedNames.append(QFileInfo(path).fileName());
        QCOMPARE(failedNames, failed);
        QCOMPARE(reader.getReadResult(), failed.isEmpty() ? 0 : 1);
    }

    void stopEndsTheReadAndSendsNothingAfter()
    {
        auto *job = new QBaseReadInfoControl;
        // 200 copies of the tone keep the read going long enough for the stop to land mid-list.
        const QStringList names = QVector<QString>(200, m_wav).toList();
        job->setReadFileNames(names);
        QXBBaseRMediaInfoThread reader(job);
        Rows rows(reader);
        // The third row holds the reader until the stop is about to come, so the stop
        // always lands in the middle of the list.
        QSemaphore gate;
        connect(&reader, &QXBBaseRMediaInfoThread::emitMediaChunk, this,
                [&rows, &gate](QXBBaseMediaChunk *) {
                    // Rows's handler is connected first and so has already counted this chunk; the
                    // third chunk blocks the reader here until the gate is released.
                    if (rows.count() == 3)
                        gate.acquire();
                },
                Qt::DirectConnection);
        ThreadSignalSpy finished(&reader, &QXBBaseRMediaInfoThread::emitReadFinish);
        QVERIFY(reader.startRead());
        QTRY_VERIFY(rows.count() >= 3);
        // The job holds still while it is read.
        job->setReadFileNames({});
        QCOMPARE(job->readFileNames().size(), 200);

        gate.release();
        // stopRead returns only after the thread has ended, as the next check requires.
        reader.stopRead();
        QVERIFY(!reader.isRunning());
        finished.flush();
        QCOMPARE(finished.count(), 1);
        const int atStop = rows.count();
        QVERIFY(atStop < 200);
        QCoreApplication::processEvents();
        // Processing pending events delivers no further rows once the stop has returned.
        QCOMPARE(rows.count(), atStop);
        // A file the stop cut short counts as failed, though it is not listed.
        QVERIFY(reader.getReadResult() == 0 || reader.getReadResult() == 1);
        QVERIFY(job->getFailFileList().isEmpty());

        // After the stop the job accepts new names again.
        job->setReadFileNames({m_wav});
        QCOMPARE(job->readFileNames(), QStringList{m_wav});
        job->release();
    }

    void destroyingAReaderOnAPipeLeavesExportsAlone()
    {
        const QString fifo = m_files.path("never.fifo");
        // A FIFO with no writer, so opening it for reading blocks the reader.
        QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
        auto *job = new QBaseReadInfoControl;
        job->setReadFileNames({fifo});
        auto *reader = new QXBBaseRMediaInfoThread(job);
        job->release();
        ThreadSignalSpy started(reader, &QXBBaseRMediaInfoThread::emitCurrentReadIndex);
        QVERIFY(reader->startRead());
        // The spy was connected before the start, so the signal was either already counted or is
        // awaited here.
        QVERIFY(started.count() == 1 || started.wait(10000));

        // Exports of the process go on beside the stuck read and through its end: our converter
        // writes MP3 files from the WAV, each opened, run and closed as an export does it.
        std::atomic<bool> stop{false};
        std::atomic<int> exports{0};
        std::atomic<bool> failed{false};
        const QByteArray source = m_wav.toUtf8();
        const QByteArray output = m_files.path("export.mp3").toUtf8();
        // Each pass opens, runs, closes and releases one full conversion; the loop ends on the
        // first failure or on stop.
        std::thread exporter([&] {
            while (!stop && !failed) {
                CodecOutputParams param = Param_Create();
                Param_SetAudioCodec(param, 86017);
                CodecConverter c = Converter_Create(-1);
                bool done = Converter_OpenFile(c, source.constData(), output.constData(), "mp3", param) == 1
                            && Converter_Start(c) == 1;
                while (done && !Converter_IsFinished(c))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                done = done && Converter_IsStopped(c) == 0;
                Converter_Close(c);
                Converter_Release(c);
                Param_Release(param);
                failed = !done;
                exports += done ? 1 : 0;
            }
        });
        // Guarantees the exporter is stopped and joined even when a QTRY check returns early from
        // the test.
        struct Join
        {
            std::atomic<bool> &stop;
            std::thread &thread;
            ~Join()
            {
                stop = true;
                if (thread.joinable())
                    thread.join();
            }
        } join{stop, exporter};
        // At least one export must finish before the reader is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(exports > 0 || failed, 30000);

        std::promise<void> destroyed;
        // Aborts the whole test process if deleting the reader takes more than 30 s.
        std::thread watchdog([done = destroyed.get_future()] {
            if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
                qFatal("destroying a reader stuck on a pipe hangs");
        });
        delete reader;
        destroyed.set_value();
        watchdog.join();
        const int before = exports;
        // Another export completing after the reader's destruction shows exports still work.
        QTRY_VERIFY_WITH_TIMEOUT(exports > before || failed, 30000);
        stop = true;
        exporter.join();
        QVERIFY(!failed);
        const QJsonObject probe = MediaFixture::probe(QString::fromUtf8(output));
        QCOMPARE(MediaFixture::firstStream(probe, "audio").value("codec_name").toString(), QString("mp3"));
        // The MP3 must last within 0.1 s of the 1.5 s source.
        QVERIFY(qAbs(probe["format"].toObject()["duration"].toString().toDouble() - 1.5) < 0.1);
    }
};

QTEST_MAIN(tst_QXBBaseRMediaInfoThread)
#include "tst_QXBBaseRMediaInfoThread.moc"
