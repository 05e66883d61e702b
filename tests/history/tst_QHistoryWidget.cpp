// The History page over a History.xml of real short recordings: start-up, layout, adding,
// search and category filters, playing with Next and Previous, the folder, removal with and
// without the recordings, clearing invalid files, and real playback through a private sound
// server or, without one, the null output.
#include "codec/MediaFixture.h"
#include "common/MessageBoxes.h"
#include "common/PrivateSoundServer.h"
#include "common/RowButtonTips.h"
#include "common/SoundMonitor.h"
#include "frame/FrameFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/xml/QXMLElement.h"
#include "history/HistoryInfo.h"
#include "history/QACHistorySortModel.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryPlayCtrlWgt.h"
#include "history/QHistoryWidget.h"
#include "media/player/QBasePlayWidget.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNSDComboBox.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

// Exposes the page's protected members, among them the store, the sort model, the player and the
// row buttons, so tests can call slots and read state; the inherited constructor lets a test hand
// the page a store of its own.
class Page : public QHistoryWidget
{
public:
    using QHistoryWidget::QHistoryWidget;
    using QHistoryWidget::m_actClearInvalid;
    using QHistoryWidget::m_actOpenFolder;
    using QHistoryWidget::m_actPlay;
    using QHistoryWidget::m_actRemove;
    using QHistoryWidget::m_actRemoveAll;
    using QHistoryWidget::m_btnOpen;
    using QHistoryWidget::m_btnPause;
    using QHistoryWidget::m_btnPlay;
    using QHistoryWidget::m_btnRemove;
    using QHistoryWidget::m_btnRemoveAll;
    using QHistoryWidget::m_cmbPrimary;
    using QHistoryWidget::m_cmbSecond;
    using QHistoryWidget::m_curChunk;
    using QHistoryWidget::m_editSearch;
    using QHistoryWidget::m_historyManager;
    using QHistoryWidget::m_lblEmpty;
    using QHistoryWidget::m_menu;
    using QHistoryWidget::m_player;
    using QHistoryWidget::m_playCtrl;
    using QHistoryWidget::m_sortModel;
    using QHistoryWidget::m_tableView;
    using QHistoryWidget::m_wgtEmpty;
    using QHistoryWidget::recordAtView;

    // The title of the record the page holds as current, or empty when it holds none; the tests
    // check emptiness to see that the page let go of a record.
    QString current() const { return m_curChunk ? m_curChunk->Value("Title").toQString() : QString(); }

    // Types the text and lets the page filter, as it does once the keystrokes have arrived.
    void search(const QString& text)
    {
        // The filter follows the text later, so the wait below lasts until the sort model has
        // taken it.
        m_editSearch->setText(text);
        QTRY_COMPARE(m_sortModel->searchText(), text);
    }

    // Column 1 of the sorted, filtered view holds the title; the list keeps the order in which
    // rows are shown.
    QStringList visibleTitles() const
    {
        QStringList titles;
        for (int row = 0; row < m_sortModel->rowCount(); ++row)
            titles << m_sortModel->index(row, 1).data().toString();
        return titles;
    }

    // Returns an invalid index when no shown row has that title, for example when a filter hides
    // it.
    QModelIndex rowOf(const QString& title) const
    {
        for (int row = 0; row < m_sortModel->rowCount(); ++row) {
            if (m_sortModel->index(row, 1).data().toString() == title)
                return m_sortModel->index(row, 1);
        }
        return {};
    }

    // Searches the store, not the view, so records hidden by a filter are found too; nullptr once
    // the title is gone.
    QHistoryChunk* record(const QString& title) const
    {
        for (int i = 0; i < m_historyManager->GetItemCount(); ++i) {
            if (m_historyManager->GetItemAt(i)->Value("Title").toQString() == title)
                return m_historyManager->GetItemAt(i);
        }
        return nullptr;
    }

    // Whether the row shows Pause (playing state) rather than Play.
    bool showsPause(const QString& title) const
    {
        // Dereferences the record unchecked, so the title must still be in the store.
        QChunkControl* controls = record(title)->getChunkControl();
        return controls->getControlAttribute(m_btnPlay)->bHide && !controls->getControlAttribute(m_btnPause)->bHide;
    }

