#include "analytics/QRNWebConfig.h"
#include "CaptureRows.h"
#include "ExportPresets.h"
#include "ModalAnswerer.h"
#include "app/MainWindow.h"
#include "app/QACWaitDlg.h"
#include "app/QCaptureListWgt.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QConverterWidget.h"
#include "app/QMainWidget.h"
#include "app/QQuickStartTip.h"
#include "app/QQuickStartWidget.h"
#include "capture/utils/QACUtils.h"
#include "capture/widgets/QPlayDlg.h"
#include "capture/widgets/QPlayerAreaWgt.h"
#include "codec/MediaFixture.h"
#include "common/CaptureDriver.h"
#include "common/PrivateSoundServer.h"
#include "common/UnwritableFolders.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "foundation/settings/QRNTranslateFile.h"
#include "formats/manager/QRNFormatManager.h"
#include "history/QHistoryWidget.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "playback/cutter/QPlayAreaWgt.h"
#include "platform/audio-devices/AudioDeviceBackend.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"
#include "platform/login-items/LoginItems.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseRectImageDraw.h"
#include "widgets/video/QRNVideoShowWidget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <cerrno>
#include <cstring>
#include <memory>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The main window in this process, as the program's entry builds it, over a home folder of its
// own and a private sound server.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStart();
    void onlyWindowsThatShowVideoAreMadeForOpenGL();
    void quickStartOncePerVersion_data();
    void quickStartOncePerVersion();
    void quickStartFromTheMenuRestoresTheWindow();
    void titleBarWorksOverTheGuide_data();
    void titleBarWorksOverTheGuide();
    void guideTakesClicksRightBelowTheBand();
    void closeWithNothingWaitingFadesOut();
    void closeQuestions_data();
    void closeQuestions();
    void closeQuestionKeys_data();
    void closeQuestionKeys();
    void storedLanguage();
    void liveLanguageChange();
    void launchAtLogin();
    void analyticsIdentity();
    void saveAtCloseOnAFullDisk();
    void saveFailuresEachInAParagraph();

private:
    static QProjectSetting* settings();
    // Writes the settings as the program does at exit.
    static void saveSettings();
    // Makes the next window's start show the quick start, as a new version's first start does.
    static void guideAtNextStart();
    QTemporaryDir m_home;
    PrivateSoundServer m_sound;
    bool m_haveSound = false;
    bool m_openGLWindows = false;
};

namespace {
QString dataFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Orvantix Sonavex";
}

// Every text a page shows or tips: labels, buttons, tool tips, placeholders, list entries,
// menu actions and table headers, of the page and all its children.
QStringList pageTexts(QWidget* page, QStringList* owners = nullptr)
{
    QStringList texts;
    QList<QObject*> objects{page};
    objects += page->findChildren<QObject*>();
    for (QObject* object : objects) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(object))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            texts << button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(object))
            texts << edit->placeholderText();
        if (auto* list = qobject_cast<QComboBox*>(object)) {
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            texts << list->currentText();
        }
        if (auto* drawn = dynamic_cast<QRNBaseRectImageDraw*>(object))
            texts << drawn->drawText();
        if (auto* action = qobject_cast<QAction*>(object))
            texts << action->text() << action->toolTip();
        if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
            if (QAbstractItemModel* model = view->model()) {
                for (int c = 0; c < model->columnCount(); ++c)
                    texts << model->headerData(c, Qt::Horizontal).toString();
            }
        }
        if (owners) {
            while (owners->size() < texts.size())
                owners->append(QString::fromLatin1(object->metaObject()->className()));
        }
    }
    if (owners) {
        for (int i = texts.size() - 1; i >= 0; --i) {
            if (texts.at(i).isEmpty())
                owners->removeAt(i);
        }
    }
    texts.removeAll(QString());
    return texts;
}

// The English texts that German shows differently.
QSet<QString> textsGermanChanges()
{
    QRNTranslateFile file;
    QSet<QString> english;
    if (!file.readTranslateFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")))
        return english;
    for (const QRNTranslateItem& item : file.getContextList()) {
        const QString german = item.translations.value("de");
        if (!german.isEmpty() && german != item.key)
            english.insert(item.key);
    }
    return english;
}
}

