// The capture page as a user sees it while one application plays three songs at once: our
// capture server plays a scripted session, the page records each song as a row with its live
// waveform and its running duration. The picture is kept in tests/shots of the build (the
// README shows it).
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/ScreenShot.h"
#include "app/MainWindow.h"
#include "app/QCaptureListWgt.h"
#include "app/QConvertSortModel.h"
#include "app/QConverterWidget.h"
#include "app/QMainWidget.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"
#include "capture/widgets/QAppListDialog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "CaptureDevices.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QJsonArray>
#include <QtTest>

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

private:
    std::unique_ptr<QLockFile> m_ports;
    platform::InMemoryAudioDeviceBackend m_devices;
    void shot(const char* name);

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    QMainWidget* m_host = nullptr;
};

void tst_CapturePageShot::shot(const char* name)
{
    // On an X server the screen's pixels, frame included; offscreen the window's own.
    QCoreApplication::processEvents();
    if (ScreenShot::available())
        QVERIFY(ScreenShot::save(*m_window, name));
    else
        QVERIFY(m_window->grab().save(QString(SHOT_DIR) + "/" + name));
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
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_host = m_window->mainWidget();
    QVERIFY(m_host);
}

void tst_CapturePageShot::cleanupTestCase()
{
    m_window.reset();
    platform::AudioDeviceBackend::install(nullptr);
}

void tst_CapturePageShot::threeSongsAtOnce()
{
    const QString bundle
        = fixtures::makeBundle(m_dir.filePath("Player.app"), "com.example.Player", "1", "player");
    QDir().mkpath(bundle + "/Contents/MacOS");
    QFile::copy(IDLE_PROGRAM, bundle + "/Contents/MacOS/player");
    QConverterWidget* page = m_host->converterWgt();
    QAppItem item;
    item.setAppFilePath(bundle);
    QVERIFY(page->appListDialog()->addAppItem(item, true));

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
}

QTEST_MAIN(tst_CapturePageShot)
#include "tst_CapturePageShot.moc"
