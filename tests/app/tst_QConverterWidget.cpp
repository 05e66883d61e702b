// The capture page on its own: presets and labels at Save, start failures and their messages,
// the action state its observers follow.
#include "CaptureDevices.h"
#include "ModalAnswerer.h"
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/CaptureDriver.h"
#include "common/PlatformFixtures.h"
#include "common/ShippedLanguages.h"
#include "common/ThreadSignalSpy.h"

#include "app/QCaptureListWgt.h"
#include "app/QConverterBottomWgt.h"
#include "app/QConverterWidget.h"
#include "capture/actions/QCaptureObserver.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/targets/QAppAnalyticThread.h"
#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QAppListButton.h"
#include "capture/widgets/QAppListDialog.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/user/QRecentFormatList.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/audio-plugins/CaptureDeviceBackend.h"
#include "platform/privileged-launcher/PrivilegedTask.h"
#include "platform/workspace/Workspace.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

// Every state the page announces, in order.
class StateLog : public QCaptureObserver
{
public:
    void updateToAction() override { states << int(getActionType()); }
    QList<int> states;
};

QStringList recentEntries(QRNFormatManager* manager)
{
    QStringList names;
    QFEBaseChunk* root = manager->RecentList()->rootChunk();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        auto* entry = dynamic_cast<MEDIA_FORMAT::QFEFormatChunk*>(root->GetChildByIndex(i));
        names << entry->categorie + '/' + entry->mediaType + '/' + entry->encoder;
    }
    return names;
}

QString appDataFile(const QString& name)
{
    return QRNProjectPath::getAppDataPath(QString(), QString()) + name;
}

// Opens the page's add dialog and types `path` into it, as the user picks an application there.
void pickInAddDialog(QConverterWidget& page, const QString& path)
{
    bool typed = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &page, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (typed) {
            // Still open after the path was given: the folder was opened, nothing picked.
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->setText(path);
        typed = true;
        QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start(20);
    page.onBtnAddFile();
    answer.stop();
    QVERIFY(typed);
}

} // namespace

class tst_QConverterWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formatLabels_data();
    void formatLabels();
    void firstStartShowsTheAddArea();
    void knownPlayersOnFirstStart();
    void saveRecordsPresetAndLabelOnce();
    void startWithoutBundle();
    void startFailures_data();
    void startFailures();
    void selectionAndStartStopLayout();
    void textsWholeInEveryLanguage_data();
    void textsWholeInEveryLanguage();
    void addDialogPicksABundle();
    void firstAddOnAFreshHome();
    void addsBackToBack_data();
    void addsBackToBack();
    void serverLostMidCapture();

private:
    QAppItem addTarget(QConverterWidget& page, const QString& name);
    // An installed desktop entry named `name`, as the add dialog lists it.
    QString desktopEntry(const QString& name);

    platform::InMemoryAudioDeviceBackend m_devices;
    QTemporaryDir m_apps;
};

void tst_QConverterWidget::initTestCase()
{
    QVERIFY(m_apps.isValid());
    // Only the players this test installs are known to be installed.
    qputenv("XDG_DATA_DIRS", m_apps.filePath("no-system-entries").toUtf8());
    platform::Workspace::setApplicationFolders({m_apps.filePath("Applications")});
    QRNProjectSetting::projectInstance()->setProDataConfig(new QProjectSetting);
}

void tst_QConverterWidget::init()
{
    QFile::remove(appDataFile("/AppList.xml"));
    QDir(appDataFile("/format")).removeRecursively();
    m_devices.clear();
    platform::AudioDeviceBackend::install(&m_devices);
}

void tst_QConverterWidget::cleanup()
{
    platform::AudioDeviceBackend::install(nullptr);
}

QAppItem tst_QConverterWidget::addTarget(QConverterWidget& page, const QString& name)
{
    const QString path = fixtures::makeBundle(m_apps.filePath(name + ".app"), "com.example." + name, "1");
    QAppItem item;
    item.setAppFilePath(path);
    page.appListDialog()->addAppItem(item, true);
    return item;
}

