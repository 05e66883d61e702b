// The recorder's road end to end on its page host: our capture server plays scripted sessions of
// two applications, the capture page records the chosen one, the capture list filters what is
// too short or silent, the saves write real files with tags, and the History page keeps them
// across a restart. Each step leaves a screenshot in tests/shots of the build.
#include "capture/CaptureScript.h"
#include "TagEditorAnswer.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "ModalAnswerer.h"
#include "common/PlatformFixtures.h"
#include "common/ThreadSignalSpy.h"

#include "app/QACWaitDlg.h"
#include "app/QCaptureListWgt.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QConverterBottomWgt.h"
#include "app/QConverterWidget.h"
#include "app/QMainWidget.h"
#include "app/QConvertSortModel.h"
#include "app/QEditComboBox.h"
#include "app/QRazID3SettingDlg.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/widgets/QAppListDialog.h"
#include "formats/manager/QRNFormatManager.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "history/QHistoryWidget.h"
#include "CaptureDevices.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <sys/prctl.h>

using namespace CaptureScript;

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QJsonObject probe(const QString& path)
{
    return QJsonDocument::fromJson(run("ffprobe", {"-v", "error", "-show_entries",
                                                   "format=duration:stream=codec_name", "-of", "json", path})
                                       .toUtf8())
        .object();
}

// Title and artist as another tag reader sees them, for MP3 and MP4 files alike.
QString taggedTitleAndArtist(const QString& path)
{
    const char* script = "import sys, mutagen\n"
                         "t = mutagen.File(sys.argv[1], easy=True).tags or {}\n"
                         "print(t.get('title', [''])[0] + '|' + t.get('artist', [''])[0])\n";
    return run("/usr/bin/python3", {"-c", script, path});
}

QStringList filesWithSuffix(const QString& folder, const QString& suffix)
{
    QStringList out;
    QDirIterator it(folder, {"*." + suffix}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

class tst_CaptureToHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void captureFiltersShortAndSilent();
    void saveToMp3();
    void saveToM4a();
    void historyAfterRestart();
    void closeWithSaveThatFails();
    void closeWithSave();

private:
    QString makeApp(const QString& name);
    void selectTarget(const QString& bundle);
    // Starts the server with the session, captures it to its end and stops.
    void captureSession(const QJsonArray& steps, int expectedRecordings);
    void save();
    void shot(const QString& name);
    int historyRows() const;

    std::unique_ptr<QLockFile> m_ports;
    platform::InMemoryAudioDeviceBackend m_devices;
    QTemporaryDir m_dir;
    QString m_out;
    QString m_player;
    QString m_radio;
    std::unique_ptr<QMainWidget> m_host;
};

void tst_CaptureToHistory::initTestCase()
{
    // The started targets are handed to this test when their starter leaves.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QVERIFY(m_dir.isValid());
    if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
        QSKIP("mutagen is needed");
    TAKE_CHANNEL_PORTS(m_ports);

    CaptureDevices::install(m_devices);

    m_out = m_dir.filePath("Saved");
    auto* settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(settings);
    settings->s_default_export_path = m_out;
    // A first start: no history, no targets, the default preset ("MP3", "Same as source").
    const QString appData = QRNProjectPath::getAppDataPath(QString(), QString());
    QFile::remove(appData + "/History.xml");
    QFile::remove(appData + "/AppList.xml");
    QDir(appData + "/format").removeRecursively();

    m_player = makeApp("Player");
    m_radio = makeApp("Radio");
    QDir().mkpath(SHOT_DIR);

    m_host = std::make_unique<QMainWidget>();
    m_host->resize(918, 586);
    m_host->show();
}

void tst_CaptureToHistory::cleanupTestCase()
{
    m_host.reset();
    platform::AudioDeviceBackend::install(nullptr);
}

QString tst_CaptureToHistory::makeApp(const QString& name)
{
    const QString bundle
        = fixtures::makeBundle(m_dir.filePath(name + ".app"), "com.example." + name, "1", name.toLower());
    QDir().mkpath(bundle + "/Contents/MacOS");
    QFile::copy(IDLE_PROGRAM, bundle + "/Contents/MacOS/" + name.toLower());
    return bundle;
}

void tst_CaptureToHistory::selectTarget(const QString& bundle)
{
    QAppItem item;
    item.setAppFilePath(bundle);
    QVERIFY(m_host->converterWgt()->appListDialog()->addAppItem(item, true));
    QCOMPARE(m_host->converterWgt()->selectedApp().appFilePath(), bundle);
}

void tst_CaptureToHistory::shot(const QString& name)
{
    // The virtual display's run keeps its own pictures beside the offscreen ones.
    const QString suffix = qEnvironmentVariableIsSet("SONAVEX_SCREENSHOT_DIR") ? "-x" : "";
    const QString file = QString(SHOT_DIR) + "/capture-to-history-" + name + suffix + ".png";
    QVERIFY(m_host->grab().save(file));
}

int tst_CaptureToHistory::historyRows() const
{
    for (QTableView* view : m_host->historyWgt()->findChildren<QTableView*>())
        if (view->model() && view->model()->inherits("QACHistorySortModel"))
            return view->model()->rowCount();
    return -1;
}

void tst_CaptureToHistory::captureSession(const QJsonArray& steps, int expectedRecordings)
{
    QConverterWidget* page = m_host->converterWgt();
    const QString script = writeScript(m_dir, steps);
    QVERIFY(!script.isEmpty());
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", script}));
    // Another server on the channel's port would answer the recorder in place of this session.
    QCOMPARE(server.port, quint16(13035));

    // Announced on the capture channel's socket queue. The list, connected before the spy, has
    // taken each recording the spy counted: the check below finds every live row.
    ThreadSignalSpy recordings(page->captureThread(), &QAudioCaptureThread::emitNewMediaChunk);
    page->startButton()->click();
    QCOMPARE(m_host->getActionType(), Sonavex::Capturing);
    QTRY_COMPARE_WITH_TIMEOUT(recordings.count(), expectedRecordings, 60000);
    shot("capturing");
    // Every recording of the session has ended; the short ones may already be gone.
    auto stillCapturing = [page] {
        for (QCaptureMediaChunk* row : page->captureListWgt()->chunks())
            if (row->state() == QCaptureMediaChunk::Capturing)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!stillCapturing(), 60000);
    page->stopButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->getActionType(), Sonavex::WaitingSave, 60000);
}