QProjectSetting* tst_MainWindow::settings()
{
    return QProjectSetting::current();
}

void tst_MainWindow::saveSettings()
{
    QVERIFY(settings());
    QVERIFY(settings()->saveValues());
}

void tst_MainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    const QString home = m_home.path();
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    {
        // Before any main window: a plain window shows what the platform makes by default.
        QWidget plain;
        plain.show();
        m_openGLWindows = plain.windowHandle()->surfaceType() == QSurface::RasterGLSurface;
    }
    QString reason;
    m_haveSound = m_sound.start(&reason);
    if (!m_haveSound) {
        // Without one the installed server cannot run, so each start tries the installation again.
        qputenv("PULSE_SERVER", ("unix:" + home + "/no-sound-server").toUtf8());
        qWarning("%s", qPrintable(reason));
    }
}

void tst_MainWindow::cleanupTestCase()
{
    // The capture server the installation started, and only that one.
    stopInstalledCaptureServer(platform::AudioPlugInFolder::path());
}

// The first start installs the device, shows the quick start over a window of 918 x 610 and
// stores the version; the guide can be stepped through to the pages.
void tst_MainWindow::firstStart()
{
    QVERIFY(!QFile::exists(dataFolder() + "/ProjectDatas.xml"));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString installed = platform::AudioPlugInFolder::path() + "/Aurivox.driver";
    QVERIFY2(QFile::exists(installed + "/Contents/Info.plist"), qPrintable(installed));
    QVERIFY(QFileInfo(installed + "/Contents/MacOS/aurivox-server").isExecutable());
    if (m_haveSound) {
        bool listed = false;
        QVector<platform::AudioDevice> devices;
        QTRY_VERIFY_WITH_TIMEOUT((platform::AudioDeviceBackend::current().devices(devices),
                                  listed = std::any_of(devices.begin(), devices.end(),
                                                       [](const platform::AudioDevice& d) { return d.name == "Aurivox"; })),
                                 20000);
        QVERIFY(listed);
    }

    QCOMPARE(window.size(), QSize(918, 610));
    QCOMPARE(window.windowTitle(), QString());
    QCOMPARE(QProjectConfig::getProjectConfig()->projectName(), QStringLiteral("Orvantix Sonavex"));
    QCOMPARE(settings()->s_project_version, QStringLiteral("2.1.0.14"));
    QVERIFY(!settings()->sc_display_language.isEmpty());

    QQuickStartWidget* guide = window.quickStart();
    QVERIFY(guide->isVisible());
    QVERIFY(!window.mainWidget()->isVisible());
    QCOMPARE(guide->pos(), QPoint(918 / 2 - guide->width() / 2, 610 / 2 - guide->height() / 2));
    for (int step = 2; step <= 5; ++step) {
        QTest::mouseClick(guide->tip()->nextButton(), Qt::LeftButton);
        QCOMPARE(guide->tip()->stepText(), QStringLiteral("%1/5").arg(step));
    }
    QTest::mouseClick(guide->tip()->finishButton(), Qt::LeftButton);
    QVERIFY(!guide->isVisible());
    QVERIFY(window.mainWidget()->isVisible());
    QCOMPARE(window.mainWidget()->geometry(), QRect(9, 31, 918 - 18, 610 - 40));

    // The Help menu: Quick Start right before User Guide.
    const QList<QAction*> actions = window.helpMenu()->actions();
    const int at = actions.indexOf(window.quickStartAction());
    QVERIFY(at >= 0 && at + 1 < actions.size());
    QCOMPARE(actions.at(at + 1)->text(), QStringLiteral("User Guide"));
    QCOMPARE(window.quickStartAction()->text(), QStringLiteral("Quick Start"));
    saveSettings();
    if (!m_haveSound)
        QSKIP("no sound server: the installed device could not be looked for in the device list");
}

