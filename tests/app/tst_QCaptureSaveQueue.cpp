// The capture list's save queue alone, with no widget: real export jobs on the codec library
// over small recordings, in the order the caller gives.
#include "CaptureRows.h"
#include "ExportPresets.h"
#include "app/QCaptureSaveQueue.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"
#include "codec/MediaFixture.h"
#include "common/PlatformFixtures.h"
#include "common/UnwritableFolders.h"
#include "foundation/log/MMLog.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

using ExportPresets::mp3;
using ExportPresets::wav;

namespace {

// Collects every file name under the folder, including hidden files and subfolders, without paths
// and sorted. Comparisons therefore ignore the order of writing and the folder layout.
QStringList outputFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QFileInfo(it.next()).fileName();
    out.sort();
    return out;
}

// The value of a key in every record of the History store, in order.
QStringList recorded(const QHistoryManager& history, const char* key)
{
    QStringList values;
    // One string per History record, taken from that record's value for the key.
    for (int i = 0; i < history.GetItemCount(); ++i)
        values << history.GetItemAt(i)->Value(QLatin1String(key)).toQString();
    return values;
}

// The rows of one save and what the queue tells about them.
struct Save
{
    // The queue works on rows through a pointer, and the spy watches its finish signal. That is
    // why rows and queue are declared before finished. Both connections use the queue as context,
    // so they end with the queue.
    Save()
        : queue(std::make_unique<QCaptureSaveQueue>(&rows))
        , finished(queue.get(), &QCaptureSaveQueue::emitSaveFinished)
    {
        queue->setHistoryStore(&history);
        QObject::connect(queue.get(), &QCaptureSaveQueue::emitChunksSaved, queue.get(),
                         [this](const QList<QCaptureMediaChunk*>& saved) {
                             // Records each announced title, and whether a saved chunk was still
                             // in rows when announced.
                             for (QCaptureMediaChunk* chunk : saved) {
                                 // Announced out of the vector, and still readable.
                                 if (std::find(rows.begin(), rows.end(), chunk) != rows.end())
                                     savedStillInRows = true;
                                 savedTitles << QString::fromStdString(chunk->GetTitle());
                             }
                         });
        QObject::connect(queue.get(), &QCaptureSaveQueue::emitProgressShown, queue.get(), [this] {
            // Counts rows in the Exporting state at each progress report. mostAtOnce keeps the
            // largest count, so it would exceed 1 if jobs overlapped.
            int exporting = 0;
            for (IBaseChunk* row : rows)
                exporting += static_cast<QCaptureMediaChunk*>(row)->state() == QCaptureMediaChunk::Exporting;
            mostAtOnce = qMax(mostAtOnce, exporting);
        });
    }
    ~Save()
    {
        // The queue goes first, so any running job stops before the rows under it are deleted.
        // Only rows still in the vector are deleted here.
        queue.reset();
        qDeleteAll(rows);
    }
    // Puts the chunk into the vector the queue saves from and returns it for the test's own use.
    QCaptureMediaChunk* add(QCaptureMediaChunk* chunk)
    {
        rows.push_back(chunk);
        return chunk;
    }
    // True at once if the finish signal already came; otherwise waits up to 240000 ms for it.
    bool waitForEnd() { return finished.count() > 0 || finished.wait(240000); }

    // Not written to a file: the store has no save path.
    QHistoryManager history;
    // The queue removes saved rows from this vector; failed and stopped rows stay.
    std::vector<IBaseChunk*> rows;
    std::unique_ptr<QCaptureSaveQueue> queue;
    QSignalSpy finished;
    QStringList savedTitles;
    bool savedStillInRows = false;
    // Stays 1 when the queue runs one export job at a time.
    int mostAtOnce = 0;
};

} // namespace

class tst_QCaptureSaveQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void savesInTheGivenOrderOneAtATime();
    void failedRowStaysAndTheNextRuns();
    void failedMergeMarksEveryRow();
    void stopEndsTheSaveAndKeepsTheRows();
    void nothingToSave();
    void recordKeepsTheIncompleteMark_data();
    void recordKeepsTheIncompleteMark();
    void temporaryFileAfterTheSave_data();
    void temporaryFileAfterTheSave();
    void failureSaysWhy_data();
    void failureSaysWhy();
    void destroyedWhileAJobRuns();