QString tst_QConverterWidget::desktopEntry(const QString& name)
{
    const QString id = "org.example." + QString(name).remove(' ');
    const QString path = m_apps.filePath("applications/" + id + ".desktop");
    if (!fixtures::writeFile(path, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\n"))
        return QString();
    return path;
}

void tst_QConverterWidget::formatLabels_data()
{
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("label");

    QTest::newRow("default preset") << "Audio" << "MP3" << "Same as source" << "Format_MP3_Sas";
    QTest::newRow("automatic") << "Audio" << "m4a" << "Automatic" << "Format_M4A_Sas";
    QTest::newRow("high") << "Audio" << "FLAC" << "High Quality" << "Format_FLAC_Hq";
    QTest::newRow("medium, within a longer name") << "Audio" << "AAC" << "Medium Quality 192" << "Format_AAC_Mq";
    QTest::newRow("low") << "Audio" << "OGG" << "Low Quality" << "Format_OGG_Lq";
    QTest::newRow("first match wins") << "Audio" << "MP3" << "Low Quality Same as source" << "Format_MP3_Lq";
    QTest::newRow("letter case counts") << "Audio" << "MP3" << "high quality" << "Format_MP3";
    QTest::newRow("custom ignores the encoder") << "Custom" << "wav" << "High Quality" << "Format_WAV_Cus";
    QTest::newRow("no media type") << "Audio" << "" << "High Quality" << "";
}

void tst_QConverterWidget::formatLabels()
{
    QFETCH(QString, categorie);
    QFETCH(QString, mediaType);
    QFETCH(QString, encoder);
    QFETCH(QString, label);
    QCOMPARE(QConverterWidget::formatLabel(categorie, mediaType, encoder), label);
}

void tst_QConverterWidget::firstStartShowsTheAddArea()
{
    QConverterWidget page;
    page.resize(768, 586);
    page.show();
    QVERIFY(page.isFirstRun());
    QVERIFY(page.addArea()->isVisible());
    QVERIFY(!page.captureListWgt()->isVisible());
    QVERIFY(!page.startButton()->isEnabled());
    QVERIFY(!page.stopButton()->isVisible());
    QCOMPARE(page.actionType(), Sonavex::Idle);

    // Geometry of the page's parts.
    QCOMPARE(page.captureListWgt()->geometry(), QRect(0, 60, 768, 466));
    QCOMPARE(page.addArea()->geometry(), QRect(0, 60, 768, 466));
    QCOMPARE(page.bottomWgt()->geometry(), QRect(0, 526, 768, 60));
    QCOMPARE(page.appButton()->pos(), QPoint(15, 10));
}

void tst_QConverterWidget::knownPlayersOnFirstStart()
{
    const QString installed = m_apps.filePath("Applications/Spotify.app");
    QVERIFY(!fixtures::makeBundle(installed, "com.spotify.client", "1").isEmpty());
    QString stored;
    {
        QConverterWidget page;
        page.show();
        // The installed known player is offered, as a default application and not chosen.
        QTRY_COMPARE(page.appListDialog()->rowCount(), 1);
        QVector<QAppItem> items;
        page.appListDialog()->getAppItem(items);
        QCOMPARE(items.value(0).appFilePath(), installed);
        QVERIFY(items.value(0).isDefalutApp());
        QVERIFY(page.selectedApp().appFilePath().isEmpty());
        QVERIFY(page.addArea()->isVisible());
        QVERIFY(!page.startButton()->isEnabled());
        QVERIFY(!page.isFirstRun());
    }
    QVERIFY(QFile::exists(appDataFile("/AppList.xml")));

    // The player moved: the next start finds it again under its bundle name and lists it there.
    const QString moved = m_apps.filePath("Elsewhere/Spotify.app");
    QVERIFY(QDir().mkpath(m_apps.filePath("Elsewhere")));
    QVERIFY(QDir().rename(installed, moved));
    platform::Workspace::setApplicationFolders({m_apps.filePath("Elsewhere")});
    {
        QConverterWidget page;
        QVERIFY(!page.isFirstRun());
        QTRY_COMPARE(page.appListDialog()->isValidItem(moved), 1);
        QVERIFY(page.selectedApp().appFilePath().isEmpty());
    }
    QVERIFY(QDir(moved).removeRecursively());
    platform::Workspace::setApplicationFolders({m_apps.filePath("Applications")});
}

void tst_QConverterWidget::saveRecordsPresetAndLabelOnce()
{
    {
        QConverterWidget page;
        StateLog log;
        page.attach(&log);
        QRNFormatManager* manager = page.formatManager();
        QVERIFY(manager && manager->currentFormat());
        QCOMPARE(page.getFormatInfo().m_mediaType, QString("MP3"));

        // Nothing to save: the state goes to saving and straight back to idle, each time.
        emit page.bottomWgt()->emitClickBtnSave();
        emit page.bottomWgt()->emitClickBtnSave();
        QCOMPARE(log.states, (QList<int>{Sonavex::Saving, Sonavex::Idle, Sonavex::Saving, Sonavex::Idle}));
        QCOMPARE(page.usedFormatLabels(), QStringList{"Format_MP3_Sas"});
        QCOMPARE(recentEntries(manager), QStringList{"Audio/MP3/Same as source"});
        QVERIFY(page.startSaveCaptureFile() == false);
        page.detach(&log);
    }
    // The manager wrote the recent list when the page went.
    QFile recent(appDataFile("/format/FormatRecent.xml"));
    QVERIFY(recent.open(QIODevice::ReadOnly));
    QVERIFY(recent.readAll().contains("encoder=\"Same as source\""));
    // And the targets' file exists from now on: the next page is no first start.
    QVERIFY(QFile::exists(appDataFile("/AppList.xml")));
}

void tst_QConverterWidget::startWithoutBundle()
{
    QConverterWidget page;
    StateLog log;
    page.attach(&log);
    const QAppItem target = addTarget(page, "Gone");
    QCOMPARE(page.selectedApp().appFilePath(), target.appFilePath());
    QVERIFY(page.startButton()->isEnabled());
    QVERIFY(QDir(target.appFilePath()).removeRecursively());

    ModalAnswerer answerer;
    page.startButton()->click();
    QCOMPARE(answerer.messages, QStringList{"The file path doesn't exist."});
    QVERIFY(log.states.isEmpty());
    QCOMPARE(page.actionType(), Sonavex::Idle);
    page.detach(&log);
}

void tst_QConverterWidget::startFailures_data()
{
    QTest::addColumn<bool>("deviceListed");
    QTest::addColumn<int>("installs");
    QTest::addColumn<QString>("message");

    QTest::newRow("device present, no connection")
        << true << 0
        << "Connecting Player failed, please try again after closing it and check if it's blocked by antivirus "
           "software or firewall.";
    // The server has gone and installing it again fails, while a sound server answers: the
    // server the script starts might stay up at a second run, but the user waits for Start.
    QTest::newRow("device missing") << false << 1
                                    << "Audio driver installation failed, please close the antivirus software \nor "
                                       "firewall and run the current program again.";
}

// With the program's own device list: the device is there only while the server our
// installation started runs; Start installs it again when it is not, here through an
// installation that fails, once. The window answers and paints while the installation runs,
// with Stop in Start's place: the installation waits until the page has painted meanwhile (or
// until it is clear that it cannot). Another capture server of this user runs meanwhile, on the
// channel's port when one is free, playing what other tests play at their pace: it is not our
// device, and the client that a failed start leaves open may reach it, so the target is one
// no other server plays for. The target that Start opened is asked to quit.
void tst_QConverterWidget::startFailures()
{
    QFETCH(bool, deviceListed);
    QFETCH(int, installs);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QJsonArray steps{CaptureScript::segment(1, "com.example.Player"), CaptureScript::tone(1, 30),
                           CaptureScript::end(1), QJsonObject{{"do", "wait"}, {"seconds", 600.0}}};
    const QString script = CaptureScript::writeScript(dir, steps);
    CaptureServerProcess stranger;
    if (!stranger.start({"--script", script, "--realtime"}))
        QVERIFY(stranger.start({"--port", "0", "--script", script, "--realtime"}));

    const QString plugins = dir.filePath("Plug-Ins/HAL");
    platform::AudioPlugInFolder::setPath(plugins);
    // The password dialog stands in for the installation, which it counts and refuses once the
    // test lets it go on (within a minute in any case).
    const QString counted = dir.filePath("installs");
    const QString release = dir.filePath("release");
    const QString elevation = dir.filePath("elevate");
    QVERIFY(fixtures::writeFile(elevation, "#!/bin/sh\necho run >> '" + counted.toUtf8() + "'\ni=0\nwhile [ ! -e '"
                                               + release.toUtf8() + "' ] && [ $i -lt 1200 ]; do\n    sleep 0.05\n"
                                                                    "    i=$((i + 1))\ndone\nexit 1\n"));
    QVERIFY(QFile::setPermissions(elevation, QFile::permissions(elevation) | QFileDevice::ExeOwner));
    platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Always);
    platform::PrivilegedTask::setElevationProgram(elevation);
    auto restore = qScopeGuard([] {
        platform::AudioPlugInFolder::setPath(QString());
        platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Automatic);
        platform::PrivilegedTask::setElevationProgram(QString());
    });
    if (deviceListed) {
        // This process stands for the installation's server; the system refuses the switch.
        QVERIFY(adoptCaptureServer(plugins, platform::LaunchedProcess::of(QCoreApplication::applicationPid())));
        platform::AudioDevice device;
        device.id = 2;
        device.name = "Aurivox";
        device.outputStreams = 1;
        m_devices.addDevice(device);
        m_devices.setDefaultRefused(true);
    }
    m_devices.setSoundServerAnswered(true);
    platform::CaptureDeviceBackend devices(&m_devices);
    platform::AudioDeviceBackend::install(&devices);
    QConverterWidget page;
    StateLog log;
    page.attach(&log);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A target of its own: no other server plays for it.
    const QString bundle = fixtures::makeBundle(dir.filePath("Failing/Player.app"),
                                                QStringLiteral("com.example.Player.%1").arg(QCoreApplication::applicationPid()),
                                                "1", "player");
    QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS"));
    const QString program = bundle + "/Contents/MacOS/player";
    QVERIFY(QFile::copy(IDLE_PROGRAM, program));
    const auto running = [&program] {
        QList<qint64> pids;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (number && QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget() == program)
                pids << pid;
        }
        return pids;
    };
    auto reap = qScopeGuard([&running] {
        for (qint64 pid : running())
            ::kill(pid_t(pid), SIGKILL);
    });
    QAppItem item;
    item.setAppFilePath(bundle);
    page.appListDialog()->addAppItem(item, true);
    QCOMPARE(page.selectedApp().appName(), QString("Player"));

    // While the installation runs, from another thread: the page is asked to paint, and the
    // installation goes on once it has (or half a minute showed that it does not).
    struct PaintCount : QObject
    {
        std::atomic<int> paints{0};
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } painted;
    page.installEventFilter(&painted);
    std::atomic<bool> answered{false};
    std::thread watcher([&] {
        QElapsedTimer waited;
        waited.start();
        while (installs > 0 && !QFileInfo::exists(counted) && waited.elapsed() < 60000)
            QThread::msleep(10);
        if (QFileInfo::exists(counted)) {
            const int before = painted.paints;
            QMetaObject::invokeMethod(&page, [&page] { page.update(); }, Qt::QueuedConnection);
            waited.restart();
            while (!answered && waited.elapsed() < 30000) {
                answered = painted.paints > before;
                QThread::msleep(10);
            }
        }
        fixtures::writeFile(release, "");
    });
    auto joined = qScopeGuard([&] {
        fixtures::writeFile(release, "");
        watcher.join();
    });
    ModalAnswerer answerer;
    page.startButton()->click();
    QVERIFY2(answerer.messages.isEmpty(), qPrintable(answerer.messages.join("; ")));
    QCOMPARE(log.states.value(0), int(Sonavex::Capturing));
    QVERIFY(page.stopButton()->isVisibleTo(&page));
    QVERIFY(!page.appButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(answerer.messages, QStringList{message}, 60000);
    QFile runs(counted);
    QCOMPARE(runs.open(QIODevice::ReadOnly) ? runs.readAll().count('\n') : 0, installs);
    if (installs > 0)
        QVERIFY2(answered, "the page did not paint while Start installed the capture server");
    QCOMPARE(log.states, (QList<int>{Sonavex::Capturing, Sonavex::Idle}));
    QVERIFY(page.startButton()->isVisibleTo(&page));
    QVERIFY(!page.stopButton()->isVisibleTo(&page));
    QVERIFY(page.appButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(running(), QList<qint64>(), 30000);
    page.detach(&log);
}

void tst_QConverterWidget::selectionAndStartStopLayout()
{
    QConverterWidget page;
    page.resize(768, 586);
    page.show();
    addTarget(page, "Player");
    // A chosen target enables Start and shows the capture list in place of the add area.
    QVERIFY(page.startButton()->isEnabled());
    QVERIFY(!page.addArea()->isVisible());
    QVERIFY(page.captureListWgt()->isVisible());
    QCOMPARE(page.appButton()->text(), QString("Player"));

    // The list closed without a choice: the add area is back while the list is empty.
    emit page.appListDialog()->emitCancelSelect();
    QVERIFY(page.selectedApp().appFilePath().isEmpty());
    QVERIFY(page.addArea()->isVisible());
    QVERIFY(!page.startButton()->isEnabled());

    // Start and Stop: at least 80 wide, icon and text centred as one group, Start beside the
    // target button.
    for (QRNBaseButton* button : {page.startButton(), page.stopButton()}) {
        const int t = QFontMetrics(button->font()).horizontalAdvance(button->text());
        QCOMPARE(button->width(), qMax(80, t + 42));
        const int o = (button->width() - 1 - t - 17) / 2;
        QCOMPARE(button->iconRect(), QRect(o, -1, 0, 0));
        QCOMPARE(button->textRect(), QRect(o + 18, -1, t + 18, 0));
    }
    QRNBaseButton* start = page.startButton();
    QCOMPARE(start->x(), page.appButton()->geometry().right() + 1 + 9);
    QCOMPARE(start->y(), 10 + page.appButton()->height() / 2 - start->height() / 2);
    QCOMPARE(page.stopButton()->pos(), start->pos());
    const int textWidth = ShippedLanguages::textWidth(page.appButton()->font(), page.appButton()->text());
    QCOMPARE(page.appButton()->width(), qMax(textWidth, 110) + 55);
}

void tst_QConverterWidget::textsWholeInEveryLanguage_data()
{
    ShippedLanguages::addRows();
}

// Without a target the application button and the add area ask for one; they, Start and Stop
// show their whole texts in every language, and the button's picture is whole inside it.
void tst_QConverterWidget::textsWholeInEveryLanguage()
{
    QFETCH(int, language);
    QConverterWidget page;
    page.resize(768, 586);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ShippedLanguages::Installed translations(language);
    QVERIFY(translations.loaded());
    page.retranslateUi();
    const QList<QPair<QRNBaseButton*, QString>> buttons{
        {page.appButton(), QCoreApplication::translate("QAppListButton", "Select/Add a App")},
        {page.startButton(), QCoreApplication::translate("QConverterWidget", "Start")},
        {page.stopButton(), QCoreApplication::translate("QConverterWidget", "Stop")}};
    for (const auto& entry : buttons) {
        QRNBaseButton* button = entry.first;
        button->grab();
        QCOMPARE(button->text(), entry.second);
        const QString cut = ShippedLanguages::captionCut(button);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
    // The add area's text may take more than one line, each whole.
    QRNBaseButton* add = page.addArea()->addButton();
    add->grab();
    const QString invitation = QCoreApplication::translate("QAddAndDragFileWgt", "Add a app then click the \"%1\" to capturing audio.")
                                   .arg(QCoreApplication::translate("QAddAndDragFileWgt", "Start"));
    // Broken between words, or between characters in scripts without blanks.
    const auto letters = [](QString text) { return text.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')); };
    QCOMPARE(letters(add->text()), letters(invitation));
    const QString cut = ShippedLanguages::captionCut(add);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    // The picture fills its 25-pixel square, not a sliver of it.
    QAppListButton* app = page.appButton();
    const QImage drawn = app->grab().toImage();
    const QRect icon = app->iconRect();
    QVERIFY(app->rect().contains(icon));
    QVERIFY(icon.right() < app->captionRect().left());
    const QColor background = drawn.pixelColor(icon.right() + 2, icon.center().y());
    int left = icon.right(), right = icon.left();
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue()) > 60) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    QVERIFY2(right - left + 1 > icon.width() / 2,
             qPrintable(QString("picture drawn %1 pixels wide in its %2").arg(right - left + 1).arg(icon.width())));
}

// The add dialog takes an application bundle, a folder, as one item: typing its path and
// pressing Return adds the application instead of opening the folder.
void tst_QConverterWidget::addDialogPicksABundle()
{
    const QString bundle = fixtures::makeBundle(m_apps.filePath("Demo/Demo Player.app"), "com.example.DemoPlayer", "1");
    QVERIFY(!bundle.isEmpty());
    QConverterWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    pickInAddDialog(page, bundle);
    QTRY_COMPARE(page.appListDialog()->isValidItem(bundle), 1);
}

// A fresh home where no known player is installed: the first application the user adds is
// picked, and Start can start it.
void tst_QConverterWidget::firstAddOnAFreshHome()
{
    const QString entry = desktopEntry("Tone Player");
    QVERIFY(!entry.isEmpty());
    QConverterWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.isFirstRun());
    QCOMPARE(page.appListDialog()->rowCount(), 0);
    pickInAddDialog(page, entry);
    QTRY_COMPARE(page.selectedApp().appFilePath(), entry);
    QCOMPARE(page.appListDialog()->rowCount(), 1);
    QCOMPARE(page.appButton()->text(), QString("Tone Player"));
    QVERIFY(page.startButton()->isEnabled());
    QVERIFY(!page.addArea()->isVisible());
    QVERIFY(!page.isFirstRun());
}