// The program's windows are made without OpenGL, so that the display's OpenGL driver is loaded
// neither before the main window's first paint nor for a menu; the main window keeps its
// see-through corners. The windows that show video, the trim and play dialogs and their players
// filling the screen, are made for it.
void tst_MainWindow::onlyWindowsThatShowVideoAreMadeForOpenGL()
{
    if (!m_openGLWindows)
        QSKIP("this platform never makes a widget window for OpenGL");
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    QVERIFY(window.windowHandle()->requestedFormat().hasAlpha());

    window.helpMenu()->popup(window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(window.helpMenu()));
    QCOMPARE(window.helpMenu()->windowHandle()->surfaceType(), QSurface::RasterSurface);
    window.helpMenu()->hide();

    // Each also when its player fills the screen, in a window of its own.
    std::unique_ptr<QAudioCutterDlg> cutter(QAudioCutterDlg::create(&window));
    QVERIFY(cutter->findChild<QRNVideoShowWidget*>());
    cutter->show();
    QVERIFY(QTest::qWaitForWindowExposed(cutter.get()));
    QCOMPARE(cutter->windowHandle()->surfaceType(), QSurface::RasterGLSurface);
    cutter->playAreaWgt()->playFullScreen();
    QVERIFY(cutter->playAreaWgt()->isWindow());
    QCOMPARE(cutter->playAreaWgt()->windowHandle()->surfaceType(), QSurface::RasterGLSurface);
    cutter->playAreaWgt()->playExitFullScreen();

    QPlayDlg player(&window);
    QVERIFY(player.findChild<QRNVideoShowWidget*>());
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    QCOMPARE(player.windowHandle()->surfaceType(), QSurface::RasterGLSurface);
    player.OnScreenFull();
    QVERIFY(player.playerArea()->isWindow());
    QCOMPARE(player.playerArea()->windowHandle()->surfaceType(), QSurface::RasterGLSurface);
    player.OnScreenExitFull();
}

void tst_MainWindow::quickStartOncePerVersion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("never started") << QString() << true;
    QTest::newRow("older version") << "2.0.3.1" << true;
    QTest::newRow("version with a trailing blank") << "2.1.0.14 " << true;
    QTest::newRow("this version") << "2.1.0.14" << false;
}

void tst_MainWindow::quickStartOncePerVersion()
{
    QFETCH(QString, stored);
    QFETCH(bool, shown);
    {
        MainWindow before;
        settings()->s_project_version = stored;
        saveSettings();
    }
    MainWindow window;
    window.show();
    // Not built on a start that does not show it.
    QCOMPARE(window.findChild<QQuickStartWidget*>() != nullptr, shown);
    QCOMPARE(window.quickStart()->isVisible(), shown);
    QCOMPARE(window.mainWidget()->isVisible(), !shown);
    QCOMPARE(settings()->s_project_version, QStringLiteral("2.1.0.14"));
    saveSettings();
}

void tst_MainWindow::quickStartFromTheMenuRestoresTheWindow()
{
    MainWindow window;
    window.show();
    QVERIFY(!window.quickStart()->isVisible());
    window.resize(1000, 700);
    window.quickStartAction()->trigger();
    QCOMPARE(window.size(), QSize(918, 610));
    QVERIFY(window.quickStart()->isVisible());
    QVERIFY(!window.mainWidget()->isVisible());
    window.quickStart()->OnStop();
    QVERIFY(window.mainWidget()->isVisible());

    window.OnMaxSize();
    QVERIFY(window.isMaxSize());
    window.ActOnQuickStart();
    QVERIFY(!window.isMaxSize());
    QVERIFY(window.quickStart()->isVisible());
    const QSize size = window.size();
    QCOMPARE(window.quickStart()->pos(),
             QPoint(size.width() / 2 - window.quickStart()->width() / 2, size.height() / 2 - window.quickStart()->height() / 2));
}

void tst_MainWindow::guideAtNextStart()
{
    MainWindow before;
    settings()->s_project_version.clear();
    saveSettings();
}