private:
    // Writes the tone files used as recordings: 2 s, 3 s and 240 s long. The long one keeps a job
    // running long enough to stop or destroy it mid-way.
    MediaFixture m_files;
    QString m_wav2;
    QString m_wav3;
    QString m_long;
    QTemporaryDir m_out;
    QTemporaryDir m_log;
    QProjectSetting* m_settings = nullptr;
};

void tst_QCaptureSaveQueue::initTestCase()
{
    // The tests need both tools on the path, and the whole suite is skipped without them.
    if (QStandardPaths::findExecutable("ffprobe").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    m_wav2 = m_files.tone("two.wav", 2.0);
    m_wav3 = m_files.tone("three.wav", 3.0);
    m_long = m_files.tone("long.wav", 240.0);
    QVERIFY(!m_wav2.isEmpty() && !m_wav3.isEmpty() && !m_long.isEmpty());
    m_settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
    // Logging goes to log.txt in m_log, where failureSaysWhy reads the lines written during its
    // save.
    MMLogEnable(1);
    QVERIFY(MMLogInit(QFile::encodeName(m_log.path()).constData(), "log.txt"));
}

void tst_QCaptureSaveQueue::init()
{
    // Every test starts with an empty output folder, and the default export path points there.
    QDir(m_out.path()).removeRecursively();
    QDir().mkpath(m_out.path());
    m_settings->s_default_export_path = m_out.path();
}

void tst_QCaptureSaveQueue::savesInTheGivenOrderOneAtATime()
{
    Save save;
    QCaptureMediaChunk* a = save.add(CaptureRows::fromFile("a", m_wav3, wav(), 3.0));
    QCaptureMediaChunk* b = save.add(CaptureRows::fromFile("b", m_wav2, wav(), 2.0));
    QCaptureMediaChunk* c = save.add(CaptureRows::fromFile("c", m_wav2, wav(), 2.0));
    // Rows are added as a, b, c but started as c, a, b. The order given to onStartExport decides
    // both the order of saving and the order of History records.
    QVERIFY(save.queue->onStartExport({c, a, b}, mp3(), false));
    QCOMPARE(save.queue->exportList().size(), 3);
    QVERIFY(save.waitForEnd());

    QCOMPARE(save.finished.count(), 1);
    QCOMPARE(save.mostAtOnce, 1);
    QCOMPARE(save.savedTitles, (QStringList{"c", "a", "b"}));
    // Saved rows are taken out of the vector before the queue announces them, yet they can still
    // be read in the slot.
    QVERIFY(!save.savedStillInRows);
    QVERIFY(save.rows.empty());
    QVERIFY(save.queue->exportList().isEmpty());
    QCOMPARE(save.queue->getWaitSaveCount(), 0);
    QStringList order;
    for (const QString& file : recorded(save.history, "FilePath"))
        order << QFileInfo(file).completeBaseName();
    QCOMPARE(order, (QStringList{"c", "a", "b"}));
    // Output names are sorted by outputFiles, so this checks only which files exist, not their
    // order.
    QCOMPARE(outputFiles(m_out.path()), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
}

void tst_QCaptureSaveQueue::failedRowStaysAndTheNextRuns()
{
    Save save;
    // The source file does not exist, so this row's job fails while the next row's job still runs.
    QCaptureMediaChunk* missing = save.add(CaptureRows::fromFile("missing", m_out.path() + "/../gone.wav", wav(), 3.0));
    QCaptureMediaChunk* fine = save.add(CaptureRows::fromFile("fine", m_wav2, wav(), 2.0));
    QVERIFY(save.queue->onStartExport({missing, fine}, mp3(), false));
    QVERIFY(save.waitForEnd());

    QCOMPARE(save.rows, std::vector<IBaseChunk*>{missing});
    QCOMPARE(int(missing->state()), int(QCaptureMediaChunk::ExportFailed));
    QCOMPARE(missing->progress(), 0);
    QVERIFY(!save.queue->failureReason(missing).isEmpty());
    QVERIFY(save.queue->failureReason(fine).isEmpty());
    // A failed row is not saved: closing would lose it.
    QCOMPARE(save.queue->getWaitSaveCount(), 1);
    QCOMPARE(outputFiles(m_out.path()), QStringList{"fine.mp3"});
}

void tst_QCaptureSaveQueue::failedMergeMarksEveryRow()
{
    Save save;
    QCaptureMediaChunk* fine = save.add(CaptureRows::fromFile("fine", m_wav2, wav(), 2.0));
    QCaptureMediaChunk* missing = save.add(CaptureRows::fromFile("missing", m_out.path() + "/../gone.wav", wav(), 3.0));
    // A merge fails as a whole: both rows, even the valid one, end ExportFailed with progress 0
    // and a reason. No History record and no output file remain.
    QVERIFY(save.queue->onStartExport({fine, missing}, mp3(), true));
    QVERIFY(save.waitForEnd());

    QCOMPARE(save.finished.count(), 1);
    QCOMPARE(save.rows, (std::vector<IBaseChunk*>{fine, missing}));
    for (QCaptureMediaChunk* chunk : {fine, missing}) {
        QCOMPARE(int(chunk->state()), int(QCaptureMediaChunk::ExportFailed));
        QCOMPARE(chunk->progress(), 0);
        QVERIFY(!save.queue->failureReason(chunk).isEmpty());
    }
    QCOMPARE(save.queue->getWaitSaveCount(), 2);
    QCOMPARE(save.history.GetItemCount(), 0);
    QCOMPARE(outputFiles(m_out.path()), QStringList());
}

void tst_QCaptureSaveQueue::stopEndsTheSaveAndKeepsTheRows()
{
    Save save;
    QCaptureMediaChunk* first = save.add(CaptureRows::fromFile("1 short", m_wav2, wav(), 2.0));
    QCaptureMediaChunk* second = save.add(CaptureRows::fromFile("2 long", m_long, wav(), 240.0));
    QCaptureMediaChunk* third = save.add(CaptureRows::fromFile("3 long", m_long, wav(), 240.0));
    QVERIFY(save.queue->onStartExport({first, second, third}, mp3(), false));
    // Waits up to 120000 ms until the second row's job has visibly started. Meanwhile the third
    // row is still waiting.
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QCaptureMediaChunk::Exporting && second->progress() > 0, 120000);
    QCOMPARE(int(third->state()), int(QCaptureMediaChunk::WaitExport));
    save.queue->onStopExport();
    QVERIFY(save.waitForEnd());

    QCOMPARE(save.finished.count(), 1);
    // After the stop, the first row is saved and gone. The other two go back to Captured with
    // progress 0, and the stopped job leaves no output file.
    QCOMPARE(save.rows, (std::vector<IBaseChunk*>{second, third}));
    for (QCaptureMediaChunk* chunk : {second, third}) {
        QCOMPARE(int(chunk->state()), int(QCaptureMediaChunk::Captured));
        QCOMPARE(chunk->progress(), 0);
    }
    QCOMPARE(save.queue->getWaitSaveCount(), 2);
    QCOMPARE(outputFiles(m_out.path()), QStringList{"1 short.mp3"});
}

void tst_QCaptureSaveQueue::nothingToSave()
{
    // An empty list is refused in both modes without touching any row, though isMerge still
    // records the flag that was passed.
    for (const bool merge : {false, true}) {
        Save save;
        save.add(CaptureRows::fromFile("left out", m_wav2, wav(), 2.0));
        QSignalSpy reset(save.queue.get(), &QCaptureSaveQueue::emitRowsReset);
        QVERIFY(!save.queue->onStartExport({}, mp3(), merge));
        QCOMPARE(save.queue->isMerge(), merge);
        QVERIFY(save.queue->exportList().isEmpty());
        QCOMPARE(reset.count(), 0);
        QCOMPARE(save.finished.count(), 0);
        QCOMPARE(int(static_cast<QCaptureMediaChunk*>(save.rows.front())->state()), int(QCaptureMediaChunk::Captured));
    }
}

void tst_QCaptureSaveQueue::recordKeepsTheIncompleteMark_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QList<bool>>("incomplete");
    QTest::addColumn<QList<bool>>("marked");
    // Saved one at a time, each record carries its own row's flag. A merge makes one record,
    // marked when any merged row is incomplete.
    QTest::newRow("each alone") << false << QList<bool>{true, false} << QList<bool>{true, false};
    QTest::newRow("merged with a lossy one") << true << QList<bool>{false, true} << QList<bool>{true};
    QTest::newRow("merged, all whole") << true << QList<bool>{false, false} << QList<bool>{false};
}

