// Saving the capture list on the real codec library: one job per row in the view's order, one
// merged job, stopping, failures and closing the list while a job runs. Files checked with ffprobe.
#include "CaptureRows.h"
#include "ExportPresets.h"
#include "app/QCaptureListWgt.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QConvertSortModel.h"
#include "app/QConvertModel.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "codec/MediaFixture.h"
#include "common/RowButtonTips.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

using ExportPresets::mp3;
using ExportPresets::wav;

namespace {

// The length of one MP3 frame at 44.1 kHz: 1152 samples / 44100 Hz ≈ 0.0261 s. The length checks
// below allow whole multiples of it.
constexpr double kMp3Frame = 1152.0 / 44100.0;

QStringList filesIn(const QString& folder)
{
    QStringList out;
    // Hidden files and subfolders are listed too, so any leftover partial or temporary output
    // shows up in the exact comparisons below.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // Sorted, so the tests can compare the list with a literal QStringList whatever order the
    // directory gives.
    out.sort();
    return out;
}

QString codecOf(const QString& file)
{
    // The codec name of the first audio stream in ffprobe's description of the file, for example
    // "mp3".
    return MediaFixture::firstStream(MediaFixture::probe(file), "audio")["codec_name"].toString();
}

// The seconds of MP3 audio that ffprobe decodes from the whole file, and what it complained of.
double decodedMp3Seconds(const QString& file, QString* complaints)
{
    QProcess probe;
    // With -count_frames, ffprobe decodes every frame instead of trusting the header, and it
    // prints only nb_read_frames for the first audio stream.
    probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-count_frames", "-show_entries",
                            "stream=nb_read_frames", "-of", "csv=p=0", file});
    // Returns -1 after a 120 s timeout without touching complaints.
    if (!probe.waitForFinished(120000))
        return -1;
    *complaints = QString::fromUtf8(probe.readAllStandardError()).trimmed();
    bool number = false;
    const int frames = probe.readAllStandardOutput().trimmed().toInt(&number);
    // Frames times the frame length gives the seconds. For example, 230 frames × 0.02612 s ≈ 6.01
    // s. Output that is not a number gives -1.
    return number ? frames * kMp3Frame : -1;
}

// The value of a key in every record of the History store, in order.
QStringList recorded(const QHistoryManager& history, const char* key)
{
    QStringList values;
    // One value per History item in store order, so the tests can read the order in which the
    // queue recorded its saves.
    for (int i = 0; i < history.GetItemCount(); ++i)
        values << history.GetItemAt(i)->Value(QLatin1String(key)).toQString();
    return values;
}

// What one save shows from outside the list.
struct Watch
{
    // The spies only catch signals sent after this point, so each test builds its Watch before
    // calling onStartExport.
    explicit Watch(QCaptureListWgt& list)
        : finished(&list, &QCaptureListWgt::emitExportFinish)
        , progress(&list, &QCaptureListWgt::emitExportProgress)
        , counted(&list, &QCaptureListWgt::emitListIsEmpty)
    {
        // Sends every save record to the in-memory store below, where recorded() reads it.
        list.saveQueue()->setHistoryStore(&history);
        // The rings as painted: the highest progress any row reached, and whether two rows
        // were ever saved at once.
        QObject::connect(list.tableModel(), &QAbstractItemModel::dataChanged, &list, [this, &list] {
            // The lambda runs on every dataChanged of the table model and counts the rows that are
            // in the Exporting state at that moment.
            int exporting = 0;
            for (QCaptureMediaChunk* chunk : list.chunks()) {
                if (chunk->state() == QCaptureMediaChunk::Exporting) {
                    ++exporting;
                    highest = qMax(highest, chunk->progress());
                }
            }
            // A merged save leaves mostAtOnce at 0, so the value only has meaning for saves of one
            // row at a time.
            if (!merged)
                mostAtOnce = qMax(mostAtOnce, exporting);
        });
    }
    // The count is checked first because QSignalSpy::wait only sees emissions after the call. A
    // finish that came earlier still counts.
    bool waitForEnd() { return finished.count() > 0 || finished.wait(240000); }