    void select(const QStringList& titles)
    {
        // Cleared first so each call leaves exactly the listed rows selected; a title that is not
        // shown yields an invalid index and selects nothing.
        m_tableView->clearSelection();
        for (const QString& title : titles)
            m_tableView->selectionModel()->select(rowOf(title),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Reads item texts, so both "Unknown" entries of the artist list appear.
    QStringList values(QRNSDComboBox* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
};

// One History.xml record; empty artist, album, category or cover are left out of its element.
struct Rec
{
    QString title;
    QString artist;
    QString album;
    QString category;
    QString date; // "yyyy-MM-dd hh:mm", UTC
    QString file; // empty: a missing file
    QString cover;
};

// Answers the next removal question: ticks or clears its check box, then Remove or Cancel.
void answerNext(bool remove, bool deleteFiles, QString* seen = nullptr)
{
    // Registered before the call that asks, since the handler runs for the next message box to
    // appear: it keeps the question, sets the check box when there is one and clicks the button
    // whose text is Remove or Cancel.
    onNextMessageBox([=](QRNMessageBox* box) {
        if (seen)
            *seen = box->getMessage();
        if (box->checkBox())
            box->checkBox()->setChecked(deleteFiles);
        for (QRNBaseButton* button : box->buttonList()) {
            if (button->text() == (remove ? "Remove" : "Cancel"))
                button->click();
        }
    });
}

// Counts nodes with the external xmllint; -1 when it does not finish within 30 seconds or exits
// with an error, which then fails the comparison.
int xpathCount(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start("xmllint", {"--xpath", "count(" + expression + ")", file});
    if (!lint.waitForFinished(30000) || lint.exitCode() != 0)
        return -1;
    return lint.readAllStandardOutput().trimmed().toInt();
}

QString xpathText(const QString& file, const QString& expression)
{
    QProcess lint;
    // The exit code is not checked here: a failure returns whatever was printed, usually an empty
    // string.
    lint.start("xmllint", {"--xpath", "string(" + expression + ")", file});
    lint.waitForFinished(30000);
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_QHistoryWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startDropsRecordsWithoutFiles();
    void columnWidths_data();
    void columnWidths();
    void emptyHintAndAdding();
    void storedRecordIsWrittenAndShown();
    void valueLists_data();
    void valueLists();
    void filters_data();
    void filters();
    void searchFoldsCaseBeyondAscii_data();
    void searchFoldsCaseBeyondAscii();
    void searchTakesTheLatestKeystroke();
    void searchFollowsTheStore();
    void removalByTheStoreKeepsTheOtherRows();
    void searchDuringLoadFiltersRowsAsTheyCome();
    void retranslateKeepsChoiceAndWidth_data();
    void retranslateKeepsChoiceAndWidth();
    void nextAndPreviousWrap();
    void nextAndPreviousOverFilteredRows();
    void doubleClickPausesPlayingRow();
    void spaceTogglesPlayer();
    void rowButtonTips();
    void cellButtonsReachTheirActions();
    void playingMissingFileDropsRecord();
    void openFolderReveals();
    void menuEnablesBySelection();
    void removal_data();
    void removal();
    void removingPlayingRecordStopsPlayer();
    void filterLeavesAValueWithoutRecords_data();
    void filterLeavesAValueWithoutRecords();
    void followsRecordsReplacedAtTheEndOfALoad();
    void clearInvalidFiles();
    void nullOutputPlaysToEndAndNextFollows();
    void playsThroughSoundServer();

private:
    // The page's data folder, holding History.xml and the Cover folder; init wipes it before each
    // test.
    QString appData() const { return QRNProjectPath::getAppDataPath(QString(), QString()); }
    QString historyFile() const { return appData() + "/History.xml"; }
    QString coverFolder() const { return appData() + "/Cover"; }
    void writeHistory(const QList<Rec>& records);
    QList<Rec> fiveRecords();
    QString copyOf(const QString& source, const QString& name);

    MediaFixture m_files;
    QString m_tone;
    QString m_silence;
    QString m_openRecord;
    QProjectSetting* m_settings = nullptr;
    QRNProLanguageSetting* m_languages = nullptr;
    QByteArray m_noServer;
};

void tst_QHistoryWidget::initTestCase()
{
    FrameFixture::setUpProject();
    QVERIFY(m_files.isValid());
    // A 2-second tone and 1.5 seconds of stereo silence, made once and copied into the rec folder
    // by the tests that need them.
    m_tone = m_files.tone("tone.wav", 2.0);
    m_silence = m_files.make("silence.wav", {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "1.5"});
    QVERIFY(!m_tone.isEmpty() && !m_silence.isEmpty());
    // The project singleton is handed these settings and language objects, so tests change them
    // directly, as removal does with b_history_delete_file.
    m_settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
    m_languages = new QRNProLanguageSetting;
    QRNProjectSetting::projectInstance()->setProLangSetting(m_languages);

    // No session bus and a fake xdg-open that records what it is asked to open.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_files.path("no-bus").toUtf8());
    // The bus address names a socket never created; the script written below, placed first on
    // PATH, writes each argument it gets on its own line to opened.txt, so a test can read back
    // what the page asked to open.
    m_openRecord = m_files.path("opened.txt");
    QDir().mkpath(m_files.path("bin"));
    QFile opener(m_files.path("bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_openRecord.toUtf8() + "'\n");
    opener.close();
    // Owner execute permission lets the shell run the script.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", m_files.path("bin").toUtf8() + ":" + qgetenv("PATH"));
    // Players use the null output unless a test starts its own sound server.
    m_noServer = "unix:" + m_files.path("no-server-here").toUtf8();
}

void tst_QHistoryWidget::init()
{
    // Each test starts with the unreachable sound server, an empty data folder holding an empty
    // Cover folder, an empty rec folder, deleting recordings off and English.
    qputenv("PULSE_SERVER", m_noServer);
    QDir(appData()).removeRecursively();
    QDir().mkpath(coverFolder());
    QDir(m_files.path("rec")).removeRecursively();
    QDir().mkpath(m_files.path("rec"));
    m_settings->b_history_delete_file = false;
    m_languages->setCurrtLangType(RN_PRO::English);
}

void tst_QHistoryWidget::cleanup()
{
    // Puts the unreachable address back after a test that started its own server.
    qputenv("PULSE_SERVER", m_noServer);
}

QString tst_QHistoryWidget::copyOf(const QString& source, const QString& name)
{
    // The old copy is removed first, since QFile::copy does not overwrite; an empty result, when
    // the copy fails, is then written as a missing file.
    const QString target = m_files.path("rec/" + name);
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

void tst_QHistoryWidget::writeHistory(const QList<Rec>& records)
{
    QFile file(historyFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROOTITEM VERSION=\"1\">\n";
    for (const Rec& r : records) {
        // Microseconds since the epoch, the milliseconds times 1000.
        const qint64 created =
            QDateTime::fromString(r.date, "yyyy-MM-dd hh:mm").toUTC().toMSecsSinceEpoch() * 1000;
        // A record without a file points at rec/missing-<title>.wav, which no test creates.
        const QString file = r.file.isEmpty() ? m_files.path("rec/missing-" + r.title + ".wav") : r.file;
        // Paths and titles are HTML-escaped so quotes and ampersands keep each attribute well
        // formed.
        QString item = QString("  <HISTORY_ITEM FilePath=\"%1\" Duration=\"2000000\" CreateTime=\"%2\" Title=\"%3\"")
                           .arg(file.toHtmlEscaped())
                           .arg(created)
                           .arg(r.title.toHtmlEscaped());
        if (!r.artist.isEmpty())
            item += QString(" Artist=\"%1\"").arg(r.artist.toHtmlEscaped());
        if (!r.album.isEmpty())
            item += QString(" Album=\"%1\"").arg(r.album.toHtmlEscaped());
        if (!r.cover.isEmpty())
            item += QString(" CoverPath=\"%1\"").arg(r.cover.toHtmlEscaped());
        if (!r.category.isEmpty())
            item += QString(" Category=\"%1\"").arg(r.category.toHtmlEscaped());
        xml += item.toUtf8() + " />\n";
    }
    xml += "</ROOTITEM>\n";
    file.write(xml);
}

// Five recordings: the title of one, in other letter case, is inside another's artist; one
// artist is literally "Unknown"; the dates fall in two months.
QList<Rec> tst_QHistoryWidget::fiveRecords()
{
    // Copies of the tone as a.wav to e.wav; the store keeps the order Blue Sky, Rain, Night, Wind,
    // Storm.
    return {
        {"Blue Sky", "Ann", "Days", "Player", "2026-03-05 10:00", copyOf(m_tone, "a.wav"), {}},
        {"Rain", "SKYLINE", "", "Browser", "2026-04-10 11:30", copyOf(m_tone, "b.wav"), {}},
        {"Night", "", "Days", "Player", "2026-03-20 23:10", copyOf(m_tone, "c.wav"), {}},
        {"Wind", "Unknown", "Air", "Mixer", "2026-04-01 08:00", copyOf(m_tone, "d.wav"), {}},
        {"Storm", "Ann", "Air", "Player", "2026-04-11 09:15", copyOf(m_tone, "e.wav"), {}},
    };
}

void tst_QHistoryWidget::startDropsRecordsWithoutFiles()
{
    QList<Rec> records = fiveRecords();
    // Rain and Wind lose their files.
    records[1].file.clear();
    records[3].file.clear();
    writeHistory(records);
    Page page;
    QSignalSpy writes(page.m_historyManager, &QHistoryManager::emitHistoryWritten);
    // The files are looked for on a worker thread; the records go with one write.
    QTRY_COMPARE(page.visibleTitles(), QStringList({"Blue Sky", "Night", "Storm"}));
    // One write for both dropped records, and Night is then the second of the three elements left.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(xpathCount(historyFile(), "/ROOTITEM/HISTORY_ITEM"), 3);
    QCOMPARE(xpathText(historyFile(), "/ROOTITEM/HISTORY_ITEM[2]/@Title"), QString("Night"));
    // Nothing plays yet: the bar shows no record and its Play button waits for one.
    QVERIFY(page.current().isEmpty());
    QVERIFY(page.m_playCtrl->isEnabled());
}

void tst_QHistoryWidget::columnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("columns");
    // Each row of widths adds up to the page width: 46+402+112+110+100+120+110 = 1000 and
    // 46+684+4×140+110 = 1400; at 700 the title column shrinks to 118 and the fifth column to 84.
    QTest::newRow("1000") << 1000 << QList<int>{46, 402, 112, 110, 100, 120, 110};
    QTest::newRow("1400") << 1400 << QList<int>{46, 684, 140, 140, 140, 140, 110};
    QTest::newRow("narrow") << 700 << QList<int>{46, 118, 112, 110, 84, 120, 110};
}

void tst_QHistoryWidget::columnWidths()
{
    QFETCH(int, width);
    QFETCH(QList<int>, columns);
    Page page;
    page.resize(width, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QList<int> got;
    for (int column = 0; column < 7; ++column)
        got << page.m_tableView->columnWidth(column);
    QCOMPARE(got, columns);
    // The table runs from y 60 to 540: the 600-pixel page less 60 at the top for the filters and
    // 60 at the bottom for the play bar.
    QCOMPARE(page.m_tableView->geometry(), QRect(0, 60, width, 480));
    QCOMPARE(page.m_playCtrl->geometry(), QRect(0, 540, width, 60));
    QCOMPARE(page.m_cmbPrimary->pos(), QPoint(15, 30 - page.m_cmbPrimary->height() / 2));
    QCOMPARE(page.m_cmbSecond->x(), page.m_cmbPrimary->geometry().right() + 20);
    // The search field ends 64 pixels before the right edge.
    QCOMPARE(page.m_editSearch->geometry().right(), width - 64 - 1);
    // The separator line above the table.
    QCOMPARE(page.grab().toImage().pixelColor(width / 2, 57), QColor(48, 48, 48));
}

void tst_QHistoryWidget::emptyHintAndAdding()
{
    Page page;
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // With no records the empty hint shows centred over the table, its label 10 pixels below it.
    QVERIFY(page.m_wgtEmpty->isVisible() && page.m_lblEmpty->isVisible());
    QCOMPARE(page.m_lblEmpty->text(), QString("It's empty here."));
    const QRect table = page.m_tableView->rect();
    QCOMPARE(page.m_wgtEmpty->geometry().center().x(), table.center().x());
    // The vertical centres may differ by one pixel where a height is odd.
    QVERIFY(qAbs(page.m_wgtEmpty->geometry().center().y() - table.center().y()) <= 1);
    QCOMPARE(page.m_lblEmpty->y(), page.m_wgtEmpty->geometry().bottom() + 10);

    // Next and Previous of the play bar wait for a record.
    const auto enabledButtons = [&page] {
        int n = 0;
        for (QRNBaseButton* button : page.m_playCtrl->findChildren<QRNBaseButton*>())
            n += button->isEnabled() ? 1 : 0;
        return n;
    };
    // Counted before any record exists, so after the add the difference shows how many buttons
    // woke up.
    const int idle = enabledButtons();

    QSignalSpy added(page.m_historyManager, &QHistoryManager::emitHistoryInCrease);
    auto* info = new Sonavex::HistoryInfo;
    info->filePath = copyOf(m_tone, "new.wav");
    info->title = "New";
    page.m_historyManager->addHistoryInfo(info);
    // A null record is ignored: no signal, no row.
    page.m_historyManager->addHistoryInfo(nullptr);
    QCOMPARE(added.count(), 1);
    QVERIFY(page.m_wgtEmpty->isHidden() && page.m_lblEmpty->isHidden());
    QCOMPARE(page.visibleTitles(), QStringList{"New"});
    // Two more buttons, Next and Previous, once a record exists.
    QCOMPARE(enabledButtons(), idle + 2);
}

void tst_QHistoryWidget::storedRecordIsWrittenAndShown()
{
    writeHistory(fiveRecords());
    Page page;
    auto* info = new Sonavex::HistoryInfo;
    info->filePath = copyOf(m_tone, "saved.wav");
    info->title = "Saved";
    info->coverPath = coverFolder() + "/saved.png";
    info->artist = "Ann";
    info->album = "Live";
    info->category = "Player";
    info->data = "/icons/player.png";
    info->duration = 2000000;
    info->createTime = 1767225600000000ull;
    // Each field set here, and the numeric ones left at 0, must come back as an attribute of the
    // sixth element, after the five written before.
    page.m_historyManager->addHistoryInfo(info);
    QCOMPARE(page.visibleTitles().last(), QString("Saved"));

    const QString last = "/ROOTITEM/HISTORY_ITEM[6]/@";
    const QList<QPair<QString, QString>> expected{
        {"FilePath", m_files.path("rec/saved.wav")}, {"Title", "Saved"},
        {"CoverPath", coverFolder() + "/saved.png"}, {"Duration", "2000000"},
        {"CreateTime", "1767225600000000"}, {"Category", "Player"}, {"Data", "/icons/player.png"},
        {"Artist", "Ann"}, {"Album", "Live"}, {"FileSize", "0"}, {"PlayPosition", "0"}, {"Width", "0"},
        {"Height", "0"}, {"BitRate", "0"}, {"SampleRate", "0"}, {"Channels", "0"}};
    for (const auto& value : expected)
        QCOMPARE(xpathText(historyFile(), last + value.first), value.second);
    // The value list is not rebuilt by an add.
    page.m_cmbPrimary->setCurrentIndex(3);
    QVERIFY(page.values(page.m_cmbSecond).contains("Live"));

    // An export thread hands its record over through a queued call.
    QHistoryManager* store = page.m_historyManager;
    QSignalSpy added(store, &QHistoryManager::emitHistoryInCrease);
    const QString queuedFile = copyOf(m_tone, "queued.wav");
    // A plain std::thread acts as the export worker; the queued call runs addHistoryInfo on the
    // store's thread once the event loop turns, which added.wait provides.
    std::thread exporter([store, queuedFile] {
        auto* queued = new Sonavex::HistoryInfo;
        queued->filePath = queuedFile;
        queued->title = "Queued";
        QMetaObject::invokeMethod(store, "addHistoryInfo", Qt::QueuedConnection,
                                  Q_ARG(Sonavex::HistoryInfo*, queued));
    });
    exporter.join();
    QVERIFY(added.wait(10000));
    QCOMPARE(page.visibleTitles().last(), QString("Queued"));
}

void tst_QHistoryWidget::valueLists_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("visible");
    // Category 0 shows every record and hides the value list, which then has no current entry.
    QTest::newRow("all") << 0 << QStringList() << false;
    QTest::newRow("app") << 1 << QStringList{"All App", "Player", "Browser", "Mixer"} << true;
    // "Unknown" comes twice: once for Wind's artist, literally "Unknown", and once for Night,
    // which has no artist; "All Aritist" is the text the page shows.
    QTest::newRow("artist") << 2 << QStringList{"All Aritist", "Ann", "SKYLINE", "Unknown", "Unknown"} << true;
    QTest::newRow("album") << 3 << QStringList{"All Album", "Days", "Air", "Unknown"} << true;
}

void tst_QHistoryWidget::valueLists()
{
    QFETCH(int, category);
    QFETCH(QStringList, values);
    QFETCH(bool, visible);
    writeHistory(fiveRecords());
    Page page;
    // Choosing 1 first makes the "all" row a real change back to 0, so the hidden list follows
    // from that change and not from the starting state.
    page.m_cmbPrimary->setCurrentIndex(1);
    page.m_cmbPrimary->setCurrentIndex(category);
    QCOMPARE(page.m_cmbSecond->isVisibleTo(&page), visible);
    if (visible)
        QCOMPARE(page.values(page.m_cmbSecond), values);
    QCOMPARE(page.m_cmbSecond->currentIndex(), visible ? 0 : -1);
    // Applications show an icon: their own, else the default one.
    QCOMPARE(page.m_cmbSecond->drawTextMargins().left(), category == 1 ? 36 : 8);
}

void tst_QHistoryWidget::filters_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("titles");
    const QStringList all{"Blue Sky", "Rain", "Night", "Wind", "Storm"};
    QTest::newRow("nothing") << 0 << -1 << "" << all;
    // "sky" matches the title Blue Sky and Rain's artist SKYLINE.
    QTest::newRow("search in title and artist, any case") << 0 << -1 << "sky" << QStringList{"Blue Sky", "Rain"};
    // Matches the dates of Blue Sky and Night, the two in March.
    QTest::newRow("search a month of the date column") << 0 << -1 << "2026-03" << QStringList{"Blue Sky", "Night"};
    // Every record lasts 2000000, shown as 00:00:02, so all five match.
    QTest::newRow("search the duration text") << 0 << -1 << "00:00:02" << all;
    QTest::newRow("search nothing found") << 0 << -1 << "zzz" << QStringList();
    QTest::newRow("all apps") << 1 << 0 << "" << all;
    QTest::newRow("one app") << 1 << 1 << "" << QStringList{"Blue Sky", "Night", "Storm"};
    QTest::newRow("one app and search") << 1 << 1 << "night" << QStringList{"Night"};
    QTest::newRow("one artist") << 2 << 1 << "" << QStringList{"Blue Sky", "Storm"};
    // Index 4 is the "Unknown" entry for a missing artist, which only Night has.
    QTest::newRow("unknown artist") << 2 << 4 << "" << QStringList{"Night"};
    // Index 3 is Wind's literal "Unknown", and it shows the same single record, Night.
    QTest::newRow("artist literally Unknown acts as Unknown") << 2 << 3 << "" << QStringList{"Night"};
    QTest::newRow("unknown artist and search") << 2 << 4 << "blue" << QStringList();
    // Index 3 of the album list is "Unknown": Rain is the only record without an album.
    QTest::newRow("unknown album") << 3 << 3 << "" << QStringList{"Rain"};
    QTest::newRow("one album") << 3 << 2 << "" << QStringList{"Wind", "Storm"};
}

void tst_QHistoryWidget::filters()
{
    QFETCH(int, category);
    QFETCH(int, value);
    QFETCH(QString, search);
    QFETCH(QStringList, titles);
    writeHistory(fiveRecords());
    Page page;
    page.m_cmbPrimary->setCurrentIndex(category);
    if (value >= 0)
        page.m_cmbSecond->setCurrentIndex(value);
    // Searched after the category, so the search narrows the filtered rows.
    page.search(search);
    QCOMPARE(page.visibleTitles(), titles);
    // Back to everything.
    page.search(QString());
    page.m_cmbPrimary->setCurrentIndex(0);
    // Clearing search and category brings all five records back.
    QCOMPARE(page.visibleTitles().size(), 5);
}

void tst_QHistoryWidget::searchFoldsCaseBeyondAscii_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("titles");
    // The capital Ü search finds the lower-case title.
    QTest::newRow("upper-case umlauts find lower-case ones") << "ÜBER" << QStringList{"über alles"};
    // Matches Straße through its artist ÖZTÜRK.
    QTest::newRow("lower-case umlauts find upper-case ones") << "öztürk" << QStringList{"Straße"};
    // Mixed with capitals, ß must still match the title.
    QTest::newRow("sharp s among upper case") << "STRAßE" << QStringList{"Straße"};
    // Ü is in the title über alles and in the artists ÖZTÜRK and Jürgen.
    QTest::newRow("one umlaut in three columns") << "Ü" << QStringList{"über alles", "Straße", "Blue"};
    // "jur" does not match Jürgen: ü is not u.
    QTest::newRow("an umlaut is not its base letter") << "jur" << QStringList();
}

void tst_QHistoryWidget::searchFoldsCaseBeyondAscii()
{
    QFETCH(QString, search);
    QFETCH(QStringList, titles);
    writeHistory({
        {"über alles", "Ann", "Days", "Player", "2026-03-05 10:00", copyOf(m_tone, "a.wav"), {}},
        {"Straße", "ÖZTÜRK", "", "Browser", "2026-04-10 11:30", copyOf(m_tone, "b.wav"), {}},
        {"Blue", "Jürgen", "Days", "Player", "2026-03-20 23:10", copyOf(m_tone, "c.wav"), {}},
    });
    Page page;
    page.search(search);
    QCOMPARE(page.visibleTitles(), titles);
}

// Keystrokes that arrive together are filtered once, with the text of the last one; a text that
// ends as the one shown filters nothing.
void tst_QHistoryWidget::searchTakesTheLatestKeystroke()
{
    writeHistory(fiveRecords());
    Page page;
    QSignalSpy filtered(page.m_sortModel, &QAbstractItemModel::layoutChanged);
    // Four texts set back to back without a pause, the way fast typing arrives.
    for (const QString& text : {"s", "st", "sto", "storm"})
        page.m_editSearch->setText(text);
    // Right after the keystrokes nothing is filtered yet.
    QCOMPARE(page.visibleTitles().size(), 5);
    QTRY_COMPARE(page.visibleTitles(), QStringList{"Storm"});
    // One layoutChanged for all four keystrokes.
    QCOMPARE(filtered.count(), 1);

    page.m_editSearch->setText("storms");
    page.m_editSearch->setText("storm");
    // "storms" then "storm" leaves the text that is already shown, so after the pause no second
    // filtering has happened.
    QTest::qWait(50);
    QCOMPARE(filtered.count(), 1);
    QCOMPARE(page.visibleTitles(), QStringList{"Storm"});
}

// Records the store gains or loses while a search is shown are matched by their own text.
void tst_QHistoryWidget::searchFollowsTheStore()
{
    writeHistory(fiveRecords());
    Page page;
    page.search("storm");
    QCOMPARE(page.visibleTitles(), QStringList{"Storm"});

    auto* info = new Sonavex::HistoryInfo;
    info->filePath = copyOf(m_tone, "f.wav");
    info->title = "Stormy";
    // Stormy joins the shown rows because its own text matches.
    page.m_historyManager->addHistoryInfo(info);
    QCOMPARE(page.visibleTitles(), (QStringList{"Storm", "Stormy"}));

    // The rows after a removed one move up: each is matched by its record's text, not its row's.
    QVERIFY(page.m_historyManager->DeleteHistoryItem(page.record("Blue Sky"), true));
    QCOMPARE(page.visibleTitles(), (QStringList{"Storm", "Stormy"}));
    page.search("night");
    QCOMPARE(page.visibleTitles(), QStringList{"Night"});
    // With Blue Sky gone, Storm is the only record left for "ann".
    page.search("ann");
    QCOMPARE(page.visibleTitles(), QStringList{"Storm"});
}

// A record that the store loses alone leaves the table's other rows as they were: still selected,
// matched by the search, and the player lets go of it when it was the one playing.
void tst_QHistoryWidget::removalByTheStoreKeepsTheOtherRows()
{
    writeHistory(fiveRecords());
    Page page;
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // "a" matches each of the five records.
    page.search("a");
    QCOMPARE(page.visibleTitles(), (QStringList{"Blue Sky", "Rain", "Night", "Wind", "Storm"}));
    page.select({"Night", "Storm"});
    // Rain lies above both selected rows, so each of them moves up one.
    QVERIFY(page.m_historyManager->DeleteHistoryItem(page.record("Rain"), true));
    QCOMPARE(page.visibleTitles(), (QStringList{"Blue Sky", "Night", "Wind", "Storm"}));
    // Each selected row shows its own record: the rows moved with their records.
    QStringList selected;
    for (const QModelIndex& row : page.m_tableView->selectionModel()->selectedRows(1)) {
        selected << row.data().toString();
        // recordAtView turns a view index into its record; it must agree with the title the row
        // shows.
        QCOMPARE(page.recordAtView(row), page.record(row.data().toString()));
    }
    selected.sort();
    QCOMPARE(selected, (QStringList{"Night", "Storm"}));
    page.search("wind");
    QCOMPARE(page.visibleTitles(), QStringList{"Wind"});

    page.playChunk(page.record("Wind"));
    QTRY_VERIFY(page.m_player->isPlaying());
    // After Rain went the store holds Blue Sky, Night, Wind, Storm, so index 2 is Wind, the record
    // playing.
    QVERIFY(page.m_historyManager->DeleteHistoryItemAt(2));
    QVERIFY(page.current().isEmpty());
    QVERIFY(!page.m_player->isPlaying());
    QVERIFY(page.visibleTitles().isEmpty());
    page.search("");
    QCOMPARE(page.visibleTitles(), (QStringList{"Blue Sky", "Night", "Storm"}));
    // Painting after the removal must touch no record that went.
    page.grab();
}

// A search typed while History.xml is still coming shows the matching rows already there at once
// and takes the later ones as they come; the records whose files are gone then leave without the
// table being filtered again whole, and the rows shown are exactly the matches.
void tst_QHistoryWidget::searchDuringLoadFiltersRowsAsTheyCome()
{
    // All 3000 records share one file; those at 120, 1120 and 2120 point at files that do not
    // exist.
    const QString file = copyOf(m_tone, "shared.wav");
    QList<Rec> records;
    for (int i = 0; i < 3000; ++i)
        records << Rec{QString("Song %1").arg(i), QString("Band %1").arg(i % 7), {}, "Player", "2026-03-05 10:00",
                       i % 1000 == 120 ? QString() : file, {}};
    writeHistory(records);
    QHistoryManager store;
    // The store gets the model's search-text preparation before loading starts.
    store.setRecordPreparation(&QCaptureHistoryModel::prepareSearchText);
    // Loading starts before the page exists, so the page joins a load in progress.
    store.LoadHistory(historyFile());
    Page page(&store);
    const auto matching = [&store] {
        QStringList titles;
        for (int i = 0; i < store.GetItemCount(); ++i) {
            const QString title = store.GetItemAt(i)->Value("Title").toQString();
            if (title.contains("song 12", Qt::CaseInsensitive))
                titles << title;
        }
        return titles;
    };
    QSignalSpy resets(page.m_sortModel, &QAbstractItemModel::modelReset);
    QSignalSpy loaded(&store, &QHistoryManager::emitHistoryLoaded);
    int typedAt = 0;
    // Deleting this context object inside the handler disconnects it, so the lambda runs for the
    // first batch only.
    auto* once = new QObject(&page);
    connect(&store, &QHistoryManager::emitHistoryInserted, once, [&, once] {
        delete once;
        QVERIFY(store.isLoading());
        typedAt = store.GetItemCount();
        page.m_sortModel->setSearchText("SONG 12");
        QCOMPARE(page.m_sortModel->searchText(), QString("SONG 12"));
        QCOMPARE(page.visibleTitles(), matching());
    });
    // Either wait sees the signal, or it came already while events were processed earlier.
    QVERIFY(loaded.wait(60000) || loaded.count() == 1);
    QVERIFY(typedAt > 0);
    // "Song 12", "Song 121" to "Song 129" and "Song 1200" to "Song 1299"; "Song 120" is gone.
    QTRY_COMPARE(store.GetItemCount(), 2997);
    QCOMPARE(page.visibleTitles(), matching());
    // One, nine and a hundred titles make 110.
    QCOMPARE(page.visibleTitles().size(), 110);
    // No model reset: rows came and went by insertions and removals alone.
    QCOMPARE(resets.count(), 0);
}

void tst_QHistoryWidget::retranslateKeepsChoiceAndWidth_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("width");
    // Combo widths per language: 150 for English and German, 162 for French and Spanish.
    QTest::newRow("English") << int(RN_PRO::English) << 150;
    QTest::newRow("French") << int(RN_PRO::French) << 162;
    QTest::newRow("Spanish") << int(RN_PRO::Spanish) << 162;
    QTest::newRow("German") << int(RN_PRO::German) << 150;
}

void tst_QHistoryWidget::retranslateKeepsChoiceAndWidth()
{
    QFETCH(int, language);
    QFETCH(int, width);
    writeHistory(fiveRecords());
    Page page;
    // Artist category, entry 2 being SKYLINE, whose only record is Rain.
    page.m_cmbPrimary->setCurrentIndex(2);
    page.m_cmbSecond->setCurrentIndex(2);
    m_languages->setCurrtLangType(RN_PRO::LanguageType(language));
    page.retranslateUi();
    QCOMPARE(page.m_cmbPrimary->width(), width);
    QCOMPARE(page.m_cmbSecond->width(), width);
    QCOMPARE(page.m_cmbPrimary->currentIndex(), 2);
    QCOMPARE(page.m_cmbSecond->currentIndex(), 2);
    // The filter still holds after the retranslation.
    QCOMPARE(page.visibleTitles(), QStringList{"Rain"});
    QCOMPARE(page.m_editSearch->placeholderText(), QString("Search"));
}

void tst_QHistoryWidget::nextAndPreviousWrap()
{
    writeHistory(fiveRecords());
    Page page;
    page.playChunk(page.record("Storm"));
    QCOMPARE(page.current(), QString("Storm"));
    QVERIFY(page.showsPause("Storm"));
    QVERIFY(page.m_playCtrl->isEnabled());
    // Next from Storm, the last row, wraps round to the first.
    page.OnBtnNext();
    QCOMPARE(page.current(), QString("Blue Sky"));
    QVERIFY(page.showsPause("Blue Sky") && !page.showsPause("Storm"));
    // Previous from Blue Sky wraps back to Storm.
    page.onBtnPrevious();
    QCOMPARE(page.current(), QString("Storm"));
    page.onBtnPrevious();
    QCOMPARE(page.current(), QString("Wind"));
    QVERIFY(page.m_player->isPlaying());
}

void tst_QHistoryWidget::nextAndPreviousOverFilteredRows()
{
    writeHistory(fiveRecords());
    Page page;
    page.m_cmbPrimary->setCurrentIndex(1);
    page.m_cmbSecond->setCurrentIndex(1); // Player: Blue Sky, Night, Storm
    page.playChunk(page.record("Night"));
    // Next moves among the shown Player rows only: Night to Storm, then round to Blue Sky.
    page.OnBtnNext();
    QCOMPARE(page.current(), QString("Storm"));
    page.OnBtnNext();
    QCOMPARE(page.current(), QString("Blue Sky"));

    // A single visible row replays itself.
    page.search("blue");
    // With one row shown, Previous plays that row again.
    page.onBtnPrevious();
    QCOMPARE(page.current(), QString("Blue Sky"));
    QVERIFY(page.showsPause("Blue Sky"));

    // The playing record filtered out of view: only its buttons go idle.
    page.search("storm");
    // Blue Sky is now hidden: Next keeps it current but its row stops showing Pause.
    page.OnBtnNext();
    QCOMPARE(page.current(), QString("Blue Sky"));
    QVERIFY(!page.showsPause("Blue Sky"));

    // Nothing playing: nothing happens.
    page.stopPlayer();
    // After stopPlayer there is no current record and the bar is disabled, so Next has nothing to
    // start from.
    page.OnBtnNext();
    QVERIFY(page.current().isEmpty());
    QVERIFY(!page.m_playCtrl->isEnabled());
}

void tst_QHistoryWidget::doubleClickPausesPlayingRow()
{
    writeHistory(fiveRecords());
    Page page;
    // On a row that is not current a double-click starts it; on the playing current row it pauses;
    // on the paused current row it resumes.
    page.OnDoubleClickTable(page.rowOf("Rain"));
    QCOMPARE(page.current(), QString("Rain"));
    QTRY_VERIFY(page.m_player->isPlaying());
    page.OnDoubleClickTable(page.rowOf("Rain"));
    QVERIFY(!page.m_player->isPlaying());
    QVERIFY(!page.showsPause("Rain"));
    QCOMPARE(page.current(), QString("Rain"));
    page.OnDoubleClickTable(page.rowOf("Rain"));
    QTRY_VERIFY(page.m_player->isPlaying());
    QVERIFY(page.showsPause("Rain"));
    page.OnDoubleClickTable(page.rowOf("Wind"));
    QCOMPARE(page.current(), QString("Wind"));
    QVERIFY(!page.showsPause("Rain"));
}

void tst_QHistoryWidget::spaceTogglesPlayer()
{
    writeHistory(fiveRecords());
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.playChunk(page.record("Rain"));
    QTRY_VERIFY(page.m_player->isPlaying());
    QTest::keyClick(&page, Qt::Key_Space);
    QVERIFY(!page.m_player->isPlaying());
    QTest::keyClick(&page, Qt::Key_Space);
    QVERIFY(page.m_player->isPlaying());

    // The capture list starting to play pauses the page's player.
    page.onPausePlayer();
    // After onPausePlayer the record stays current but its row shows Play.
    QVERIFY(!page.m_player->isPlaying());
    QVERIFY(!page.showsPause("Rain"));
}

// Each row button names what it does where the mouse meets it, also after a rest; the button
// beside the search field says that it removes all records.
void tst_QHistoryWidget::rowButtonTips()
{
    writeHistory(fiveRecords());
    Page page;
    // retranslateUi sets the tooltips the sweep reads.
    page.retranslateUi(); // as the page host does
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QRNTableView* view = page.m_tableView;
    const int row = page.rowOf("Night").row();
    const QStringList buttons{"Play", "Remove", "Open"};
    QStringList met;
    QVector<RowButtonTips::Tip> onButtons;
    // The sweep returns the tooltips met along the row with the points where they showed; tips
    // other than the three buttons are ignored.
    for (const RowButtonTips::Tip& tip : RowButtonTips::sweep(view, row)) {
        if (buttons.contains(tip.text)) {
            met << tip.text;
            onButtons << tip;
        }
    }
    met.sort();
    QStringList expected = buttons;
    expected.sort();
    QCOMPARE(met, expected);
    // A point in column 3, away from the buttons, to rest on before coming back to each.
    const QPoint away = view->visualRect(page.m_sortModel->index(row, 3)).center();
    for (const RowButtonTips::Tip& tip : onButtons)
        QCOMPARE(RowButtonTips::tipAfterRest(view, away, tip.at), tip.text);
    QCOMPARE(page.m_btnRemoveAll->toolTip(), QString("Remove All"));
}

void tst_QHistoryWidget::cellButtonsReachTheirActions()
{
    writeHistory(fiveRecords());
    Page page;
    QCOMPARE(page.m_btnRemove->toolTip(), QString("Remove"));
    QCOMPARE(page.m_btnOpen->toolTip(), QString("Open"));
    // Emitted directly as the table's delegate would, with the view index of the row.
    emit page.m_btnPlay->emitClickIndex(page.rowOf("Night"));
    QCOMPARE(page.current(), QString("Night"));
    QTRY_VERIFY(page.m_player->isPlaying());
    emit page.m_btnPause->emitClickIndex(page.rowOf("Night"));
    QVERIFY(!page.m_player->isPlaying());
    QVERIFY(!page.showsPause("Night"));

    QFile::remove(m_openRecord);
    emit page.m_btnOpen->emitClickIndex(page.rowOf("Rain"));
    const auto opened = [this] {
        QFile record(m_openRecord);
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    };
    // The fake xdg-open got the folder holding b.wav, not the file.
    QTRY_COMPARE(opened(), m_files.path("rec") + "\n");

    // Each removal asks first; this answer removes and keeps the files.
    answerNext(true, false);
    emit page.m_btnRemove->emitClickIndex(page.rowOf("Rain"));
    QVERIFY(!page.visibleTitles().contains("Rain"));
    answerNext(true, false);
    page.m_btnRemoveAll->click();
    QVERIFY(page.visibleTitles().isEmpty());
}

void tst_QHistoryWidget::playingMissingFileDropsRecord()
{
    writeHistory(fiveRecords());
    Page page;
    // Rain is current; its b.wav goes, and Night's c.wav too.
    page.playChunk(page.record("Rain"));
    QVERIFY(QFile::remove(m_files.path("rec/c.wav")));
    QFile::remove(m_files.path("rec/b.wav"));
    // The current record's own file went: playback stops before the record goes.
    page.OnBtnPlay(page.rowOf("Rain"));
    // Trying to play Rain finds its file gone: the page releases it and disables the bar.
    QVERIFY(page.current().isEmpty());
    QVERIFY(!page.m_player->isPlaying());
    QVERIFY(!page.m_playCtrl->isEnabled());
    // Playing Night finds c.wav gone and drops the record; Rain has left as well.
    page.OnBtnPlay(page.rowOf("Night"));
    QCOMPARE(page.visibleTitles(), QStringList({"Blue Sky", "Wind", "Storm"}));
    // History.xml already holds only the three records left.
    QCOMPARE(xpathCount(historyFile(), "/ROOTITEM/HISTORY_ITEM"), 3);
}

void tst_QHistoryWidget::openFolderReveals()
{
    writeHistory(fiveRecords());
    Page page;
    QFile::remove(m_openRecord);
    // Asks to open the folder holding d.wav.
    page.OnBtnOpenLocation(page.rowOf("Wind"));
    const auto opened = [this] {
        QFile record(m_openRecord);
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    };
    QTRY_COMPARE(opened(), m_files.path("rec") + "\n");
}

void tst_QHistoryWidget::menuEnablesBySelection()
{
    writeHistory(fiveRecords());
    Page page;
    // With nothing selected the row actions are off, while Remove All and Clear Invalid are on
    // with records present.
    page.OnListMenu(QPoint());
    QVERIFY(!page.m_actPlay->isEnabled() && !page.m_actRemove->isEnabled() && !page.m_actOpenFolder->isEnabled());
    QVERIFY(page.m_actRemoveAll->isEnabled() && page.m_actClearInvalid->isEnabled());
    // Closed by hand, since no action is picked from it here.
    page.m_menu->hide();
    page.select({"Night"});
    page.OnListMenu(QPoint());
    QVERIFY(page.m_actPlay->isEnabled() && page.m_actRemove->isEnabled() && page.m_actOpenFolder->isEnabled());
    page.m_menu->hide();
    // Play acts on the selected row.
    page.m_actPlay->trigger();
    QCOMPARE(page.current(), QString("Night"));
}

void tst_QHistoryWidget::removal_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("deleteFiles");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("removed"); // titles whose records are gone
    QTest::newRow("selected, keep files") << "selected" << true << false << QStringList{"Rain", "Wind", "Storm"}
                                          << QStringList{"Blue Sky", "Night"};
    QTest::newRow("selected, delete files") << "selected" << true << true << QStringList{"Rain", "Wind", "Storm"}
                                            << QStringList{"Blue Sky", "Night"};
    // Cancelling keeps every record, whatever the check box was set to.
    QTest::newRow("selected, cancelled") << "selected" << false << true
                                         << QStringList{"Blue Sky", "Rain", "Night", "Wind", "Storm"}
                                         << QStringList();
    QTest::newRow("one, keep files") << "one" << true << false << QStringList{"Blue Sky", "Rain", "Wind", "Storm"}
                                     << QStringList{"Night"};
    QTest::newRow("one, delete files") << "one" << true << true << QStringList{"Blue Sky", "Rain", "Wind", "Storm"}
                                       << QStringList{"Night"};
    QTest::newRow("all, keep files") << "all" << true << false << QStringList()
                                     << QStringList{"Blue Sky", "Rain", "Night", "Wind", "Storm"};
    QTest::newRow("all, delete files") << "all" << true << true << QStringList()
                                       << QStringList{"Blue Sky", "Rain", "Night", "Wind", "Storm"};
    QTest::newRow("all, cancelled") << "all" << false << false
                                    << QStringList{"Blue Sky", "Rain", "Night", "Wind", "Storm"} << QStringList();
}

// Covers of the program (in the Cover folder) go with their records; a cover path that points
// elsewhere is left alone; recordings go only with the check box ticked, whose state is kept.
void tst_QHistoryWidget::removal()
{
    QFETCH(QString, how);
    QFETCH(bool, confirm);
    QFETCH(bool, deleteFiles);
    QFETCH(QStringList, left);
    QFETCH(QStringList, removed);
    QList<Rec> records = fiveRecords();
    const QString outside = m_files.path("rec/outside.png");
    // An empty file outside the Cover folder.
    QFile(outside).open(QIODevice::WriteOnly);
    QStringList covers;
    for (Rec& record : records) {
        record.cover = coverFolder() + "/" + record.title + ".png";
        // Each record gets an empty cover file in the Cover folder.
        QFile(record.cover).open(QIODevice::WriteOnly);
        covers << record.cover;
    }
    records[2].cover = outside; // Night's cover lies outside the Cover folder
    writeHistory(records);
    // The setting starts opposite to the answer, so the check below shows that a confirmed answer
    // was saved and a cancelled one was not.
    m_settings->b_history_delete_file = !deleteFiles;

    Page page;
    QString question;
    // Registered before the branch that asks.
    answerNext(confirm, deleteFiles, &question);
    if (how == "selected") {
        page.select({"Blue Sky", "Night"});
        page.OnActDelete();
        QCOMPARE(question, QString("Are you sure to remove the selected item(s)?"));
    } else if (how == "one") {
        page.OnBtnDelete(page.rowOf("Night"));
        QCOMPARE(question, QString("Are you sure to remove the selected item(s)?"));
    } else {
        page.OnActDeleteAll();
        QCOMPARE(question, QString("Are you sure to remove all the item(s)?"));
    }

    QCOMPARE(page.visibleTitles(), left);
    QCOMPARE(m_settings->b_history_delete_file, confirm ? deleteFiles : !deleteFiles);
    QVERIFY(QFile::exists(outside));
    for (int i = 0; i < records.size(); ++i) {
        const bool gone = removed.contains(records[i].title);
        // A recording goes only when its record went and the box was ticked.
        QCOMPARE(QFile::exists(records[i].file), !(gone && deleteFiles));
        // Night's cover lies outside the folder and is checked for every row above.
        if (i != 2)
            QCOMPARE(QFile::exists(covers[i]), !gone);
    }
    // The empty hint comes back only when no row is left.
    QCOMPARE(page.m_wgtEmpty->isHidden(), !left.isEmpty());
    // Every removal is saved at once: after a crash no record points at a deleted file.
    QCOMPARE(xpathCount(historyFile(), "/ROOTITEM/HISTORY_ITEM"), left.size());
}

void tst_QHistoryWidget::removingPlayingRecordStopsPlayer()
{
    writeHistory(fiveRecords());
    Page page;
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.playChunk(page.record("Night"));
    QTRY_VERIFY(page.m_player->isPlaying());
    answerNext(true, false);
    // Night is current and playing; removing it clears both.
    page.OnBtnDelete(page.rowOf("Night"));
    QVERIFY(page.current().isEmpty());
    QVERIFY(!page.m_player->isPlaying());
    QVERIFY(!page.m_playCtrl->isEnabled());
    // Next, Previous, pause and paint after the removal touch no removed record.
    page.OnBtnNext();
    // These run with no current record after the removal.
    page.onBtnPrevious();
    page.onBtnPause();
    page.onPausePlayer();
    page.grab();
    QCOMPARE(page.visibleTitles().size(), 4);

    // Wind plays, then Wind and Storm go together, then Rain plays and everything goes; each time
    // the page drops its current record.
    page.playChunk(page.record("Wind"));
    page.select({"Wind", "Storm"});
    answerNext(true, false);
    page.OnActDelete();
    QVERIFY(page.current().isEmpty());
    page.playChunk(page.record("Rain"));
    answerNext(true, false);
    page.OnActDeleteAll();
    QVERIFY(page.current().isEmpty());
    QVERIFY(!page.m_player->isPlaying());
    page.grab();
}

void tst_QHistoryWidget::filterLeavesAValueWithoutRecords_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QString>("entry"); // the value list's entry afterwards
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("values"); // the value list afterwards
    // Rain is SKYLINE's only record: once it goes the list drops SKYLINE and the choice falls back
    // to "All Aritist".
    QTest::newRow("last of an artist, removed alone")
        << 2 << "SKYLINE" << "one" << QStringList{"Rain"} << "All Aritist"
        << QStringList{"Blue Sky", "Night", "Wind", "Storm"}
        << QStringList{"All Aritist", "Ann", "Unknown", "Unknown"};
    QTest::newRow("last of an album, removed together")
        << 3 << "Air" << "selected" << QStringList{"Wind", "Storm"} << "All Album"
        << QStringList{"Blue Sky", "Rain", "Night"} << QStringList{"All Album", "Days", "Unknown"};
    QTest::newRow("last of an app, file gone")
        << 1 << "Browser" << "file gone" << QStringList{"Rain"} << "All App"
        << QStringList{"Blue Sky", "Night", "Wind", "Storm"} << QStringList{"All App", "Player", "Mixer"};
    // Ann keeps Storm, so the choice stays on Ann.
    QTest::newRow("an artist with a record left")
        << 2 << "Ann" << "one" << QStringList{"Blue Sky"} << "Ann" << QStringList{"Storm"}
        << QStringList{"All Aritist", "Ann", "SKYLINE", "Unknown", "Unknown"};
    // Rain's file goes: SKYLINE leaves the list though Ann stays chosen.
    QTest::newRow("last of another artist, file gone")
        << 2 << "Ann" << "file gone" << QStringList{"Rain"} << "Ann" << QStringList{"Blue Sky", "Storm"}
        << QStringList{"All Aritist", "Ann", "Unknown", "Unknown"};
    // Rain's Browser and Wind's Mixer both go, leaving only Player.
    QTest::newRow("last of two apps, files gone")
        << 1 << "Player" << "file gone" << QStringList{"Rain", "Wind"} << "Player"
        << QStringList{"Blue Sky", "Night", "Storm"} << QStringList{"All App", "Player"};
    // With every record gone the album list keeps only "All Album" and "Unknown".
    QTest::newRow("every record")
        << 3 << "Days" << "all" << QStringList{"Blue Sky", "Rain", "Night", "Wind", "Storm"} << "All Album"
        << QStringList() << QStringList{"All Album", "Unknown"};
    // With "All" chosen nothing falls back, but the value leaves the list all the same.
    QTest::newRow("last of an artist, all chosen")
        << 2 << "All Aritist" << "one" << QStringList{"Rain"} << "All Aritist"
        << QStringList{"Blue Sky", "Night", "Wind", "Storm"} << QStringList{"All Aritist", "Ann", "Unknown", "Unknown"};
    QTest::newRow("last of an album, all chosen")
        << 3 << "All Album" << "selected" << QStringList{"Wind", "Storm"} << "All Album"
        << QStringList{"Blue Sky", "Rain", "Night"} << QStringList{"All Album", "Days", "Unknown"};
    QTest::newRow("last of an app, all chosen")
        << 1 << "All App" << "file gone" << QStringList{"Rain"} << "All App"
        << QStringList{"Blue Sky", "Night", "Wind", "Storm"} << QStringList{"All App", "Player", "Mixer"};
}

// The chosen value's last record goes: the filter falls back to the category's "All" entry
// rather than stay on a value that shows an empty table. A value whose last record went, chosen
// or not, leaves the value list with it.
void tst_QHistoryWidget::filterLeavesAValueWithoutRecords()
{
    QFETCH(int, category);
    QFETCH(QString, value);
    QFETCH(QString, how);
    QFETCH(QStringList, removed);
    QFETCH(QString, entry);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, values);
    const QList<Rec> records = fiveRecords();
    writeHistory(records);
    Page page;
    page.m_cmbPrimary->setCurrentIndex(category);
    // The entry is picked by its text.
    page.m_cmbSecond->setCurrentIndex(page.m_cmbSecond->findText(value));
    QCOMPARE(page.m_cmbSecond->currentText(), value);