void tst_QCaptureSaveQueue::recordKeepsTheIncompleteMark()
{
    QFETCH(bool, merge);
    QFETCH(QList<bool>, incomplete);
    QFETCH(QList<bool>, marked);
    Save save;
    QList<QCaptureMediaChunk*> ordered;
    for (int i = 0; i < incomplete.size(); ++i) {
        ordered << save.add(CaptureRows::fromFile(QString("row %1").arg(i), m_wav2, wav(), 2.0));
        ordered.last()->setIncomplete(incomplete.at(i));
    }
    QVERIFY(save.queue->onStartExport(ordered, mp3(), merge));
    QVERIFY(save.waitForEnd());
    QList<bool> recorded;
    for (int r = 0; r < save.history.GetItemCount(); ++r)
        recorded << save.history.GetItemAt(r)->Value(QStringLiteral("Incomplete")).toBool();
    QCOMPARE(recorded, marked);
}

void tst_QCaptureSaveQueue::temporaryFileAfterTheSave_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<bool>("folderBlocked");
    QTest::newRow("saved") << false << false;
    QTest::newRow("saved in a merge") << true << false;
    QTest::newRow("failed") << false << true;
}

void tst_QCaptureSaveQueue::temporaryFileAfterTheSave()
{
    QFETCH(bool, merge);
    QFETCH(bool, folderBlocked);
    // A file named blocker stands where the export path needs a folder, so creating the output
    // folder fails.
    if (folderBlocked) {
        // A file stands where the output folder should be made.
        QFile blocker(m_out.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        m_settings->s_default_export_path = blocker.fileName() + "/Saved";
    }
    // The recording is copied into the temporary audio location, which is where the queue deletes
    // files after a successful save.
    const QString cached = QACUtils::getTempAudioPath("wav");
    QVERIFY(QFile::copy(m_wav2, cached));
    Save save;
    QCaptureMediaChunk* row = save.add(CaptureRows::fromFile("cached", cached, wav(), 2.0));
    QVERIFY(save.queue->onStartExport({row}, mp3(), merge));
    QVERIFY(save.waitForEnd());
    // Polled, because the temporary file may go after the finish signal. It must go after a save,
    // merged or not, and stay after a failure.
    QTRY_COMPARE(QFileInfo::exists(cached), folderBlocked);
    if (folderBlocked) {
        QCOMPARE(save.rows, std::vector<IBaseChunk*>{row});
        QVERIFY2(save.queue->failureReason(row).contains("cannot be created"), qPrintable(save.queue->failureReason(row)));
        QFile::remove(cached);
    }
}

void tst_QCaptureSaveQueue::failureSaysWhy_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("cause");
    // Expected causes come from the platform's own strerror text, so the checks match whatever the
    // system reports.
    const QString notFolder = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QString refused = QString::fromLocal8Bit(std::strerror(EPERM));
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString notMedia = QStringLiteral("Invalid data found when processing input");
    // The file system's own words for a folder, copy or rename failure; the converter's for a
    // conversion or merge.
    QTest::newRow("a file where the folder goes") << "file" << false << false << "The folder" << notFolder;
    QTest::newRow("a file where the folder goes, merged") << "file" << false << true << "The folder" << notFolder;
    QTest::newRow("immutable folder, converted") << "immutable" << false << false << "The file cannot be written"
                                                 << refused;
    QTest::newRow("immutable folder, copied") << "immutable" << true << false << "The file cannot be written"
                                              << refused;
    QTest::newRow("immutable folder, merged") << "immutable" << false << true << "The file cannot be written"
                                              << refused;
    QTest::newRow("full disk, converted") << "full" << false << false << "The conversion failed" << full;
    // A copied row uses wav output from a wav recording, so no conversion runs and a failure is
    // reported as a copy failure.
    QTest::newRow("full disk, copied") << "full" << true << false << "The recording could not be copied" << full;
    QTest::newRow("full disk, merged") << "full" << false << true << "The merge failed" << full;
    QTest::newRow("broken recording, converted") << "broken" << false << false << "The conversion failed" << notMedia;
    QTest::newRow("broken recording, merged") << "broken" << false << true << "The merge failed" << notMedia;
}