    QSignalSpy finished;
    QSignalSpy progress;
    QSignalSpy counted;
    // Not written to a file: the store has no save path.
    QHistoryManager history;
    // On the progress scale the tests expect 10000 once a save completes.
    int highest = 0;
    int mostAtOnce = 0;
    bool merged = false;
};

} // namespace

class tst_CaptureListSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savesRowsOneByOneInViewOrder();
    void mergesAllRows_data();
    void mergesAllRows();
    void stopKeepsWaitingRows();
    void failedRowStays();
    void failedMergeMarksEveryRow();
    void closingDuringASave();

private:
    QCaptureMediaChunk* add(const QString& title, const QString& file, const QXBFormatInfo& captured, double seconds);

    MediaFixture m_files;
    QString m_mp3;
    QString m_mp3b;
    QString m_wav2;
    QString m_wav3;
    QString m_long;
    QTemporaryDir m_out;
    QProjectSetting* m_settings = nullptr;
    // Owned here so that cleanup() can destroy the list between tests and closingDuringASave can
    // destroy it during a save.
    std::unique_ptr<QCaptureListWgt> m_list;
};

void tst_CaptureListSave::initTestCase()
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    // The fixtures are made once for the whole run. The 240 s m_long makes a save last long enough
    // to stop it or close the list during it.
    m_mp3 = m_files.tone("tone.mp3", 4.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "192k"});
    m_mp3b = m_files.tone("tone2.mp3", 4.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "192k"});
    m_wav2 = m_files.tone("two.wav", 2.0);
    m_wav3 = m_files.tone("three.wav", 3.0);
    m_long = m_files.tone("long.wav", 240.0);
    QVERIFY(!m_mp3.isEmpty() && !m_wav2.isEmpty() && !m_wav3.isEmpty() && !m_long.isEmpty());
    m_settings = new QProjectSetting;
    // Installs the settings object as the project config, so init() can point the default export
    // path at the temporary folder.
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
}

void tst_CaptureListSave::init()
{
    // Emptying and recreating the folder means each test's filesIn() sees only its own output.
    QDir(m_out.path()).removeRecursively();
    QDir().mkpath(m_out.path());
    m_settings->s_default_export_path = m_out.path();
    // A new list for each test, so no rows or queue state carry over.
    m_list = std::make_unique<QCaptureListWgt>();
    m_list->resize(900, 400);
}

void tst_CaptureListSave::cleanup() { m_list.reset(); }

QCaptureMediaChunk* tst_CaptureListSave::add(const QString& title, const QString& file, const QXBFormatInfo& captured,
                                             double seconds)
{
    // Builds a row from an existing file, with the captured format and duration given, instead of
    // from a live capture.
    QCaptureMediaChunk* chunk = CaptureRows::fromFile(title, file, captured, seconds);
    m_list->addCaptureChunk(chunk);
    return chunk;
}