    if (how == "one") {
        answerNext(true, false);
        page.OnBtnDelete(page.rowOf(removed.first()));
    } else if (how == "selected") {
        page.select(removed);
        answerNext(true, false);
        page.OnActDelete();
    } else if (how == "all") {
        answerNext(true, false);
        page.OnActDeleteAll();
    } else {
        for (const Rec& record : records) {
            // Only the files are removed here; Clear Invalid then drops the records.
            if (removed.contains(record.title))
                QVERIFY(QFile::remove(record.file));
        }
        page.OnActClearInvalidFiles();
    }
    // Polled, so a removal that completes after the call returns still counts.
    QTRY_COMPARE(page.m_historyManager->GetItemCount(), 5 - removed.size());
    QCOMPARE(page.m_cmbSecond->currentText(), entry);
    QCOMPARE(page.visibleTitles(), titles);
    QCOMPARE(page.values(page.m_cmbSecond), values);
    // Every value left in the list shows its records when chosen.
    for (int row = 1; row < page.m_cmbSecond->count(); ++row) {
        // Entries whose item data is "Unknown" are left out of this check.
        if (page.m_cmbSecond->itemData(row).toString() == "Unknown")
            continue;
        page.m_cmbSecond->setCurrentIndex(row);
        QVERIFY2(!page.visibleTitles().isEmpty(), qPrintable(page.m_cmbSecond->currentText()));
    }
}