void tst_MainWindow::titleBarWorksOverTheGuide_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("close") << "Close";
    QTest::newRow("minimise") << "Minimize";
    QTest::newRow("maximise") << "Maximize";
}

// The guide's pictures show a title band of their own; the window's title band stays above
// them and works. Pressed through the window, as the window system delivers a click.
void tst_MainWindow::titleBarWorksOverTheGuide()
{
    QFETCH(QString, button);
    guideAtNextStart();
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickStartWidget* guide = window.quickStart();
    QVERIFY(guide->isVisible());
    QWindow* handle = window.windowHandle();

    QRNBaseButton* target = nullptr;
    for (QRNBaseButton* candidate : window.findChildren<QRNBaseButton*>())
        if (candidate->toolTip() == button && candidate->isVisible())
            target = candidate;
    QVERIFY(target);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, target->mapTo(&window, target->rect().center()));
    if (button == QLatin1String("Close")) {
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
        return;
    }
    if (button == QLatin1String("Minimize"))
        QVERIFY(window.isMinimized());
    else
        QVERIFY(window.isMaxSize());
    QVERIFY(guide->isVisible());
    QVERIFY(guide->tip()->isVisible());
}

namespace {
// Counts the presses a widget receives.
class Presses : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
};
} // namespace

// The title band is cut out of the guide where it lies in the window: the guide's own rows
// right below the band still take the clicks, on every step.
void tst_MainWindow::guideTakesClicksRightBelowTheBand()
{
    guideAtNextStart();
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickStartWidget* guide = window.quickStart();
    QVERIFY(guide->isVisible());
    const int band = window.moveTopHeight();
    Presses presses;
    guide->installEventFilter(&presses);
    for (int step = 0; step < guide->steps().size(); ++step) {
        QCOMPARE(guide->currentIndex(), step);
        // The guide begins inside the band and reaches below it, away from the step's tip.
        QVERIFY(guide->y() > 0 && guide->y() < band);
        const QPoint below(guide->x() + 12, band);
        QVERIFY(!guide->tip()->geometry().contains(guide->mapFrom(&window, below)));
        QCOMPARE(window.childAt(below), guide);
        QVERIFY(window.childAt(below - QPoint(0, 1)) != guide);
        const int before = presses.count;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, below);
        QCOMPARE(presses.count, before + 1);
        guide->OnBtnNext();
    }
}

// No recording waits: no question, the window fades out and closes.
void tst_MainWindow::closeWithNothingWaitingFadesOut()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.mainWidget()->haveNotSaveFile());
    window.OnClose();
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
}

void tst_MainWindow::closeQuestions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("closes");
    const QString waiting = "There are captured audio files not saved locally. Would you like to save them?";
    const QStringList three{"Cancel", "Don't Save", "Save"};
    const QStringList two{"Exit", "Cancel"};
    QTest::newRow("waiting, Cancel") << 2 << 1 << waiting << three << false;
    QTest::newRow("waiting, Don't Save") << 2 << 2 << waiting << three << true;
    QTest::newRow("capturing, Exit") << 1 << 2 << "The program is capturing audio. Would you like to exit?" << two << true;
    QTest::newRow("capturing, Cancel") << 1 << 1 << "The program is capturing audio. Would you like to exit?" << two << false;
    QTest::newRow("saving, Exit") << 3 << 2 << "The program is saving audio. Would you like to exit?" << two << true;
    QTest::newRow("idle with a row, Exit") << 0 << 2 << QString() << two << true;
}

