// The capture page as a user sees it while one application plays three songs at once: our
// capture server plays a scripted session, the page records each song as a row with its live
// waveform and its running duration; once captured, the row under the mouse shows its tools.
// Then the window's pages and dialogs (the capture page with a row's tools, the History page,
// the trim dialog, the preferences, the format picker) at the window's default size and
// maximised, in English and in German. The pictures are kept in tests/shots of the build (the
// README shows those of the capture page).
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/ScreenShot.h"
#include "common/RowButtonTips.h"
#include "common/WaveBand.h"
#include "app/MainWindow.h"
#include "app/QCaptureDelegate.h"
#include "app/QCaptureListWgt.h"
#include "app/QConverterBottomWgt.h"
#include "app/QConvertSortModel.h"
#include "app/QConverterWidget.h"
#include "app/QMainWidget.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"
#include "capture/widgets/QAppListDialog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "formats/picker/QMainFormatDlg.h"
#include "frame/preferences/QPreferencesDlg.h"
#include "history/QHistoryWidget.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "playback/cutter/QXBTimeLineWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"
#include "CaptureDevices.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/views/QRNTableView.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QScreen>
#include <QSet>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/prctl.h>

using namespace CaptureScript;

class tst_CapturePageShot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void threeSongsAtOnce();
    void pagesInTwoLanguages_data();
    void pagesInTwoLanguages();

private:
    std::unique_ptr<QLockFile> m_ports;
    platform::InMemoryAudioDeviceBackend m_devices;
    void shot(const char* name);
    // The picture of `window` kept as `name`: on an X server the screen's pixels, frame
    // included; offscreen the window's own. A null picture when it could not be kept.
    QImage picture(QWidget& window, const QString& name);
    // The player's bundle, added to the page's list once.
    QString player();
    // A session of `songs` songs of the player, `turns` tenths of a second each, played at once
    // as fast as the server can, captured to its end and stopped.
    void capture(int songs, int turns);
    // Saves every row of the capture list.
    void saveAll();
    // The History page's list of records.
    QTableView* historyView() const;
    // The capture list's header as it shows now: on an X server the screen's pixels; offscreen
    // as it paints itself.
    QImage shownHeader() const;
    // The capture list's header names each column, in its model and in `shown`, its picture.
    void headerShowsItsNames(const QImage& shown, const QString& when) const;

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    QMainWidget* m_host = nullptr;
    QString m_player;
    bool m_pagesTried = false;
    bool m_pagesReady = false;
};

namespace {

// A picture with something in it: a window drawn, not one plain colour.
int colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

// Runs `open`, which shows a modal dialog of type T and returns once it closes; `look` gets the
// dialog once it shows and may check and picture it, then the dialog is closed as Cancel closes
// it. Whether the dialog showed.
template <class T>
bool whileShown(const std::function<void()>& open, const std::function<void(T*)>& look)
{
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (shown || !dialog || !dialog->isVisible())
            return;
        shown = true;
        poll.stop();
        if (QTest::qWaitForWindowExposed(dialog))
            look(dialog);
        dialog->reject();
    });
    poll.start(20);
    open();
    return shown;
}

} // namespace

void tst_CapturePageShot::shot(const char* name) { QVERIFY(!picture(*m_window, name).isNull()); }

QImage tst_CapturePageShot::picture(QWidget& window, const QString& name)
{
    QCoreApplication::processEvents();
    const QString file = QString(SHOT_DIR) + "/" + name;
    if (!QDir().mkpath(QFileInfo(file).path()))
        return QImage();
    if (ScreenShot::available())
        return ScreenShot::save(window, qPrintable(name)) ? QImage(file) : QImage();
    return window.grab().save(file) ? QImage(file) : QImage();
}

QString tst_CapturePageShot::player()
{
    if (!m_player.isEmpty())
        return m_player;
    const QString bundle
        = fixtures::makeBundle(m_dir.filePath("Player.app"), "com.example.Player", "1", "player");
    QDir().mkpath(bundle + "/Contents/MacOS");
    QFile::copy(IDLE_PROGRAM, bundle + "/Contents/MacOS/player");
    QAppItem item;
    item.setAppFilePath(bundle);
    if (m_host->converterWgt()->appListDialog()->addAppItem(item, true))
        m_player = bundle;
    return m_player;
}