// The history is read element by element, fails at its very end, and the whole reading then takes
// the file: the records shown are replaced by as many new ones. The page lets go of the record it
// was playing and gives each new row its buttons.
void tst_QHistoryWidget::followsRecordsReplacedAtTheEndOfALoad()
{
    writeHistory(fiveRecords());
    QFile file(historyFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Keeps the original bytes to write a broken copy of the same length.
    const QByteArray sound = file.readAll();
    file.close();
    // The two readings see two files, as when History.xml is rewritten between them: the whole
    // reading is handed the sound file read ahead, the element-by-element one finds its end tag
    // broken, in a file of the same size and time.
    const QDateTime modified = QFileInfo(historyFile()).lastModified();
    // Reads the original ahead on the global thread pool; the wait lets that read finish before
    // the file changes.
    QXMLElement::PrefetchFile(historyFile());
    QThreadPool::globalInstance()->waitForDone();
    QByteArray broken = sound;
    // "</ROOTITEM>" and "</ROOTITEM " have the same length, so the file size stays the same.
    broken.replace("</ROOTITEM>", "</ROOTITEM ");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(broken), sound.size());
    QVERIFY(file.flush());
    // The old modification time goes back on the file, so it looks like the one read ahead.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    QHistoryManager store;
    QSignalSpy loaded(&store, &QHistoryManager::emitHistoryLoaded);
    store.LoadHistory(historyFile());
    Page page(&store);
    QList<QHistoryChunk*> firstRead;
    auto* once = new QObject(&page);
    // On the first batch inserted: keep its five records and play the third, Night.
    connect(&store, &QHistoryManager::emitHistoryInserted, once, [&, once](int first, int count) {
        delete once;
        for (int i = first; i < first + count; ++i)
            firstRead << store.GetItemAt(i);
        page.playChunk(store.GetItemAt(first + 2));
    });
    page.resize(1000, 600);
    page.show();
    QVERIFY(loaded.wait(30000) || loaded.count() == 1);
    // The load reports success.
    QVERIFY(loaded.first().first().toBool());
    QCOMPARE(firstRead.size(), 5);
    QCOMPARE(store.GetItemCount(), 5);
    for (int i = 0; i < store.GetItemCount(); ++i) {
        QHistoryChunk* record = store.GetItemAt(i);
        // None of the records now in the store is one of those read first.
        QVERIFY(!firstRead.contains(record));
        QVERIFY(record->getChunkControl()->getControlAttribute(page.m_btnPlay));
        QVERIFY(record->getChunkControl()->getControlAttribute(page.m_btnRemove));
    }
    // The page no longer holds the replaced record it was playing.
    QVERIFY(!page.m_curChunk);
    QVERIFY(!page.m_player->isPlaying());
    QCOMPARE(page.visibleTitles(), QStringList({"Blue Sky", "Rain", "Night", "Wind", "Storm"}));
    // Pause, Next and painting touch no record that went; the new rows play.
    page.onPausePlayer();
    page.OnBtnNext();
    page.grab();
    page.playChunk(page.record("Night"));
    QCOMPARE(page.current(), QString("Night"));
    QVERIFY(page.showsPause("Night"));
}

