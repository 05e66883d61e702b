// The quick start's five step pictures, shot from the recorder itself in the state each step
// explains: the empty capture page, a picked application, a capture running, captured rows
// with their tools, the History page with the saved recordings. Each picture is the main
// window's inside at twice its resolution, as the quick start lays it over the window; beside it
// a JSON file keeps the rectangle of the control its tip explains. A second picture per step,
// with the tip drawn over it, is for people to look at. Everything lands in tests/shots/quickstart
// of the build; scripts/quickstart-pictures.sh copies it into the sources.
#include "capture/CaptureScript.h"
#include "TagEditorAnswer.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/RowButtonTips.h"
#include "CaptureDevices.h"

#include "app/MainWindow.h"
#include "app/QCaptureDelegate.h"
#include "app/QCaptureListWgt.h"
#include "app/QConvertSortModel.h"
#include "app/QConverterBottomWgt.h"
#include "app/QConverterWidget.h"
#include "app/QEditComboBox.h"
#include "app/QMainWidget.h"
#include "app/QQuickStartTip.h"
#include "app/QQuickStartWidget.h"
#include "app/QRazID3SettingDlg.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QAppListDialog.h"
#include "foundation/settings/QProjectSetting.h"
#include "history/QHistoryWidget.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/views/QRNTableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <sys/prctl.h>

using namespace CaptureScript;

namespace {

// The window's inside: its transparent margin of 9 all round is not part of the picture.
const QRect kInside(9, 9, 900, 592);

// A player's icon as its bundle carries it: a rounded square with a note.
bool makeIcon(const QString& path)
{
    QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x8f, 0xd8));
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(34, 72, 30, 24));
    p.drawEllipse(QRectF(70, 62, 30, 24));
    p.drawRect(QRectF(56, 32, 8, 52));
    p.drawRect(QRectF(92, 24, 8, 52));
    p.drawPolygon(QPolygonF(QVector<QPointF>{{56, 32}, {100, 22}, {100, 36}, {56, 46}}));
    p.end();
    return icon.save(path);
}

} // namespace

class tst_QuickStartPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fivePictures();

private:
    QRect inPicture(const QWidget* control) const;
    // The window's inside at twice its resolution, and the control's rectangle beside it.
    void picture(int step, const QString& control, const QRect& rect);
    void tipsOverPictures();

    std::unique_ptr<QLockFile> m_ports;
    platform::InMemoryAudioDeviceBackend m_devices;
    QTemporaryDir m_dir;
    QString m_out;
    std::unique_ptr<MainWindow> m_window;
    QMainWidget* m_host = nullptr;
};

void tst_QuickStartPictures::initTestCase()
{
    // The started target is handed to this test when its starter leaves.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QVERIFY(m_dir.isValid());
    TAKE_CHANNEL_PORTS(m_ports);
    CaptureDevices::install(m_devices);
    // A first start: no settings, no history, no targets, the default preset.
    // The program's folder is named only once the window has set the project up.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        QSKIP("needs a home of its own, as ctest gives it");
    QDir(data + "/Orvantix Sonavex").removeRecursively();
    m_out = QString(SHOT_DIR) + "/quickstart";
    QDir(m_out).removeRecursively();
    QVERIFY(QDir().mkpath(m_out));
    // The capture device as a returning user has it, so that the window's start does not
    // install it again beside the test's own server on the channel's port.
    QVERIFY(installCaptureDriver(platform::AudioPlugInFolder::path()));
    const QString idle = writeScript(m_dir, QJsonArray());
    CaptureServerProcess device;
    QVERIFY(device.start({"--port", "0", "--script", idle}));
    QVERIFY(adoptCaptureServer(platform::AudioPlugInFolder::path(), platform::LaunchedProcess::of(device.process.processId())));

    m_window = std::make_unique<MainWindow>();
    QProjectSetting::current()->s_default_export_path = m_dir.filePath("Saved");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The first start lays the quick start over the pages; the pictures are of the pages.
    m_window->quickStart()->OnStop();
    m_host = m_window->mainWidget();
    QVERIFY(m_host && m_host->isVisible());
    QCOMPARE(m_window->size(), QSize(918, 610));
}

void tst_QuickStartPictures::cleanupTestCase()
{
    m_window.reset();
    platform::AudioDeviceBackend::install(nullptr);
}

QRect tst_QuickStartPictures::inPicture(const QWidget* control) const
{
    return QRect(control->mapTo(m_window.get(), QPoint(0, 0)), control->size()).translated(-kInside.topLeft());
}

void tst_QuickStartPictures::picture(int step, const QString& control, const QRect& rect)
{
    QCoreApplication::processEvents();
    QImage image(kInside.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    m_window->render(&image, QPoint(), QRegion(kInside));
    const QString name = QString("%1/eg_bg%2").arg(m_out).arg(step);
    QVERIFY(image.convertToFormat(QImage::Format_ARGB32).save(name + ".png"));
    QVERIFY(QRect(QPoint(), kInside.size()).contains(rect));
    const QJsonObject about{{"step", step},
                            {"control", control},
                            {"rect", QJsonArray{rect.x(), rect.y(), rect.width(), rect.height()}}};
    QFile json(name + ".json");
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(about).toJson());
}