QImage tst_CapturePageShot::shownHeader() const
{
    QHeaderView* header = m_host->converterWgt()->captureListWgt()->tableView()->horizontalHeader();
    if (!ScreenShot::available())
        return header->grab().toImage();
    const QPoint at = header->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), header->width(), header->height()).toImage();
}

void tst_CapturePageShot::headerShowsItsNames(const QImage& shown, const QString& when) const
{
    QHeaderView* header = m_host->converterWgt()->captureListWgt()->tableView()->horizontalHeader();
    QVERIFY2(!shown.isNull(), qPrintable(when));
    const char* names[] = {"Name", "Artist", "Album", "Duration", "Date added"};
    for (int c = 1; c <= 5; ++c) {
        const QString name = QCoreApplication::translate("QCaptureListWgt", names[c - 1]);
        QCOMPARE(header->model()->headerData(c, Qt::Horizontal).toString(), name);
        // The name's ink where the section's text goes, against the section's own ground.
        const int left = header->sectionViewportPosition(c);
        const QRgb ground = shown.pixel(left + 3, shown.height() / 2);
        int ink = 0;
        for (int x = left + 10; x < std::min(left + 10 + header->fontMetrics().horizontalAdvance(name), shown.width()); ++x)
            for (int y = 0; y < shown.height(); ++y)
                ink += qAbs(qGray(shown.pixel(x, y)) - qGray(ground)) > 60 ? 1 : 0;
        QVERIFY2(ink > 10, qPrintable(QString("%1: the header shows no \"%2\"").arg(when, name)));
    }
}

void tst_CapturePageShot::capture(int songs, int turns)
{
    QConverterWidget* page = m_host->converterWgt();
    QCaptureListWgt* list = page->captureListWgt();
    const QString bundle = player();
    QVERIFY(!bundle.isEmpty());
    const QString script = writeScript(m_dir, songsAtOnce("com.example.Player", songs, turns));
    QVERIFY(!script.isEmpty());
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", script}));
    QVERIFY(adoptCaptureServer(platform::AudioPlugInFolder::path(), platform::LaunchedProcess::of(server.process.processId())));
    const int before = list->chunks().size();
    page->startButton()->click();
    auto capturedRows = [list] {
        int rows = 0;
        for (QCaptureMediaChunk* row : list->chunks())
            rows += row->state() == QCaptureMediaChunk::Captured;
        return rows;
    };
    QTRY_COMPARE_WITH_TIMEOUT(capturedRows(), before + songs, 60000);
    page->stopButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->getActionType(), Sonavex::WaitingSave, 60000);
}

void tst_CapturePageShot::saveAll()
{
    QCaptureListWgt* list = m_host->converterWgt()->captureListWgt();
    QSignalSpy finished(list, &QCaptureListWgt::emitExportFinish);
    m_host->converterWgt()->bottomWgt()->saveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(list->getConvertCount(), 0);
}

QTableView* tst_CapturePageShot::historyView() const
{
    for (QTableView* view : m_host->historyWgt()->findChildren<QTableView*>())
        if (view->model() && view->model()->inherits("QACHistorySortModel"))
            return view;
    return nullptr;
}

void tst_CapturePageShot::initTestCase()
{
    // The started target is handed to this test when its starter leaves.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QVERIFY(m_dir.isValid());
    TAKE_CHANNEL_PORTS(m_ports);
    CaptureDevices::install(m_devices);
    const QString appData = QRNProjectPath::getAppDataPath(QString(), QString());
    QFile::remove(appData + "/History.xml");
    QFile::remove(appData + "/AppList.xml");
    QDir().mkpath(SHOT_DIR);
    // The capture device as a returning user has it, installed and listed while its server runs,
    // so that the window's start does not install it again (tries that cannot succeed beside the
    // test's own server on the channel's port).
    QVERIFY(installCaptureDriver(platform::AudioPlugInFolder::path()));
    const QString idle = writeScript(m_dir, QJsonArray());
    CaptureServerProcess device;
    QVERIFY(device.start({"--port", "0", "--script", idle}));
    QVERIFY(adoptCaptureServer(platform::AudioPlugInFolder::path(), platform::LaunchedProcess::of(device.process.processId())));
    {
        // The first start of this version shows the tour over the page; a later one does not.
        MainWindow first;
    }
    QVERIFY(QProjectSetting::current() && QProjectSetting::current()->saveValues());
    m_window = std::make_unique<MainWindow>();
    QProjectSetting::current()->s_default_export_path = m_dir.filePath("Saved");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_host = m_window->mainWidget();
    QVERIFY(m_host);
}