// A row that waits to be saved brings the question of the recorder's state; its answer keeps
// the window or fades it out.
void tst_MainWindow::closeQuestions()
{
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(bool, closes);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.quickStart()->OnStop();
    QConverterWidget* page = window.mainWidget()->converterWgt();
    page->captureListWgt()->addCaptureChunk(CaptureRows::make("Waiting", QCaptureMediaChunk::Captured));
    page->onActionChange(Sonavex::ActionType(state));
    QVERIFY(window.mainWidget()->haveNotSaveFile());
    QCOMPARE(int(window.mainWidget()->getActionType()), state);

    QStringList seenButtons;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget())) {
            seenButtons.clear();
            for (QRNBaseButton* button : box->buttonList())
                seenButtons << button->text();
        }
    });
    look.start(1);
    ModalAnswerer answerer(answer);
    window.OnClose();
    look.stop();
    QCOMPARE(answerer.messages, QStringList{message});
    seenButtons.sort();
    QStringList expected = buttons;
    expected.sort();
    QCOMPARE(seenButtons, expected);
    if (closes)
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    else {
        // No fade-out was started.
        for (QPropertyAnimation* animation : window.findChildren<QPropertyAnimation*>())
            QVERIFY(animation->targetObject() != &window || animation->propertyName() != "windowOpacity");
        QVERIFY(window.isVisible());
        QVERIFY(window.mainWidget()->haveNotSaveFile());
    }
}

void tst_MainWindow::closeQuestionKeys_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("waiting, Return saves and exits") << 2 << int(Qt::Key_Return) << true;
    QTest::newRow("waiting, Escape cancels") << 2 << int(Qt::Key_Escape) << false;
    QTest::newRow("capturing, Return exits") << 1 << int(Qt::Key_Return) << true;
    QTest::newRow("saving, Escape cancels") << 3 << int(Qt::Key_Escape) << false;
}

// The close question answered from the keyboard, the keys going where the window system sends
// them: Return presses the button drawn as the default, Escape cancels.
void tst_MainWindow::closeQuestionKeys()
{
    QFETCH(int, state);
    QFETCH(int, key);
    QFETCH(bool, closes);
    MediaFixture files;
    const QString recording = files.tone("Waiting.wav", 2.0);
    if (recording.isEmpty())
        QSKIP("ffmpeg is needed");
    const QImage accent(QRNProjectPath::getResourcePath("/image/common/btn_common1.png"));
    QVERIFY(!accent.isNull());

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.quickStart()->OnStop();
    const QString saved = m_home.path() + "/Saved " + QTest::currentDataTag();
    settings()->s_default_export_path = saved;
    QConverterWidget* page = window.mainWidget()->converterWgt();
    page->formatManager()->setCurrentFormat("Audio", "MP3", "Same as source");
    page->captureListWgt()->addCaptureChunk(CaptureRows::fromFile("Waiting", recording, ExportPresets::wav(), 2.0));
    page->onActionChange(Sonavex::ActionType(state));

    int drawnDefault = -1;
    bool sent = false;
    QStringList later;
    QTimer keys;
    connect(&keys, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle())
            return;
        if (sent) {
            // Nothing else may ask; a box that does is noted and closed.
            later << box->getMessage();
            box->done(1);
            return;
        }
        for (QRNBaseButton* button : box->buttonList()) {
            if (button->getButtonImage() && *button->getButtonImage() == accent)
                drawnDefault = button->getDoneSign();
        }
        sent = true;
        QTest::keyClick(box->windowHandle(), Qt::Key(key));
    });
    keys.start(10);
    window.OnClose();
    QVERIFY(sent);
    QCOMPARE(drawnDefault, state == 2 ? 3 : 2);
    const QStringList written = QDir(saved).entryList(QDir::Files | QDir::Hidden);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
        QCOMPARE(written, state == 2 ? QStringList{"Waiting.mp3"} : QStringList());
    } else {
        QVERIFY(window.isVisible());
        QVERIFY(window.mainWidget()->haveNotSaveFile());
        QCOMPARE(written, QStringList());
    }
    keys.stop();
    QCOMPARE(later, QStringList());
}

void tst_MainWindow::storedLanguage()
{
    {
        MainWindow before;
        // The list names each language in itself.
        settings()->sc_display_language = QStringLiteral("Deutsch");
        saveSettings();
    }
    MainWindow window;
    QCOMPARE(QRNProjectSetting::getLanguageType(), RN_PRO::German);
    const QString expected = QCoreApplication::translate("MainWindow", "Quick Start");
    QVERIFY(expected != QLatin1String("Quick Start"));
    QCOMPARE(window.quickStartAction()->text(), expected);
    settings()->sc_display_language = QStringLiteral("English");
    window.InitLanguge();
    QCOMPARE(window.quickStartAction()->text(), QStringLiteral("Quick Start"));
    saveSettings();
}