void tst_CaptureListSave::savesRowsOneByOneInViewOrder()
{
    // "c" is copied unchanged on the job's own thread; "a" and "b" are converted.
    add("c", m_mp3, mp3(), 4.0);
    add("a", m_wav3, wav(), 3.0);
    add("b", m_wav2, wav(), 2.0);
    // Sorting on column 1 puts the rows in the order a, b, c, while they were added as c, a, b.
    // The recorded order then shows that the queue follows the view, not the order of insertion.
    m_list->tableView()->sortByColumn(1, Qt::AscendingOrder);
    Watch watch(*m_list);
    QVERIFY(m_list->onStartExport(mp3(), false));
    QVERIFY(watch.waitForEnd());

    QCOMPARE(watch.finished.count(), 1);
    // Only one progress signal arrives, carrying the final 10000.
    QCOMPARE(watch.progress.count(), 1);
    QCOMPARE(watch.progress.first().first().toInt(), 10000);
    // At most one Exporting row was ever seen, so the rows were saved strictly one after another.
    QCOMPARE(watch.mostAtOnce, 1);
    QCOMPARE(watch.highest, 10000);
    QCOMPARE(m_list->getConvertCount(), 0);
    QCOMPARE(m_list->getWaitSaveCount(), 0);
    // Emptying the list by saving every row emits emitListIsEmpty.
    QVERIFY(watch.counted.count() >= 1);

    QStringList order;
    for (const QString& file : recorded(watch.history, "FilePath"))
        order << QFileInfo(file).completeBaseName();
    QCOMPARE(order, (QStringList{"a", "b", "c"}));
    // The row "c" is copied, so its expected length is the source file's measured length and not
    // its nominal 4 s.
    const QMap<QString, double> seconds{{"a", 3.0}, {"b", 2.0}, {"c", MediaFixture::durationOf(m_mp3)}};
    QCOMPARE(filesIn(m_out.path()).size(), 3);
    for (const QString& title : order) {
        const QString file = m_out.path() + "/" + title + ".mp3";
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        QCOMPARE(codecOf(file), QString("mp3"));
        const double length = MediaFixture::durationOf(file);
        // A new MP3 stream adds the encoder's delay, less than a frame, to the copied one's frame.
        const double frames = title == "c" ? 1 : 2;
        QVERIFY2(qAbs(length - seconds[title]) <= frames * kMp3Frame,
                 qPrintable(QString("%1: %2 s").arg(title).arg(length)));
    }
}

void tst_CaptureListSave::mergesAllRows_data()
{
    QTest::addColumn<QStringList>("recordings"); // the rows' files, "mp3" or "wav"
    QTest::addColumn<bool>("sameFormat");
    // sameFormat is the m_lossless value each row's output format must carry once the merge has
    // started.
    QTest::newRow("rows in another format") << QStringList{"wav", "wav"} << false;
    QTest::newRow("rows in the chosen format") << QStringList{"mp3", "mp3"} << true;
    // One row could be copied, the other not: the merge converts them all.
    QTest::newRow("rows in mixed formats") << QStringList{"mp3", "wav"} << false;
}

void tst_CaptureListSave::mergesAllRows()
{
    QFETCH(QStringList, recordings);
    QFETCH(bool, sameFormat);
    QCaptureMediaChunk* first = nullptr;
    QCaptureMediaChunk* second = nullptr;
    // Copied streams keep each source's own length, frames of priming included.
    double expected = 0;
    if (recordings == QStringList{"mp3", "mp3"}) {
        first = add("first", m_mp3, mp3(), 4.0);
        second = add("second", m_mp3b, mp3(), 4.0);
        expected = MediaFixture::durationOf(m_mp3) + MediaFixture::durationOf(m_mp3b);
    } else if (recordings == QStringList{"wav", "wav"}) {
        first = add("first", m_wav3, wav(), 3.0);
        second = add("second", m_wav2, wav(), 2.0);
        // Converted WAV rows: 3 s + 2 s = 5 s.
        expected = 5.0;
    } else {
        first = add("first", m_mp3, mp3(), 4.0);
        second = add("second", m_wav2, wav(), 2.0);
        // Both rows are converted, so the nominal lengths add: 4 s + 2 s = 6 s.
        expected = 6.0;
    }
    // The merged file is recorded under its first row's tags.
    first->tagInfo()->m_title = "First title";
    first->tagInfo()->m_artist = "First artist";
    second->tagInfo()->m_title = "Second title";
    second->tagInfo()->m_artist = "Second artist";
    Watch watch(*m_list);
    // Set before the save starts, so the ring lambda never counts rows.
    watch.merged = true;
    QVERIFY(m_list->onStartExport(mp3(), true));
    // Right after the start, every row's output format carries m_lossless only when all rows are
    // already MP3.
    for (QCaptureMediaChunk* chunk : m_list->chunks())
        QCOMPARE(chunk->getOutputVideoFormat().m_lossless, sameFormat);
    QVERIFY(watch.waitForEnd());

    QCOMPARE(watch.finished.count(), 1);
    QCOMPARE(m_list->getConvertCount(), 0);
    QCOMPARE(watch.history.GetItemCount(), 1);
    const QString merged = m_out.path() + "/Merged audio.mp3";
    // One output file and nothing else: no per-row files or leftovers beside the merge.
    QCOMPARE(filesIn(m_out.path()), QStringList{merged});
    QCOMPARE(codecOf(merged), QString("mp3"));
    const double length = MediaFixture::durationOf(merged);
    // A tolerance of 3 frames ≈ 0.078 s.
    QVERIFY2(qAbs(length - expected) <= 3 * kMp3Frame, qPrintable(QString::number(length)));
    // Decoded from end to end, not only as its header tells.
    QString complaints;
    const double decoded = decodedMp3Seconds(merged, &complaints);
    // Any line that ffprobe prints at error level while decoding fails the test.
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    QVERIFY2(qAbs(decoded - expected) <= 3 * kMp3Frame, qPrintable(QString::number(decoded)));
    QCOMPARE(watch.highest, 10000);
    QCOMPARE(recorded(watch.history, "Title"), QStringList{"First title"});
    QCOMPARE(recorded(watch.history, "Artist"), QStringList{"First artist"});
}