void tst_CaptureToHistory::save()
{
    QConverterWidget* page = m_host->converterWgt();
    QSignalSpy finished(page->captureListWgt(), &QCaptureListWgt::emitExportFinish);
    page->bottomWgt()->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(m_host->getActionType(), Sonavex::Idle);
    QCOMPARE(page->captureListWgt()->getConvertCount(), 0);
}

void tst_CaptureToHistory::captureFiltersShortAndSilent()
{
    QCOMPARE(m_host->converterWgt()->getFormatInfo().m_suffix, QString("mp3"));
    selectTarget(m_player);
    // Player's sound and Radio's at the same time; only Player's is recorded. Of Player's four
    // recordings, the second is too short and the third silent.
    const QJsonArray steps{segment(1, "com.example.Player"), segment(2, "com.example.Radio"),
                           tone(1, 5),
                           tone(2, 4),
                           end(1),
                           end(2),
                           segment(3, "com.example.Player"),
                           tone(3, 1),
                           end(3),
                           segment(4, "com.example.Player"),
                           tone(4, 4, 0.0),
                           end(4),
                           segment(5, "com.example.Player"),
                           tone(5, 4),
                           end(5)};
    captureSession(steps, 4);
    // The recorder keeps a segment from the moment it knows its target, so a recording may be a
    // little shorter than what was played.
    const QList<QCaptureMediaChunk*> rows = m_host->converterWgt()->captureListWgt()->chunks();
    QCOMPARE(rows.size(), 2);
    for (QCaptureMediaChunk* row : rows) {
        QCOMPARE(row->state(), int(QCaptureMediaChunk::Captured));
        QVERIFY2(row->duration() > 3000000, qPrintable(QString::number(row->duration())));
        QVERIFY(!row->isSilence());
    }
    QVERIFY(m_host->haveNotSaveFile());
    shot("captured");
}