void tst_QuickStartPictures::fivePictures()
{
    QConverterWidget* page = m_host->converterWgt();
    QCaptureListWgt* list = page->captureListWgt();

    // 1: nothing picked yet; the add area asks for an application.
    QVERIFY(page->addArea()->isVisible());
    QVERIFY(!page->startButton()->isEnabled());
    auto* add = page->addArea()->findChild<QRNBaseButton*>();
    QVERIFY(add && add->isVisible());
    picture(1, "add application", inPicture(add));

    // 2: a player picked; the format bar and Start wait.
    const QString bundle = fixtures::makeBundle(m_dir.filePath("Music Player.app"), "com.example.MusicPlayer", "1",
                                                "player", "player.png");
    QVERIFY(!bundle.isEmpty());
    QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS") && QDir().mkpath(bundle + "/Contents/Resources"));
    QVERIFY(makeIcon(bundle + "/Contents/Resources/player.png"));
    QVERIFY(QFile::copy(IDLE_PROGRAM, bundle + "/Contents/MacOS/player"));
    // Added as the user adds one, through the analysis that reads its name and icon.
    page->onLoadAppInfo({bundle});
    QTRY_COMPARE_WITH_TIMEOUT(page->appListDialog()->isValidItem(bundle), 1, 30000);
    QVERIFY(page->appListDialog()->setListLocation(bundle));
    QCOMPARE(page->selectedApp().appFilePath(), bundle);
    QVERIFY(page->startButton()->isVisible() && page->startButton()->isEnabled());
    QVERIFY(page->bottomWgt()->formatButton()->isVisible());
    picture(2, "Start", inPicture(page->startButton()));

    // 3: the player plays three songs at once, loud, middling and soft; each is a live row.
    const QString script = writeScript(m_dir, songsAtOnce("com.example.MusicPlayer", 3, 50));
    QVERIFY(!script.isEmpty());
    CaptureServerProcess server;
    // At the pace of real sound, so the rows are seen while they grow.
    QVERIFY(server.start({"--script", script, "--realtime"}));
    QCOMPARE(server.port, quint16(13035));
    // The device is there while the installation's server runs: this one stands for it.
    QVERIFY(adoptCaptureServer(platform::AudioPlugInFolder::path(), platform::LaunchedProcess::of(server.process.processId())));
    page->startButton()->click();
    auto rowsIn = [list](QCaptureMediaChunk::CaptureState state, qint64 atLeast) {
        int rows = 0;
        for (QCaptureMediaChunk* row : list->chunks())
            rows += row->state() == state && row->duration() >= atLeast;
        return rows;
    };
    QTRY_COMPARE_WITH_TIMEOUT(rowsIn(QCaptureMediaChunk::Capturing, 3000000), 3, 60000);
    QVERIFY(page->stopButton()->isVisible());
    picture(3, "Stop", inPicture(page->stopButton()));

    // 4: the songs have ended and the capture stopped; the row under the mouse shows its tools.
    QTRY_COMPARE_WITH_TIMEOUT(rowsIn(QCaptureMediaChunk::Captured, 0), 3, 60000);
    page->stopButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->getActionType(), Sonavex::WaitingSave, 60000);
    QRNBaseButton* save = page->bottomWgt()->saveButton();
    QVERIFY(save->isVisible() && save->isEnabled());
    QTableView* rows = list->tableView();
    const QPoint onRow = rows->visualRect(list->sortModel()->index(1, 1)).center();
    RowButtonTips::moveTo(rows, onRow);
    QCOMPARE(list->delegate()->hoverRow(), 1);
    picture(4, "Save", inPicture(save));

    // 5: the songs tagged and saved; the History page lists them.
    const char* songs[][2] = {{"Summer Rain", "Lena Hart"}, {"Night Drive", "The Lamps"}, {"Blue Hour", "Mara Quinn"}};
    for (int row = 0; row < 3; ++row) {
        answerTagEditor(songs[row][0], songs[row][1]);
        list->onBtnEdit(list->sortModel()->index(row, 1));
    }
    QSignalSpy finished(list, &QCaptureListWgt::emitExportFinish);
    RowButtonTips::moveTo(rows, QPoint(-1, -1));
    save->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 120000);
    QCOMPARE(list->getConvertCount(), 0);
    m_host->historyTab()->click();
    QTableView* history = nullptr;
    for (QTableView* view : m_host->historyWgt()->findChildren<QTableView*>())
        if (view->model() && view->model()->inherits("QACHistorySortModel"))
            history = view;
    QVERIFY(history);
    QCOMPARE(history->model()->rowCount(), 3);
    QRect records;
    for (int row = 0; row < history->model()->rowCount(); ++row)
        records |= history->visualRect(history->model()->index(row, 0))
                   | history->visualRect(history->model()->index(row, history->model()->columnCount() - 1));
    records.translate(history->viewport()->mapTo(m_window.get(), QPoint(0, 0)) - kInside.topLeft());
    picture(5, "history records", records);

    tipsOverPictures();
}

// What the user sees: each new picture with the step's tip where the quick start puts it.
void tst_QuickStartPictures::tipsOverPictures()
{
    QQuickStartWidget guide;
    guide.OnStart();
    for (int step = 1; step <= guide.steps().size(); ++step) {
        const QImage shot(QString("%1/eg_bg%2.png").arg(m_out).arg(step));
        QVERIFY(!shot.isNull());
        QImage seen(kInside.size(), QImage::Format_ARGB32_Premultiplied);
        seen.fill(Qt::transparent);
        QPainter painter(&seen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(), kInside.size()), shot);
        guide.tip()->render(&painter, guide.steps().at(step - 1).tipPos, QRegion(), QWidget::DrawChildren);
        painter.end();
        QVERIFY(seen.save(QString("%1/quickstart-%2.png").arg(m_out).arg(step)));
        guide.OnBtnNext();
    }
}

QTEST_MAIN(tst_QuickStartPictures)
#include "tst_QuickStartPictures.moc"