void tst_QHistoryWidget::clearInvalidFiles()
{
    QList<Rec> records = fiveRecords();
    // On a volume that is not mounted: the folder itself cannot be reached.
    records[2].file = m_files.path("unmounted-volume/Music/c.wav");
    writeHistory(records);
    Page page;
    // Its text has a colour no available row has, odd or even.
    const auto shownUnavailable = [](const Page& shown, const QString& title) {
        const auto colour = [&shown](const QString& t) {
            return shown.m_sortModel->index(shown.rowOf(t).row(), 1).data(Qt::ForegroundRole).value<QBrush>().color();
        };
        for (const QString& other : shown.visibleTitles())
            if (other != title && colour(other) == colour(title))
                return false;
        return true;
    };
    QCOMPARE(page.visibleTitles().size(), 5);
    // Night is marked deleted once its file is looked for, yet stays listed.
    QTRY_VERIFY(page.record("Night")->isDeleted());
    QVERIFY(shownUnavailable(page, "Night"));
    // This spy spans both Clear Invalid runs below.
    QSignalSpy writes(page.m_historyManager, &QHistoryManager::emitHistoryWritten);
    page.m_actClearInvalid->trigger();
    // Playing it while its folder is missing leaves nothing current.
    page.OnBtnPlay(page.rowOf("Night"));
    // Clear Invalid keeps a record whose folder cannot be reached.
    QCOMPARE(page.visibleTitles().size(), 5);
    QVERIFY(page.current().isEmpty());
    QVERIFY(page.record("Night")->isDeleted());
    QVERIFY(!page.record("Rain")->isDeleted());

    // The volume comes back: the record is whole again and plays.
    QVERIFY(QDir().mkpath(m_files.path("unmounted-volume/Music")));
    QVERIFY(QFile::copy(m_tone, m_files.path("unmounted-volume/Music/c.wav")));
    // With the file back, playing clears the mark.
    page.OnBtnPlay(page.rowOf("Night"));
    QCOMPARE(page.current(), QString("Night"));
    QVERIFY(!page.record("Night")->isDeleted());
    QVERIFY(!shownUnavailable(page, "Night"));
    QVERIFY(QFile::remove(m_files.path("unmounted-volume/Music/c.wav")));
    QVERIFY(QDir(m_files.path("unmounted-volume")).removeRecursively());
    page.stopPlayer();

    page.playChunk(page.record("Wind"));
    // Wind is current; its d.wav goes, and Blue Sky's a.wav too.
    QVERIFY(QFile::remove(m_files.path("rec/d.wav")));
    QVERIFY(QFile::remove(m_files.path("rec/a.wav")));
    QSignalSpy changes(page.m_historyManager, &QHistoryManager::emitHistoryChange);
    page.m_actClearInvalid->trigger();
    // One change and one write for the whole action, however many records went.
    QTRY_COMPARE(changes.count(), 1);
    // The count covers the first run as well, so that run wrote nothing.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(page.visibleTitles(), QStringList({"Rain", "Night", "Storm"}));
    QVERIFY(page.current().isEmpty());
    QVERIFY(!page.m_playCtrl->isEnabled());
    QCOMPARE(xpathCount(historyFile(), "/ROOTITEM/HISTORY_ITEM"), 3);
    QVERIFY(shownUnavailable(page, "Night"));

    // At the next start the record is still there, still shown unavailable.
    Page next;
    // A new page reads the saved History.xml.
    QCOMPARE(next.visibleTitles(), QStringList({"Rain", "Night", "Storm"}));
    QTRY_VERIFY(shownUnavailable(next, "Night"));
}