void tst_CaptureToHistory::saveToMp3()
{
    const QStringList titles = [this] {
        QStringList out;
        for (QCaptureMediaChunk* row : m_host->converterWgt()->captureListWgt()->chunks())
            out << QString::fromStdString(row->GetTitle());
        out.sort();
        return out;
    }();
    QCOMPARE(titles.size(), 2);
    // The first row gets tags of its own through the tag editor; the other keeps none.
    QCaptureListWgt* list = m_host->converterWgt()->captureListWgt();
    answerTagEditor(QString::fromUtf8("Morning Tône"), "Example Artist");
    list->onBtnEdit(list->sortModel()->index(0, 1));
    QCOMPARE(list->chunkAtViewRow(0)->tagInfo()->m_title, QString::fromUtf8("Morning Tône"));
    shot("tagged");
    save();
    const QStringList files = filesWithSuffix(m_out, "mp3");
    QCOMPARE(files.size(), 2);
    QStringList tagged;
    QStringList names;
    for (const QString& path : files) {
        const QJsonObject info = probe(path);
        QCOMPARE(info["streams"].toArray().first().toObject()["codec_name"].toString(), QString("mp3"));
        tagged << taggedTitleAndArtist(path);
        names << QFileInfo(path).completeBaseName();
    }
    tagged.sort();
    QCOMPARE(tagged, (QStringList{QString::fromUtf8("Morning Tône|Example Artist"), "|"}));
    // Files are named after the recordings.
    names.sort();
    QCOMPARE(names, titles);
    QCOMPARE(m_host->historyTab()->itmeCount(), 2);
    QVERIFY(!m_host->haveNotSaveFile());
    shot("saved-mp3");
}

void tst_CaptureToHistory::saveToM4a()
{
    QRNFormatManager* presets = m_host->converterWgt()->formatManager();
    QVERIFY(presets->setCurrentFormat("Audio", "M4A", "Same as source"));
    QCOMPARE(m_host->converterWgt()->getFormatInfo().m_suffix, QString("m4a"));
    selectTarget(m_radio);
    const QJsonArray steps{segment(1, "com.example.Player"), tone(1, 4), end(1), segment(2, "com.example.Radio"),
                           tone(2, 5), end(2)};
    captureSession(steps, 1);
    const double seconds = m_host->converterWgt()->captureListWgt()->chunks().value(0)->duration() / 1e6;
    QVERIFY(seconds > 4.0);
    save();
    const QStringList files = filesWithSuffix(m_out, "m4a");
    QCOMPARE(files.size(), 1);
    const QJsonObject info = probe(files.first());
    QCOMPARE(info["streams"].toArray().first().toObject()["codec_name"].toString(), QString("aac"));
    QVERIFY(qAbs(info["format"].toObject()["duration"].toString().toDouble() - seconds) < 0.1);
    QCOMPARE(taggedTitleAndArtist(files.first()), QString("|"));
    QCOMPARE(m_host->historyTab()->itmeCount(), 3);

    m_host->historyTab()->click();
    QCOMPARE(m_host->historyTab()->itmeCount(), 0);
    QCOMPARE(historyRows(), 3);
    shot("history");
    m_host->converterTab()->click();
}

void tst_CaptureToHistory::historyAfterRestart()
{
    m_host.reset();
    const QString history = QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml";
    QCOMPARE(QProcess::execute("xmllint", {"--noout", history}), 0);
    m_host = std::make_unique<QMainWidget>();
    m_host->resize(918, 586);
    m_host->show();
    // The history is read on a worker thread: its records come in after the window shows.
    QTRY_COMPARE(historyRows(), 3);
    QCOMPARE(m_host->historyTab()->itmeCount(), 0);
    m_host->historyTab()->click();
    shot("history-after-restart");
    m_host->converterTab()->click();
}