void tst_QConverterWidget::addsBackToBack_data()
{
    QTest::addColumn<bool>("playerInstalled");
    QTest::addColumn<QStringList>("dropped"); // names of desktop entries, one drop each

    QTest::newRow("the known players' list, then the user's drop") << true << QStringList{"Tone Player"};
    QTest::newRow("two drops on a fresh home") << false << QStringList{"Tone Player", "Noise Player"};
}

// Drops that come before the analysis of an earlier list has been heard of: each list's
// applications reach the list, the known players unpicked, the user's last drop picked.
void tst_QConverterWidget::addsBackToBack()
{
    QFETCH(bool, playerInstalled);
    QFETCH(QStringList, dropped);
    const QString player = m_apps.filePath("Applications/Spotify.app");
    if (playerInstalled)
        QVERIFY(!fixtures::makeBundle(player, "com.spotify.client", "1").isEmpty());
    auto removePlayer = qScopeGuard([&] { QDir(player).removeRecursively(); });
    QStringList entries;
    for (const QString& name : dropped)
        entries << desktopEntry(name);

    ModalAnswerer answerer;
    QConverterWidget page;
    // No event is handled between the lists: the finished signals all come later.
    for (const QString& entry : entries)
        emit page.addArea()->emitLoadFiles({entry});
    QTRY_COMPARE(page.selectedApp().appFilePath(), entries.last());
    QTRY_COMPARE(page.appListDialog()->rowCount(), entries.size() + (playerInstalled ? 1 : 0));
    QVector<QAppItem> rows;
    page.appListDialog()->getAppItem(rows);
    QMap<QString, bool> listed; // path, default application
    for (const QAppItem& row : qAsConst(rows))
        listed.insert(row.appFilePath(), row.isDefalutApp());
    QMap<QString, bool> expected;
    if (playerInstalled)
        expected.insert(player, true);
    for (const QString& entry : entries)
        expected.insert(entry, false);
    QCOMPARE(listed, expected);
    QCOMPARE(page.appButton()->text(), dropped.last());
    QVERIFY(page.startButton()->isEnabled());
    QVERIFY(!page.isFirstRun());
    // Every pass has been heard of by now: none failed.
    QVERIFY2(answerer.messages.isEmpty(), qPrintable(answerer.messages.join("; ")));
}