// A failed save says why, per recording.
void tst_QCaptureSaveQueue::failureSaysWhy()
{
    QFETCH(QString, where);
    QFETCH(bool, copied);
    QFETCH(bool, merge);
    QFETCH(QString, reason);
    QFETCH(QString, cause);
    QString recording = m_wav2;
    std::unique_ptr<fixtures::SmallDisk> disk;
    std::unique_ptr<fixtures::ImmutableFolder> immutable;
    // where picks the failure: a file in place of the folder, an immutable folder, a small filled
    // tmpfs, or a broken recording.
    if (where == "file") {
        QVERIFY(fixtures::writeFile(m_out.filePath("blocker"), "a file"));
        m_settings->s_default_export_path = m_out.filePath("blocker") + "/Saved";
    } else if (where == "immutable") {
        m_settings->s_default_export_path = m_out.filePath("Locked");
        immutable = std::make_unique<fixtures::ImmutableFolder>(m_settings->s_default_export_path);
        // Skipped where the file system cannot set the immutable attribute.
        if (!immutable->isSet())
            QSKIP("this file system has no immutable attribute");
    } else if (where == "full") {
        disk = std::make_unique<fixtures::SmallDisk>();
        // Skipped unless a small tmpfs can be mounted, which needs root.
        if (!disk->mounted())
            QSKIP("mounting a small tmpfs needs root");
        m_settings->s_default_export_path = disk->path() + "/Saved";
        QVERIFY(QDir().mkpath(m_settings->s_default_export_path));
        QVERIFY(disk->fill());
    } else {
        recording = m_out.filePath("broken.wav");
        // 4096 copies of a 16-byte text line, 65536 bytes named .wav that the converter cannot
        // read.
        QVERIFY(fixtures::writeFile(recording, QByteArray("not a recording\n").repeated(4096)));
    }
    QFile log(m_log.filePath("log.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Seeks to the end, so readAll later returns only lines written during this save.
    log.seek(log.size());
    Save save;
    QCaptureMediaChunk* row = save.add(CaptureRows::fromFile("Song", recording, wav(), 2.0));
    QVERIFY(save.queue->onStartExport({row}, copied ? wav() : mp3(), merge));
    QVERIFY(save.waitForEnd());

    // The log says why as well.
    if (reason.startsWith("The recording could not be copied")) {
        const QString logged = QString::fromUtf8(log.readAll());
        // Expects a copy-failure line naming Song.wav and the system's cause, with the cause
        // escaped so it matches literally.
        const QRegularExpression line("\\[Export\\] copy to .*/Song\\.wav failed: " + QRegularExpression::escape(cause));
        QVERIFY2(logged.contains(line), qPrintable(logged));
    }

    // Nothing was saved: the recording stays, marked failed.
    QCOMPARE(save.rows, std::vector<IBaseChunk*>{row});
    QCOMPARE(int(row->state()), int(QCaptureMediaChunk::ExportFailed));
    const QString why = save.queue->failureReason(row);
    QVERIFY2(why.startsWith(reason) && why.contains(cause), qPrintable(why));
    QCOMPARE(save.history.GetItemCount(), 0);
    // On a full disk, no partial output may be left in the export folder.
    if (disk)
        QCOMPARE(outputFiles(m_settings->s_default_export_path), QStringList());
}

void tst_QCaptureSaveQueue::destroyedWhileAJobRuns()
{
    Save save;
    QCaptureMediaChunk* running = save.add(CaptureRows::fromFile("long", m_long, wav(), 240.0));
    QCaptureMediaChunk* waiting = save.add(CaptureRows::fromFile("waiting", m_long, wav(), 240.0));
    QVERIFY(save.queue->onStartExport({running, waiting}, mp3(), false));
    QTRY_VERIFY_WITH_TIMEOUT(running->state() == QCaptureMediaChunk::Exporting && running->progress() > 0, 120000);
    // The job stops before the recordings under it are deleted.
    save.queue.reset();
    QCOMPARE(save.rows.size(), size_t(2));
    QCOMPARE(outputFiles(m_out.path()), QStringList());
}

QTEST_MAIN(tst_QCaptureSaveQueue)
#include "tst_QCaptureSaveQueue.moc"