void tst_CaptureToHistory::closeWithSaveThatFails()
{
    // A file stands where the output folder should be made.
    QFile blocker(m_dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProjectSetting::current()->s_default_export_path = blocker.fileName() + "/Saved";
    QVERIFY(m_host->converterWgt()->formatManager()->setCurrentFormat("Audio", "MP3", "Same as source"));
    selectTarget(m_player);
    captureSession({segment(1, "com.example.Player"), tone(1, 5), end(1)}, 1);
    QCaptureListWgt* list = m_host->converterWgt()->captureListWgt();
    QCOMPARE(list->getConvertCount(), 1);
    QCaptureMediaChunk* row = list->chunks().first();
    const QString title = QString::fromStdString(row->GetTitle());
    const QString cached = QString::fromStdString(row->getLocation());
    QVERIFY(QFileInfo::exists(cached));
    m_host->historyTab()->click();

    QSignalSpy exits(m_host.get(), &QMainWidget::emitExit);
    ModalAnswerer answerer;
    m_host->saveCapturedFile();
    // The program stays, on the capture list, and says which recording failed and why.
    QCOMPARE(exits.count(), 0);
    QCOMPARE(answerer.messages.size(), 1);
    // The recording's name on a line of its own, then the reason, which may wrap at any blank.
    QVERIFY2(answerer.messages.first().contains("\n" + title + "\nThe folder"), qPrintable(answerer.messages.first()));
    QVERIFY2(QString(answerer.messages.first()).replace('\n', ' ').contains("cannot be created"),
             qPrintable(answerer.messages.first()));
    QVERIFY(m_host->converterWgt()->isVisible());
    QVERIFY(m_host->converterTab()->isChecked());
    QCOMPARE(list->chunks(), QList<QCaptureMediaChunk*>{row});
    QCOMPARE(int(row->state()), int(QCaptureMediaChunk::ExportFailed));
    QCOMPARE(m_host->getActionType(), Sonavex::WaitingSave);
    QVERIFY(m_host->haveNotSaveFile());
    shot("close-with-save-failed");

    // Saved again as one merged file into the same folder: the merge fails and marks the row as
    // a save of the row alone does.
    QConverterBottomWgt* bar = m_host->converterWgt()->bottomWgt();
    bar->mergeCheck()->click();
    QVERIFY(bar->mergeCheck()->isChecked());
    QSignalSpy finished(list, &QCaptureListWgt::emitExportFinish);
    bar->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    bar->mergeCheck()->click();
    QCOMPARE(list->chunks(), QList<QCaptureMediaChunk*>{row});
    QCOMPARE(int(row->state()), int(QCaptureMediaChunk::ExportFailed));
    QVERIFY(!list->saveQueue()->failureReason(row).isEmpty());
    QCOMPARE(exits.count(), 0);

    // Neither saved nor given up: the next start keeps the recording.
    m_host.reset();
    QVERIFY(QFileInfo::exists(cached));
    m_host = std::make_unique<QMainWidget>();
    m_host->resize(918, 586);
    m_host->show();
    QVERIFY(QFileInfo::exists(cached));
    QProjectSetting::current()->s_default_export_path = m_out;
}

void tst_CaptureToHistory::closeWithSave()
{
    // Recorded as MP3 and saved as M4A: the save converts, and runs while the wait dialog shows.
    QRNFormatManager* presets = m_host->converterWgt()->formatManager();
    QVERIFY(presets->setCurrentFormat("Audio", "MP3", "Same as source"));
    selectTarget(m_player);
    captureSession({segment(1, "com.example.Player"), tone(1, 8), end(1)}, 1);
    const double seconds = m_host->converterWgt()->captureListWgt()->chunks().value(0)->duration() / 1e6;
    QVERIFY(seconds > 6.0);
    QVERIFY(presets->setCurrentFormat("Audio", "M4A", "High Quality"));
    const QStringList before = filesWithSuffix(m_out, "m4a");

    QSignalSpy exits(m_host.get(), &QMainWidget::emitExit);
    bool waited = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!waited && qobject_cast<QACWaitDlg*>(QApplication::activeModalWidget())) {
            waited = true;
            shot("closing-with-save");
        }
    });
    watch.start(5);
    m_host->saveCapturedFile();
    QVERIFY(waited);
    QCOMPARE(exits.count(), 1);
    QCOMPARE(m_host->getActionType(), Sonavex::Idle);

    QStringList added = filesWithSuffix(m_out, "m4a");
    for (const QString& path : before)
        added.removeOne(path);
    QCOMPARE(added.size(), 1);
    const QJsonObject info = probe(added.first());
    QCOMPARE(info["streams"].toArray().first().toObject()["codec_name"].toString(), QString("aac"));
    const double written = info["format"].toObject()["duration"].toString().toDouble();
    QVERIFY2(qAbs(written - seconds) < 0.1, qPrintable(QString("%1 s of %2 s").arg(written).arg(seconds)));
    // Nothing else was left in the output folder.
    QDirIterator all(m_out, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (all.hasNext()) {
        all.next();
        ++count;
    }
    QCOMPARE(count, 4);
}

QTEST_MAIN(tst_CaptureToHistory)
#include "tst_CaptureToHistory.moc"
