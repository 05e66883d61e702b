// The page host: tabs and pages, the History badge, and the save-then-exit road.
#include "CaptureRows.h"
#include "common/ShippedLanguages.h"
#include "ExportPresets.h"
#include "app/QCaptureListWgt.h"
#include "app/QConverterWidget.h"
#include "app/QMainWidget.h"
#include "app/SaveJournal.h"
#include "codec/MediaFixture.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "history/HistoryInfo.h"
#include "history/QHistoryChunk.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryWidget.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// History.xml of the application data with a record per recording (file and title), in order.
bool writeHistory(const QList<QPair<QString, QString>>& records)
{
    const QString historyFile = QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml";
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROOTITEM VERSION=\"1\">\n";
    for (const auto& record : records)
        xml += "    <HISTORY_ITEM FilePath=\"" + record.first.toUtf8() + "\" Title=\"" + record.second.toUtf8() + "\" />\n";
    xml += "</ROOTITEM>\n";
    QDir().mkpath(QFileInfo(historyFile).path());
    QFile::remove(historyFile);
    QFile out(historyFile);
    return out.open(QIODevice::WriteOnly) && out.write(xml) == xml.size();
}

} // namespace

class tst_QMainWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabsSwitchPages();
    void tabTextsWholeInEveryLanguage_data();
    void tabTextsWholeInEveryLanguage();
    void badgeCountsAddedRecords();
    void followsTheCapturePage();
    void closeWithSaveAndNothingToSave();
    void leavesThePresetFolder();
    void historyPageBuiltAfterTheFirstFrame();
    void savesRecordIntoTheStoreWithoutThePage();
    void startFinishesSavesOfAKilledRun();
    void startDropsMissingFilesWithOneWrite();
    void closeDuringLoadLeavesEarlierSavesToTheNextStart();

private:
    QProjectSetting* m_settings = nullptr;
};

void tst_QMainWidget::initTestCase()
{
    m_settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
}

void tst_QMainWidget::tabsSwitchPages()
{
    QMainWidget host;
    host.resize(900, 586);
    host.show();
    QVERIFY(host.converterTab()->isChecked());
    QVERIFY(!host.historyTab()->isChecked());
    QVERIFY(host.converterWgt()->isVisible());
    QVERIFY(!host.historyWgt()->isVisible());
    QCOMPARE(host.converterTab()->pos(), QPoint(10, 86));
    QCOMPARE(host.historyTab()->pos(), QPoint(10, host.converterTab()->geometry().bottom() + 18));
    // The pages start right of the column, 149 wide or wider for its texts.
    QVERIFY(host.columnWidth() >= 149);
    const int left = host.columnWidth() + 1;
    QCOMPARE(host.converterWgt()->geometry(), QRect(left, 0, 900 - left, 586));
    QCOMPARE(host.historyWgt()->geometry(), QRect(left, 0, 900 - left, 586));

    host.historyTab()->click();
    QVERIFY(host.historyTab()->isChecked() && host.historyTab()->isEnabled());
    QVERIFY(!host.converterTab()->isChecked());
    QVERIFY(host.historyWgt()->isVisible());
    QVERIFY(!host.converterWgt()->isVisible());

    // Switching by call leaves the tabs as they are.
    host.showHistoryWgt(false);
    QVERIFY(host.converterWgt()->isVisible());
    QVERIFY(host.historyTab()->isChecked());

    host.converterTab()->click();
    QVERIFY(host.converterTab()->isChecked());
    QVERIFY(!host.historyTab()->isChecked());
    QVERIFY(!host.historyWgt()->isVisible());
}

void tst_QMainWidget::badgeCountsAddedRecords()
{
    QMainWidget host;
    QRNBaseButton* tab = host.historyTab();
    const QRect narrow(105, 14, 17, 17);
    QCOMPARE(tab->tagRect(), narrow);

    emit host.historyStore()->emitHistoryInCrease();
    QCOMPARE(tab->itmeCount(), 1);
    // Capturing List keeps the count.
    host.converterTab()->click();
    QCOMPARE(tab->itmeCount(), 1);
    for (int i = 1; i < 99; ++i)
        emit host.historyStore()->emitHistoryInCrease();
    QCOMPARE(tab->itmeCount(), 99);
    QCOMPARE(tab->tagRect(), narrow);
    // Three characters from 100 on: "99+".
    emit host.historyStore()->emitHistoryInCrease();
    QCOMPARE(tab->itmeCount(), 100);
    QCOMPARE(tab->tagRect(), QRect(100, 14, 23, 17));

    tab->click();
    QCOMPARE(tab->itmeCount(), 0);
    QCOMPARE(tab->tagRect(), narrow);
}