void tst_QConverterWidget::serverLostMidCapture()
{
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    CaptureDevices::install(m_devices);
    m_devices.setDefaultRefused(false);
    QTemporaryDir dir;
    // One finished recording, one still recording when the server goes; both longer than the
    // list's shortest kept recording.
    const QJsonArray steps{CaptureScript::segment(1, "com.example.Player"), CaptureScript::tone(1, 4),
                           CaptureScript::end(1), CaptureScript::segment(2, "com.example.Player"),
                           CaptureScript::tone(2, 4), QJsonObject{{"do", "wait"}, {"seconds", 600.0}}};
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", CaptureScript::writeScript(dir, steps)}));
    QCOMPARE(server.port, quint16(13035));

    QConverterWidget page;
    StateLog log;
    page.attach(&log);
    auto detach = qScopeGuard([&] { page.detach(&log); });
    addTarget(page, "Player");
    ModalAnswerer answerer;
    page.startButton()->click();
    QCaptureListWgt* list = page.captureListWgt();
    QTRY_COMPARE_WITH_TIMEOUT(list->chunks().size(), 2, 30000);
    const auto rowsIn = [list](QCaptureMediaChunk::CaptureState state) {
        int count = 0;
        for (QCaptureMediaChunk* row : list->chunks())
            count += row->state() == state;
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(rowsIn(QCaptureMediaChunk::Captured), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(rowsIn(QCaptureMediaChunk::Capturing), 1, 30000);
    QVERIFY2(answerer.messages.isEmpty(), qPrintable(answerer.messages.join("; ")));
    QCOMPARE(log.states.value(0), int(Sonavex::Capturing));
    QCOMPARE(log.states.last(), int(Sonavex::Capturing));

    ::kill(pid_t(server.process.processId()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.messages,
                              QStringList{"The capture server stopped during the capture. The recordings made so far "
                                          "are kept; press Start to capture again."},
                              30000);
    // The run ended with both recordings kept and closed; the page waits for Save.
    QTRY_COMPARE_WITH_TIMEOUT(log.states.last(), int(Sonavex::WaitingSave), 30000);
    QCOMPARE(rowsIn(QCaptureMediaChunk::Captured), 2);
    for (QCaptureMediaChunk* row : list->chunks())
        QVERIFY(QFileInfo(QString::fromStdString(row->getLocation())).size() > 0);
    QVERIFY(page.startButton()->isVisibleTo(&page));
    QVERIFY(!page.stopButton()->isVisibleTo(&page));
}

QTEST_MAIN(tst_QConverterWidget)
#include "tst_QConverterWidget.moc"