void tst_CaptureListSave::stopKeepsWaitingRows()
{
    add("1 short", m_wav2, wav(), 2.0);
    QCaptureMediaChunk* second = add("2 long", m_long, wav(), 240.0);
    QCaptureMediaChunk* third = add("3 long", m_long, wav(), 240.0);
    Watch watch(*m_list);
    QVERIFY(m_list->onStartExport(mp3(), false));
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QCaptureMediaChunk::Exporting && second->progress() > 0, 120000);
    QCOMPARE(int(third->state()), int(QCaptureMediaChunk::WaitExport));
    // Issued while the second row is mid-conversion, with the third still in WaitExport.
    m_list->onStopExport();
    QVERIFY(watch.waitForEnd());
    // Gives queued updates that follow the finish signal a moment to run before the states are
    // read.
    QTest::qWait(50);

    QCOMPARE(watch.finished.count(), 1);
    // The saved short row has left the list, and the stopped and waiting rows remain in their
    // order.
    QCOMPARE(m_list->chunks(), (QList<QCaptureMediaChunk*>{second, third}));
    QCOMPARE(int(second->state()), int(QCaptureMediaChunk::Captured));
    QCOMPARE(int(third->state()), int(QCaptureMediaChunk::Captured));
    QCOMPARE(second->progress(), 0);
    // Both rows count as waiting to be saved again.
    QCOMPARE(m_list->getWaitSaveCount(), 2);
    // The first row was saved; nothing of the stopped one is left behind.
    QCOMPARE(filesIn(m_out.path()), QStringList{m_out.path() + "/1 short.mp3"});
    QCOMPARE(watch.history.GetItemCount(), 1);
    for (QCaptureMediaChunk* chunk : {second, third}) {
        auto* play = chunk->getChunkControl()->getControlAttribute(m_list->rowButton(QCaptureListWgt::BtnPlay));
        QVERIFY(!play->bHide);
    }
}

