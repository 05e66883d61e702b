// Closing the recorder's main window with recordings still waiting or being saved: the close
// question, the wait dialog of Save, and an exit that leaves no half-written file. The window is
// built as the program's entry builds it; our capture server plays the sessions.
#include "ModalAnswerer.h"
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/ThreadSignalSpy.h"

#include "app/MainWindow.h"
#include "app/QACWaitDlg.h"
#include "app/QCaptureListWgt.h"
#include "app/QConverterBottomWgt.h"
#include "app/QConverterWidget.h"
#include "app/QMainWidget.h"
#include "app/QQuickStartTip.h"
#include "app/QQuickStartWidget.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/widgets/QAppListDialog.h"
#include "formats/manager/QRNFormatManager.h"
#include "foundation/settings/QProjectSetting.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>
#include <sys/prctl.h>

using namespace CaptureScript;

namespace {

double probedSeconds(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    ffprobe.waitForFinished(60000);
    return ffprobe.exitCode() == 0 ? ffprobe.readAllStandardOutput().trimmed().toDouble() : -1;
}

QStringList filesIn(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class tst_RecorderClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveChosenAtClose();
    void exitWhileSaving();

private:
    // A window past its quick start, recording Player's session of that length; returns the
    // recording's length in seconds.
    double captureInWindow(MainWindow& window, double seconds);

    std::unique_ptr<QLockFile> m_ports;
    std::unique_ptr<CaptureServerProcess> m_idleDevice;
    platform::InMemoryAudioDeviceBackend m_devices;
    QTemporaryDir m_dir;
    QString m_player;
};

void tst_RecorderClose::initTestCase()
{
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QVERIFY(m_dir.isValid());
    TAKE_CHANNEL_PORTS(m_ports);
    // No sound server: the capture server the window installs cannot run, and ours plays instead.
    qputenv("PULSE_SERVER", m_dir.filePath("no-sound-server").prepend("unix:").toUtf8());
    m_player = fixtures::makeBundle(m_dir.filePath("Player.app"), "com.example.Player", "1", "player");
    QVERIFY(QDir().mkpath(m_player + "/Contents/MacOS"));
    QVERIFY(QFile::copy(IDLE_PROGRAM, m_player + "/Contents/MacOS/player"));
    platform::AudioDevice device;
    device.id = 2;
    device.name = "Aurivox";
    device.outputStreams = 1;
    m_devices.addDevice(device);
    QDir().mkpath(SHOT_DIR);
    // The capture device as a returning user has it, installed and listed while a server of its
    // runs, so that a window's start does not install it again: tries that cannot succeed beside
    // the test's own server on the channel's port.
    QVERIFY(installCaptureDriver(platform::AudioPlugInFolder::path()));
    const QString idle = writeScript(m_dir, QJsonArray());
    m_idleDevice = std::make_unique<CaptureServerProcess>();
    QVERIFY(m_idleDevice->start({"--port", "0", "--script", idle}));
    QVERIFY(adoptCaptureServer(platform::AudioPlugInFolder::path(), platform::LaunchedProcess::of(m_idleDevice->process.processId())));
}

void tst_RecorderClose::cleanupTestCase()
{
    m_idleDevice.reset();
    platform::AudioDeviceBackend::install(nullptr);
    stopInstalledCaptureServer(platform::AudioPlugInFolder::path());
}

double tst_RecorderClose::captureInWindow(MainWindow& window, double seconds)
{
    const QString script = writeScript(m_dir, {segment(1, "com.example.Player"), tone(1, seconds), end(1)});
    if (script.isEmpty())
        return -1;
    CaptureServerProcess server;
    // Another server on the channel's port would answer the recorder in place of this session.
    if (!server.start({"--script", script}) || server.port != 13035)
        return -1;

    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    if (window.quickStart()->isVisible())
        QTest::mouseClick(window.quickStart()->tip()->finishButton(), Qt::LeftButton);
    // The window looks the device up through the desktop's sound server; here it is listed.
    platform::AudioDeviceBackend::install(&m_devices);
    QProjectSetting::current()->s_default_export_path = m_dir.filePath("Saved");

    QConverterWidget* page = window.mainWidget()->converterWgt();
    page->formatManager()->setCurrentFormat("Audio", "MP3", "Same as source");
    QAppItem item;
    item.setAppFilePath(m_player);
    page->appListDialog()->addAppItem(item, true);
    // Announced on the capture channel's socket queue.
    ThreadSignalSpy recordings(page->captureThread(), &QAudioCaptureThread::emitNewMediaChunk);
    page->startButton()->click();
    if (!QTest::qWaitFor([&] { return recordings.count() == 1; }, 60000))
        return -1;
    QCaptureListWgt* list = page->captureListWgt();
    const auto ended = [list] {
        QCaptureMediaChunk* row = list->chunks().value(0);
        return row && row->state() != QCaptureMediaChunk::Capturing;
    };
    if (!QTest::qWaitFor(ended, 60000))
        return -1;
    page->stopButton()->click();
    if (!QTest::qWaitFor([&] { return window.mainWidget()->getActionType() == Sonavex::WaitingSave; }, 60000))
        return -1;
    // Saved as M4A, the recording is converted: the save takes a while.
    page->formatManager()->setCurrentFormat("Audio", "M4A", "High Quality");
    return list->chunks().value(0)->duration() / 1e6;
}

void tst_RecorderClose::saveChosenAtClose()
{
    MainWindow window;
    const double seconds = captureInWindow(window, 20);
    QVERIFY(seconds > 15);
    QVERIFY(window.mainWidget()->haveNotSaveFile());

    bool waited = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!waited && qobject_cast<QACWaitDlg*>(QApplication::activeModalWidget())) {
            waited = true;
            window.grab().save(QString(SHOT_DIR) + "/recorder-close-saving" + (qEnvironmentVariableIsSet("SONAVEX_SCREENSHOT_DIR") ? "-x" : "")
                               + ".png");
        }
    });
    watch.start(5);
    ModalAnswerer answerer(3); // Save
    window.OnClose();
    QCOMPARE(answerer.messages,
             QStringList{"There are captured audio files not saved locally. Would you like to save them?"});
    QVERIFY(waited);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);

    const QStringList saved = filesIn(m_dir.filePath("Saved"));
    QCOMPARE(saved.size(), 1);
    QVERIFY(saved.first().endsWith(".m4a"));
    QVERIFY2(qAbs(probedSeconds(saved.first()) - seconds) < 0.1, qPrintable(saved.first()));
}

void tst_RecorderClose::exitWhileSaving()
{
    QDir(m_dir.filePath("Saved")).removeRecursively();
    double seconds = 0;
    {
        MainWindow window;
        seconds = captureInWindow(window, 120);
        QVERIFY(seconds > 100);
        window.mainWidget()->converterWgt()->bottomWgt()->saveButton()->click();
        QCOMPARE(window.mainWidget()->getActionType(), Sonavex::Saving);
        ModalAnswerer answerer(2); // Exit
        window.OnClose();
        QCOMPARE(answerer.messages, QStringList{"The program is saving audio. Would you like to exit?"});
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    }
    // The window is gone: whatever the save had not finished is gone with it, never left half
    // written.
    for (const QString& path : filesIn(m_dir.filePath("Saved")))
        QVERIFY2(qAbs(probedSeconds(path) - seconds) < 0.1, qPrintable(path));
}

QTEST_MAIN(tst_RecorderClose)
#include "tst_RecorderClose.moc"