void tst_QHistoryWidget::nullOutputPlaysToEndAndNextFollows()
{
    writeHistory(fiveRecords());
    Page page;
    page.m_cmbPrimary->setCurrentIndex(2);
    // Storm's 2-second tone ends and, with Ann chosen, Next wraps to Blue Sky.
    page.m_cmbSecond->setCurrentIndex(1); // Ann: Blue Sky, Storm
    page.OnBtnPlay(page.rowOf("Storm"));
    QTRY_VERIFY(page.m_player->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(page.current(), QString("Blue Sky"), 15000);
    QTRY_VERIFY(page.m_player->isPlaying());
    QVERIFY(page.showsPause("Blue Sky") && !page.showsPause("Storm"));
}

// The page's player is heard through the sound server: as long as the file and as loud.
void tst_QHistoryWidget::playsThroughSoundServer()
{
    PrivateSoundServer server;
    QString reason;
    // Skipped, with the server's reason, when it cannot start.
    if (!server.start(&reason))
        QSKIP(qPrintable(reason));
    SoundMonitor::MonitorRecorder recorder;
    QVERIFY(recorder.running());
    // The recorder must already be receiving data before playback begins.
    QTRY_VERIFY(recorder.data().size() > 0);

    // A tone followed by silence: Next after the tone plays the silent recording.
    writeHistory({{"Tone", "", "", "", "2026-03-05 10:00", copyOf(m_tone, "tone.wav"), {}},
                  {"Quiet", "", "", "", "2026-03-05 10:01", copyOf(m_silence, "quiet.wav"), {}}});
    Page page;
    // The 2-second tone plays, then Next moves on to Quiet.
    page.OnBtnPlay(page.rowOf("Tone"));
    QTRY_COMPARE_WITH_TIMEOUT(page.current(), QString("Quiet"), 20000);
    // Waits until the recording ends in more than half a second of silence, so the tone's end is
    // captured.
    QTRY_VERIFY_WITH_TIMEOUT(SoundMonitor::profile(recorder.data()).trailingSilenceSeconds > 0.5, 10000);
    page.stopPlayer();

    const SoundMonitor::SoundProfile file = SoundMonitor::profile(SoundMonitor::decoded(m_tone));
    const SoundMonitor::SoundProfile heard = SoundMonitor::profile(recorder.data());
    // The heard sound must last within 0.15 s of the file's sound and be within 1 dB of its
    // loudness.
    QVERIFY2(std::fabs(heard.soundSeconds - file.soundSeconds) <= 0.15,
             qPrintable(QString("%1 s against %2 s").arg(heard.soundSeconds).arg(file.soundSeconds)));
    QVERIFY2(std::fabs(heard.rmsDb - file.rmsDb) <= 1.0,
             qPrintable(QString("%1 dB against %2 dB").arg(heard.rmsDb).arg(file.rmsDb)));
}

QTEST_MAIN(tst_QHistoryWidget)
#include "tst_QHistoryWidget.moc"