// Switching the language while the program runs reaches every text of both pages, the
// category lists included, and switching back brings the English ones again.
void tst_MainWindow::liveLanguageChange()
{
    const QSet<QString> changedByGerman = textsGermanChanges();
    QVERIFY(changedByGerman.contains("All Categories"));
    settings()->sc_display_language = QStringLiteral("English");
    MainWindow window;
    QMainWidget* main = window.mainWidget();
    QHistoryWidget* history = main->historyWgt();
    QList<QWidget*> pages{history, main->converterWgt()};
    QVERIFY(pageTexts(history).contains("All Categories"));

    settings()->sc_display_language = QStringLiteral("Deutsch");
    window.InitLanguge();
    QCOMPARE(QRNProjectSetting::getLanguageType(), RN_PRO::German);
    for (QWidget* page : pages) {
        QStringList english;
        QStringList owners;
        const QStringList texts = pageTexts(page, &owners);
        for (int i = 0; i < texts.size(); ++i) {
            if (changedByGerman.contains(texts.at(i)))
                english << owners.at(i) + " \"" + texts.at(i) + "\"";
        }
        english.removeDuplicates();
        QVERIFY2(english.isEmpty(), qPrintable(page->metaObject()->className() + QString(": ") + english.join(" | ")));
    }

    settings()->sc_display_language = QStringLiteral("English");
    window.InitLanguge();
    const QStringList texts = pageTexts(history);
    QVERIFY(texts.contains("All Categories"));
    QVERIFY(texts.contains("Search"));
    saveSettings();
}

void tst_MainWindow::launchAtLogin()
{
    MainWindow window;
    window.setAutoStart(true);
    const QStringList items = platform::LoginItems::items();
    QCOMPARE(items.size(), 1);
    QFile entry(platform::LoginItems::autostartFolder() + "/" + platform::LoginItems::entryFileName(items.first()));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains(platform::LoginItems::execValue(QCoreApplication::applicationFilePath()).toUtf8()));
    window.setAutoStart(false);
    QVERIFY(platform::LoginItems::items().isEmpty());
}

// The analytics client id carries a digest of the machine, never the machine's own id, and the
// shipped secret never reaches the log.
void tst_MainWindow::analyticsIdentity()
{
    {
        MainWindow window;
    }
    const QString id = MainWindow::getDID();
    QCOMPARE(id.size(), 32);
    QCOMPARE(MainWindow::getDID(), id);
    QVERIFY(!QSysInfo::machineUniqueId().contains(id.toLatin1()));
    const QString secret = QRNWebConfig::gaApiSecret();
    QVERIFY(!secret.isEmpty());
    QFile log(dataFolder() + "/log.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("Orvantix Sonavex"));
    QVERIFY(!text.contains(secret.toUtf8()));
}


// The data disk is full when the close question's Save runs: the window stays, and says for each
// recording why it could not be saved.
void tst_MainWindow::saveAtCloseOnAFullDisk()
{
    MediaFixture files;
    const QString tone = files.tone("tone.wav", 2.0);
    if (tone.isEmpty())
        QSKIP("ffmpeg is needed");
    fixtures::SmallDisk disk("size=64m");
    if (!disk.mounted())
        QSKIP("mounting a small tmpfs needs root");
    // The program's data and its recordings on that disk; the capture device stays where it is.
    const QByteArray data = qgetenv("XDG_DATA_HOME"), cache = qgetenv("XDG_CACHE_HOME");
    platform::AudioPlugInFolder::setPath(platform::AudioPlugInFolder::path());
    qputenv("XDG_DATA_HOME", (disk.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (disk.path() + "/cache").toUtf8());
    struct Restore {
        QByteArray data, cache;
        ~Restore()
        {
            qputenv("XDG_DATA_HOME", data);
            qputenv("XDG_CACHE_HOME", cache);
            platform::AudioPlugInFolder::setPath(QString());
        }
    } restore{data, cache};

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.quickStart()->OnStop();
    settings()->s_default_export_path = disk.path() + "/Saved";
    QConverterWidget* page = window.mainWidget()->converterWgt();
    page->formatManager()->setCurrentFormat("Audio", "MP3", "Same as source");
    const QString recording = QACUtils::getTempAudioPath("wav");
    QVERIFY(recording.startsWith(disk.path()));
    QVERIFY(QFile::copy(tone, recording));
    page->captureListWgt()->addCaptureChunk(CaptureRows::fromFile("Waiting", recording, ExportPresets::wav(), 2.0));
    page->onActionChange(Sonavex::WaitingSave);
    QVERIFY(disk.fill());

    // A save that never ends would leave the wait dialog up: closed here, and the test fails.
    bool waitedForever = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        if (auto* wait = qobject_cast<QACWaitDlg*>(QApplication::activeModalWidget())) {
            waitedForever = true;
            wait->close();
        }
    });
    guard.start(120000);
    ModalAnswerer answerer(3); // Save, then OK on whatever follows
    window.OnClose();
    QVERIFY(!waitedForever);
    QCOMPARE(answerer.messages.size(), 2);
    const QString told = answerer.messages.at(1);
    // The reason may be wrapped at any blank.
    QVERIFY2(told.contains("\n\nWaiting\n") && QString(told).replace('\n', ' ').contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(told));
    QVERIFY(window.isVisible());
    QVERIFY(window.mainWidget()->haveNotSaveFile());
    QVERIFY(QFileInfo::exists(recording));
}