void tst_CapturePageShot::cleanupTestCase()
{
    if (m_window && QProjectSetting::current()) {
        QProjectSetting::current()->sc_display_language = QStringLiteral("English");
        m_window->InitLanguge();
    }
    m_window.reset();
    platform::AudioDeviceBackend::install(nullptr);
}

void tst_CapturePageShot::threeSongsAtOnce()
{
    QConverterWidget* page = m_host->converterWgt();
    QVERIFY(!player().isEmpty());
    QCOMPARE(page->captureListWgt()->getConvertCount(), 0);

    // Three songs of one player, loud, middling and soft, in turns of a tenth of a second.
    const QString script = writeScript(m_dir, songsAtOnce("com.example.Player", 3, 60));
    QVERIFY(!script.isEmpty());
    CaptureServerProcess server;
    // At the pace of real sound, so the rows are seen while they grow.
    QVERIFY(server.start({"--script", script, "--realtime"}));
    QCOMPARE(server.port, quint16(13035));
    // The device is there while the installation's server runs: this one stands for it.
    QVERIFY(adoptCaptureServer(platform::AudioPlugInFolder::path(), platform::LaunchedProcess::of(server.process.processId())));

    QCaptureListWgt* list = page->captureListWgt();
    page->startButton()->click();
    // Half of each song played: three live rows of at least 3 s each.
    auto liveRows = [list] {
        int rows = 0;
        for (QCaptureMediaChunk* row : list->chunks())
            rows += row->state() == QCaptureMediaChunk::Capturing && row->duration() >= 3000000;
        return rows;
    };
    QTRY_COMPARE_WITH_TIMEOUT(liveRows(), 3, 60000);
    shot("capture_page.png");
    // The list's first rows: its header names the columns, as it did before them.
    headerShowsItsNames(shownHeader(), "during the first capture");
    // Each row shows its own running duration.
    const QAbstractItemModel* model = list->sortModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QCaptureMediaChunk* chunk = list->chunkAtViewRow(row);
        QVERIFY(chunk);
        const QString shown = model->index(row, 4).data().toString();
        QVERIFY2(qAbs(QTime::fromString(shown, "hh:mm:ss").msecsSinceStartOfDay() - chunk->duration() / 1000) <= 1000,
                 qPrintable(shown));
    }

    // Each song lasts 6 s; once all have ended, the rows say so.
    auto capturedRows = [list] {
        int rows = 0;
        for (QCaptureMediaChunk* row : list->chunks())
            rows += row->state() == QCaptureMediaChunk::Captured;
        return rows;
    };
    QTRY_COMPARE_WITH_TIMEOUT(capturedRows(), 3, 60000);
    page->stopButton()->click();
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->index(row, 4).data().toString(), QString("00:00:06"));
    shot("capture_page_captured.png");

    // The row under the mouse shows its tools (the README's second picture).
    QTRY_COMPARE_WITH_TIMEOUT(m_host->getActionType(), Sonavex::WaitingSave, 60000);
    QRNTableView* rows = list->tableView();
    RowButtonTips::moveTo(rows, rows->visualRect(model->index(1, 1)).center());
    QCOMPARE(list->delegate()->hoverRow(), 1);
    shot("capture_page_tools.png");
    RowButtonTips::moveTo(rows, QPoint(-1, -1));
}

void tst_CapturePageShot::pagesInTwoLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("maximised");
    for (const char* language : {"English", "Deutsch"}) {
        QTest::addRow("%s, default size", language) << QString(language) << false;
        QTest::addRow("%s, maximised", language) << QString(language) << true;
    }
}