void tst_CaptureListSave::failedRowStays()
{
    // The path points outside the output folder, so nothing under this name can ever appear in
    // filesIn(m_out).
    QCaptureMediaChunk* missing = add("missing", m_out.path() + "/../no such recording.wav", wav(), 3.0);
    add("fine", m_wav2, wav(), 2.0);
    Watch watch(*m_list);
    QVERIFY(m_list->onStartExport(mp3(), false));
    QVERIFY(watch.waitForEnd());

    // The saved row has left the list. The failed row stays.
    QCOMPARE(m_list->chunks(), QList<QCaptureMediaChunk*>{missing});
    QCOMPARE(int(missing->state()), int(QCaptureMediaChunk::ExportFailed));
    // A failed row still counts as waiting to be saved.
    QCOMPARE(m_list->getWaitSaveCount(), 1);
    auto* trim = missing->getChunkControl()->getControlAttribute(m_list->rowButton(QCaptureListWgt::BtnTrim));
    QVERIFY(!trim->bHide);
    QVERIFY(QFileInfo::exists(m_out.path() + "/fine.mp3"));
    QVERIFY(!QFileInfo::exists(m_out.path() + "/missing.mp3"));

    // The mark tells why once the mouse rests on it, in the converter's words.
    const QString why = m_list->saveQueue()->failureReason(missing);
    // The reason must contain the system's text for a missing file. fromLocal8Bit matches the text
    // in the locale strerror uses.
    QVERIFY2(why.contains(QString::fromLocal8Bit(std::strerror(ENOENT))), qPrintable(why));
    m_list->show();
    // A tool tip can only be tested on a shown, exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QRNTableView* view = m_list->tableView();
    // Column 6 is the row's tools cell. The hover starts from the centre of column 3, away from
    // the buttons.
    const QRect tools = view->visualRect(m_list->sortModel()->index(0, 6));
    const QPoint away = view->visualRect(m_list->sortModel()->index(0, 3)).center();
    // tipAfterRest moves from away to 32 px into the tools cell and returns the tip shown after
    // resting there, which must be the failure reason.
    QCOMPARE(RowButtonTips::tipAfterRest(view, away, QPoint(tools.left() + 32, tools.center().y())), why);
}

void tst_CaptureListSave::failedMergeMarksEveryRow()
{
    QCaptureMediaChunk* fine = add("fine", m_wav2, wav(), 2.0);
    QCaptureMediaChunk* missing = add("missing", m_out.path() + "/../no such recording.wav", wav(), 3.0);
    Watch watch(*m_list);
    watch.merged = true;
    QVERIFY(m_list->onStartExport(mp3(), true));
    QVERIFY(watch.waitForEnd());

    // Marked failed as a row saved alone is, with its tools back.
    QCOMPARE(m_list->chunks(), (QList<QCaptureMediaChunk*>{fine, missing}));
    for (QCaptureMediaChunk* chunk : {fine, missing}) {
        // Even the row whose file exists is marked failed, because the single merge job failed.
        QCOMPARE(int(chunk->state()), int(QCaptureMediaChunk::ExportFailed));
        auto* trim = chunk->getChunkControl()->getControlAttribute(m_list->rowButton(QCaptureListWgt::BtnTrim));
        QVERIFY(!trim->bHide);
    }
    QCOMPARE(m_list->getWaitSaveCount(), 2);
    // The failed merge leaves no file, partial or otherwise.
    QCOMPARE(filesIn(m_out.path()), QStringList());
}

void tst_CaptureListSave::closingDuringASave()
{
    QCaptureMediaChunk* running = add("long", m_long, wav(), 240.0);
    add("waiting", m_long, wav(), 240.0);
    // No Watch is used: this test checks only the folder.
    QVERIFY(m_list->onStartExport(mp3(), false));
    QTRY_VERIFY_WITH_TIMEOUT(running->state() == QCaptureMediaChunk::Exporting && running->progress() > 0, 120000);
    // The jobs stop before the recordings under them go.
    m_list.reset();
    // After a short wait the folder must be empty. The interrupted row left no partial file, and
    // the waiting row never started.
    QTest::qWait(100);
    QCOMPARE(filesIn(m_out.path()), QStringList());
}

QTEST_MAIN(tst_CaptureListSave)
#include "tst_CaptureListSave.moc"