// Two recordings that cannot be saved at Close: the message gives each a paragraph, its name on
// a line of its own and then why, and a long path in the reason breaks only between folders.
void tst_MainWindow::saveFailuresEachInAParagraph()
{
    MediaFixture files;
    const QString tone = files.tone("tone.wav", 2.0);
    if (tone.isEmpty())
        QSKIP("ffmpeg is needed");
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.quickStart()->OnStop();
    // A file where the output folder's parent goes.
    const QString documents = m_home.path() + "/Documents/Orvantix_Sonavex_Recordings_of_the_year_2026";
    QVERIFY(QDir().mkpath(documents));
    QFile blocker(documents + "/blocker");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings()->s_default_export_path = documents + "/blocker/Saved";
    QConverterWidget* page = window.mainWidget()->converterWgt();
    page->formatManager()->setCurrentFormat("Audio", "MP3", "Same as source");
    const QStringList names{"A rather long name of the first recording", "Second"};
    for (const QString& name : names)
        page->captureListWgt()->addCaptureChunk(CaptureRows::fromFile(name, tone, ExportPresets::wav(), 2.0));
    page->onActionChange(Sonavex::WaitingSave);

    // Save at the question; the failure box is read as it shows, then closed.
    QString shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QRNMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!box->getMessage().startsWith("Some recordings")) {
            buttonWithCode(box, 3)->click();
            return;
        }
        shown = box->wrappedText();
        box->done(1);
    });
    answer.start(10);
    window.OnClose();
    answer.stop();

    const QList<QCaptureMediaChunk*> rows = page->captureListWgt()->chunks();
    QCOMPARE(rows.size(), 2);
    const QStringList paragraphs = shown.split("\n\n");
    QCOMPARE(paragraphs.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QString reason = page->captureListWgt()->saveQueue()->failureReason(rows.at(i));
        QVERIFY2(reason.contains(documents), qPrintable(reason));
        const QStringList lines = paragraphs.at(i + 1).split('\n');
        QCOMPARE(lines.first(), names.at(i));
        QVERIFY(lines.size() > 2);
        // Lines join into the reason again: after a separator as they are, else with a blank.
        QString joined = lines.at(1);
        for (const QString& line : lines.mid(2))
            joined += (joined.endsWith('/') ? QString() : QStringLiteral(" ")) + line;
        QCOMPARE(joined, reason);
    }
}

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