// Each page and dialog whole in both languages at both sizes: a picture each, in tests/shots/pages.
void tst_CapturePageShot::pagesInTwoLanguages()
{
    QFETCH(QString, language);
    QFETCH(bool, maximised);
    QConverterWidget* page = m_host->converterWgt();
    QCaptureListWgt* list = page->captureListWgt();
    if (!m_pagesTried) {
        m_pagesTried = true;
        // Recordings saved for the History page, then two more waiting on the capture page,
        // long enough (4 s) for the list to keep them.
        if (list->getConvertCount() == 0)
            capture(2, 40);
        saveAll();
        capture(2, 40);
        m_pagesReady = !QTest::currentTestFailed();
    }
    QVERIFY(m_pagesReady);
    QVERIFY(list->getConvertCount() >= 2);

    QProjectSetting::current()->sc_display_language = language;
    m_window->InitLanguge();
    QCOMPARE(QRNProjectSetting::getLanguageType(), language == "Deutsch" ? RN_PRO::German : RN_PRO::English);
    if (m_window->isMaxSize() != maximised)
        m_window->OnBtnMax();
    QCOMPARE(m_window->isMaxSize(), maximised);
    if (!maximised)
        QCOMPARE(m_window->size(), QSize(918, 610));
    else if (ScreenShot::available())
        QVERIFY(m_window->width() >= m_window->screen()->availableGeometry().width());
    const QString prefix = QString("pages/%1-%2-").arg(language == "Deutsch" ? "de" : "en", maximised ? "maximised" : "default");

    // The capture page, the row under the mouse with its tools.
    page->appListDialog()->setListLocation(player());
    m_host->converterTab()->click();
    QTRY_VERIFY(list->isVisible());
    QRNTableView* rows = list->tableView();
    RowButtonTips::moveTo(rows, rows->visualRect(list->sortModel()->index(1, 1)).center());
    QCOMPARE(list->delegate()->hoverRow(), 1);
    QImage image = picture(*m_window, prefix + "capture.png");
    QVERIFY(colours(image) > 50);
    headerShowsItsNames(shownHeader(), prefix + "capture");
    RowButtonTips::moveTo(rows, QPoint(-1, -1));

    // The format picker above its button.
    QConverterBottomWgt* bottom = page->bottomWgt();
    QVERIFY(bottom->formatButton()->isVisible());
    bottom->formatButton()->click();
    QMainFormatDlg* picker = bottom->formatPicker();
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    image = picture(*picker, prefix + "format-picker.png");
    QVERIFY(colours(image) > 50);
    picker->setIsShowPopup(false);
    picker->hide();
    QTRY_VERIFY(!picker->isVisible());

    // The trim dialog over the second row's recording: a steady tone, a band without gaps.
    bool trimmed = whileShown<QAudioCutterDlg>([&] { list->onBtnTrim(list->sortModel()->index(1, 1)); },
                                               [&](QAudioCutterDlg* dialog) {
        QTrackView* view = dialog->timeLineWgt()->TimeLineWgt()->trackViewView();
        QVERIFY(view->isVisible());
        // Loaded from left to right: its middle reached, the band from a fifth to the middle.
        const QRect band(view->width() / 5, 1, view->width() * 3 / 10, view->height() - 2);
        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = view->grab().toImage(),
                                  WaveBand::lightPixels(shown, band.right(), band.top(), band.bottom()) > 10),
                                 30000);
        QCOMPARE(WaveBand::gaps(shown, band), QVector<int>());
        const QImage whole = picture(*dialog, prefix + "trim.png");
        QVERIFY(colours(whole) > 50);
    });
    QVERIFY(trimmed);

    // The preferences with their page buttons on the left.
    bool preferred = whileShown<QPreferencesDlg>([&] { m_window->ActOnPreferDlg(); }, [&](QPreferencesDlg* dialog) {
        QVERIFY(dialog->applyButton()->isVisible() && dialog->cancelButton()->isVisible());
        const QImage whole = picture(*dialog, prefix + "preferences.png");
        QVERIFY(colours(whole) > 50);
    });
    QVERIFY(preferred);

    // The History page with the saved recordings.
    m_host->historyTab()->click();
    QTableView* history = historyView();
    QVERIFY(history);
    QTRY_VERIFY(history->isVisible());
    QVERIFY(history->model()->rowCount() >= 2);
    image = picture(*m_window, prefix + "history.png");
    QVERIFY(colours(image) > 50);
    m_host->converterTab()->click();
}

QTEST_MAIN(tst_CapturePageShot)
#include "tst_CapturePageShot.moc"