void tst_QMainWidget::followsTheCapturePage()
{
    QMainWidget host;
    QCOMPARE(host.getActionType(), Sonavex::Idle);
    host.converterWgt()->onActionChange(Sonavex::Capturing);
    QCOMPARE(host.getActionType(), Sonavex::Capturing);
    host.converterWgt()->onActionChange(Sonavex::Idle);
    QVERIFY(!host.haveNotSaveFile());
}

void tst_QMainWidget::closeWithSaveAndNothingToSave()
{
    QMainWidget host;
    QSignalSpy exits(&host, &QMainWidget::emitExit);
    // Whatever modal window would come up is recorded and closed, so a fault cannot hang the test.
    int dialogs = 0;
    QTimer guard;
    connect(&guard, &QTimer::timeout, [&dialogs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    guard.start(50);
    host.saveCapturedFile();
    QCOMPARE(exits.count(), 1);
    QCOMPARE(dialogs, 0);
    QCOMPARE(host.getActionType(), Sonavex::Idle);
}

void tst_QMainWidget::leavesThePresetFolder()
{
    const QString folder = QRNProjectPath::getAppDataPath(QString(), QString()) + "/format";
    QDir(folder).removeRecursively();
    {
        QMainWidget host;
    }
    QVERIFY(QFile::exists(folder + "/FormatCurrent.xml"));
    QVERIFY(QFile::exists(folder + "/FormatRecent.xml"));
}

// The History page is not seen at start: it is built once the first frame is drawn, hidden and
// in place.
void tst_QMainWidget::tabTextsWholeInEveryLanguage_data()
{
    ShippedLanguages::addRows();
}

// The tabs show their whole texts in every language, inside the column, and the pages start
// right of it; the column follows the language when it changes.
void tst_QMainWidget::tabTextsWholeInEveryLanguage()
{
    QFETCH(int, language);
    QMainWidget host;
    host.resize(900, 586);
    host.show();
    ShippedLanguages::Installed translations(language);
    QVERIFY(translations.loaded());
    host.retranslateUi();
    const QList<QPair<QRNBaseButton*, QString>> tabs{
        {host.converterTab(), QCoreApplication::translate("QMainWidget", "Capturing List")},
        {host.historyTab(), QCoreApplication::translate("QMainWidget", "History")}};
    for (const auto& tab : tabs) {
        QRNBaseButton* button = tab.first;
        QCOMPARE(button->text(), tab.second);
        QVERIFY(button->toolTip().isEmpty());
        const QString cut = ShippedLanguages::captionCut(button);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        QCOMPARE(button->x(), 10);
        QVERIFY(button->geometry().right() < host.columnWidth());
    }
    QVERIFY(host.columnWidth() >= 149);
    QCOMPARE(host.converterWgt()->x(), host.columnWidth() + 1);
    QCOMPARE(host.converterWgt()->geometry().right(), 899);
    // The column is painted as wide as it is.
    const QImage image = host.grab().toImage();
    QCOMPARE(image.pixelColor(host.columnWidth() - 1, 300), QColor(39, 41, 50));
}

void tst_QMainWidget::historyPageBuiltAfterTheFirstFrame()
{
    QMainWidget host;
    host.resize(900, 586);
    QVERIFY(!host.findChild<QHistoryWidget*>());
    host.show();
    QTRY_VERIFY(host.findChild<QHistoryWidget*>());
    QHistoryWidget* page = host.findChild<QHistoryWidget*>();
    QCOMPARE(host.historyWgt(), page);
    QVERIFY(!page->isVisible());
    QCOMPARE(page->geometry(), QRect(host.columnWidth() + 1, 0, 900 - host.columnWidth() - 1, 586));
}

// Saves record into the host's History store whether or not the History page exists: the first
// before any page is made, the second while the page is built but hidden, which then lists it.
void tst_QMainWidget::savesRecordIntoTheStoreWithoutThePage()
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("ffmpeg and ffprobe are needed");
    MediaFixture files;
    const QString tone = files.tone("tone.mp3", 2.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "192k"});
    QVERIFY(!tone.isEmpty());
    QTemporaryDir out;
    m_settings->s_default_export_path = out.path();

    QMainWidget host;
    QHistoryManager* store = host.historyStore();
    QVERIFY(store);
    QTRY_VERIFY(!store->isLoading());
    const int before = store->GetItemCount();
    QCaptureListWgt* list = host.converterWgt()->captureListWgt();
    const auto save = [&](const QString& title) {
        QSignalSpy finished(list, &QCaptureListWgt::emitExportFinish);
        list->addCaptureChunk(CaptureRows::fromFile(title, tone, ExportPresets::mp3(), 2.0));
        return list->onStartExport(ExportPresets::mp3(), false) && finished.wait(240000);
    };

    QVERIFY(save("Before the page"));
    QVERIFY(!host.findChild<QHistoryWidget*>());
    QCOMPARE(store->GetItemCount(), before + 1);
    QCOMPARE(store->GetItemAt(before)->Value("Title").toQString(), QString("Before the page"));
    QVERIFY(QFileInfo(store->GetItemAt(before)->Value("FilePath").toQString()).isFile());
    QCOMPARE(host.historyTab()->itmeCount(), 1);

    QHistoryWidget* page = host.historyWgt();
    QVERIFY(!page->isVisible());
    QVERIFY(save("While hidden"));
    QCOMPARE(store->GetItemCount(), before + 2);
    QCOMPARE(host.historyTab()->itmeCount(), 2);
    QStringList titles;
    for (QTableView* view : page->findChildren<QTableView*>()) {
        for (int row = 0; view->model() && row < view->model()->rowCount(); ++row)
            titles << view->model()->index(row, 1).data().toString();
    }
    QVERIFY(titles.contains("Before the page"));
    QVERIFY(titles.contains("While hidden"));
    QCOMPARE(titles.size(), before + 2);

    // What the store wrote is what a later start reads.
    store->waitForWrites();
    QHistoryManager stored;
    QVERIFY(stored.ReadHistory(QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml", false));
    QCOMPARE(stored.GetItemCount(), before + 2);
    QCOMPARE(stored.GetItemAt(before + 1)->Value("Title").toQString(), QString("While hidden"));
}

// The last run was killed in three saves: one halfway through its file, one renamed whole before
// its record was stored, one recorded whose journal entry was still there.
void tst_QMainWidget::startFinishesSavesOfAKilledRun()
{
    QTemporaryDir out;
    const auto begun = [&](const QString& name, const QString& title) {
        SaveJournal::Entry entry;
        entry.target = out.filePath(name);
        entry.title = title;
        entry.artist = QStringLiteral("Artist");
        entry.category = QStringLiteral("Player");
        return SaveJournal::begin(entry) ? entry : SaveJournal::Entry();
    };
    const SaveJournal::Entry half = begun("Half.mp3", "Half");
    const SaveJournal::Entry whole = begun("Whole.mp3", "Whole song");
    const SaveJournal::Entry recorded = begun("Recorded.mp3", "Recorded");
    QVERIFY(!half.temporary.isEmpty() && !whole.temporary.isEmpty() && !recorded.temporary.isEmpty());
    for (SaveJournal::Entry entry : {whole, recorded})
        QVERIFY(SaveJournal::commit(entry.temporary, &entry.target));
    const QString historyFile = QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml";
    {
        QHistoryManager history;
        history.ReadHistory(historyFile, true);
        auto* record = new QHistoryChunk;
        record->SetValue("FilePath", QNodeValue(recorded.target));
        record->SetValue("Title", QNodeValue(QStringLiteral("Recorded")));
        QVERIFY(history.AddHistoryItem(record, false));
    }

    QMainWidget host;
    QHistoryWidget* page = host.historyWgt();
    // Looked for among the records once they are all read.
    QTRY_VERIFY(!host.historyStore()->isLoading());
    QTRY_COMPARE(host.historyTab()->itmeCount(), 1);
    host.historyStore()->waitForWrites();
    QVERIFY(!QFileInfo::exists(half.temporary));
    QVERIFY(!QFileInfo::exists(half.target));
    QCOMPARE(page->getHistoryValue("FilePath").count(whole.target), 1);
    QVERIFY(page->getHistoryValue("Title").contains("Whole song"));
    QVERIFY(page->getHistoryValue("Artist").contains("Artist"));
    QCOMPARE(host.historyTab()->itmeCount(), 1);
    QHistoryManager stored;
    QVERIFY(stored.ReadHistory(historyFile, false));
    int wholeRecords = 0;
    int recordedRecords = 0;
    for (int i = 0; i < stored.GetItemCount(); ++i) {
        const QString path = stored.GetItemAt(i)->Value("FilePath").Value();
        wholeRecords += path == whole.target ? 1 : 0;
        recordedRecords += path == recorded.target ? 1 : 0;
    }
    QCOMPARE(wholeRecords, 1);
    QCOMPARE(recordedRecords, 1);
    // The entries go once the records are written.
    QTRY_VERIFY(!QFileInfo::exists(SaveJournal::journalPath()));
}

// The page is made while the history is still being read: it shows every record in file order,
// and the records whose files are gone are dropped with one write of History.xml.
void tst_QMainWidget::startDropsMissingFilesWithOneWrite()
{
    QTemporaryDir recordings;
    const QString historyFile = QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml";
    QList<QPair<QString, QString>> records;
    QStringList kept;
    for (int i = 0; i < 2000; ++i) {
        const QString title = QStringLiteral("Take %1").arg(i);
        const QString file = recordings.filePath(title + ".mp3");
        if (i % 10 != 3) {
            QFile made(file);
            QVERIFY(made.open(QIODevice::WriteOnly));
            kept << title;
        }
        records << qMakePair(file, title);
    }
    QVERIFY(writeHistory(records));

    QMainWidget host;
    QHistoryManager* store = host.historyStore();
    QSignalSpy writes(store, &QHistoryManager::emitHistoryWritten);
    QHistoryWidget* page = host.historyWgt();
    QVERIFY(store->isLoading());
    QTRY_COMPARE(store->GetItemCount(), kept.size());
    store->waitForWrites();
    QTRY_COMPARE(writes.count(), 1);
    QVERIFY(writes.first().first().toBool());

    QStringList shown;
    for (QTableView* view : page->findChildren<QTableView*>()) {
        for (int row = 0; view->model() && row < view->model()->rowCount(); ++row)
            shown << view->model()->index(row, 1).data().toString();
    }
    QCOMPARE(shown, kept);
    // Each record came with the table's search text, made where it was read.
    for (int i = 0; i < store->GetItemCount(); ++i)
        QCOMPARE(store->GetItemAt(i)->preparedSearchText(), QCaptureHistoryModel::searchText(store->GetItemAt(i)));
    QHistoryManager stored;
    stored.SetSaveAuto(false);
    QVERIFY(stored.ReadHistory(historyFile, false));
    QCOMPARE(stored.GetItemCount(), kept.size());
    QCOMPARE(stored.GetItemAt(kept.size() - 1)->Value("Title").toQString(), kept.last());
}

// The window closes while the history is still read, after a save was recorded meanwhile: the
// load ends during the store's destruction, and the page host, half destroyed, must not hear it
// and record a killed run's save then. That save stays in the journal for the next start.
void tst_QMainWidget::closeDuringLoadLeavesEarlierSavesToTheNextStart()
{
    QTemporaryDir out;
    SaveJournal::Entry earlier;
    earlier.target = out.filePath("Earlier.mp3");
    earlier.title = QStringLiteral("Earlier");
    earlier.category = QStringLiteral("Player");
    QVERIFY(SaveJournal::begin(earlier));
    QVERIFY(SaveJournal::commit(earlier.temporary, &earlier.target));
    const QString historyFile = QRNProjectPath::getAppDataPath(QString(), QString()) + "/History.xml";
    QList<QPair<QString, QString>> records;
    for (int i = 0; i < 3000; ++i)
        records << qMakePair(out.filePath(QStringLiteral("r%1.mp3").arg(i)), QStringLiteral("r%1").arg(i));
    QVERIFY(writeHistory(records));

    {
        QMainWidget host;
        QHistoryManager* store = host.historyStore();
        QVERIFY(store->isLoading());
        auto* during = new QHistoryChunk;
        during->SetValue("FilePath", QNodeValue(out.filePath("During.mp3")));
        during->SetValue("Title", QNodeValue(QStringLiteral("During")));
        QVERIFY(store->AddHistoryItem(during, false));
        QCOMPARE(host.historyTab()->itmeCount(), 1);
    }
    QHistoryManager stored;
    stored.SetSaveAuto(false);
    QVERIFY(stored.ReadHistory(historyFile, false));
    QCOMPARE(stored.GetItemCount(), 3001);
    QCOMPARE(stored.GetItemAt(3000)->Value("Title").toQString(), QString("During"));
    QVERIFY(QFileInfo::exists(SaveJournal::journalPath()));

    QMainWidget next;
    QTRY_VERIFY(!next.historyStore()->isLoading());
    QTRY_VERIFY(!QFileInfo::exists(SaveJournal::journalPath()));
    QCOMPARE(next.historyStore()->GetHistoryValues("FilePath").count(earlier.target), 1);
    QCOMPARE(next.historyStore()->GetItemCount(), 3002);
}

QTEST_MAIN(tst_QMainWidget)
#include "tst_QMainWidget.moc"
