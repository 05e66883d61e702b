/*
 * Tests the main window base class through HookWindow, a subclass that records the name of each
 * overridable step as it runs. HookWindow also supplies the project name, margins, size and
 * help-menu layout. Each slot builds a new window and calls Init with a version value; the
 * recorded list shows the order in which Init drives the steps. Several slots put a fresh settings
 * configuration on the project settings instance and clear it again at the end. Desktop URL
 * handling and the xdg-open command are replaced by recorders, so page links and folder opening
 * can be observed without leaving the test.
 */
#include "FrameFixture.h"

#include "analytics/QRNWebConfig.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/QUiCommonInterface.h"
#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/dialogs/QRNAboutDlg.h"
#include "frame/mainwindow/QRNInitMainWindow.h"
#include "frame/product/QRNProductSetting.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrlQuery>

namespace {
// A main window of the family that records the steps the base runs.
class HookWindow : public QRNInitMainWindow
{
public:
    explicit HookWindow(int menuFlag = 0)
        : m_flag(menuFlag)
    {
        // Builds the form's widgets in the constructor, before any Init step runs.
        setupUi(this);
    }

    // Step names in call order; slots that only care about later calls clear it first.
    QStringList hooks;

    void InitProjectInfo() override
    {
        hooks << "InitProjectInfo";
        // The styles are registered once per process; the configuration goes with each window.
        static bool stylesRegistered = false;
        if (!stylesRegistered)
            FrameFixture::setUpProject();
        stylesRegistered = true;
        // The project config is one shared instance, so each window rewrites the name, margins and
        // title heights that the assertions compare against.
        QProjectConfig* config = QProjectConfig::getProjectConfig();
        config->setProjectName(QStringLiteral("Orvantix Sonavex"));
        config->setTransparentMargins(FrameFixture::kMargin);
        config->setDlgTopAndBottom(FrameFixture::kDlgTop, FrameFixture::kDlgBottom);
    }
    void InitMessageBox() override { hooks << "InitMessageBox"; }
    // Nine-pixel margins on every side; the title-bar positions checked below are offset by them.
    QMargins mainTransparentMargins() override { return QMargins(9, 9, 9, 9); }
    void InitMainMenuStyle() override { hooks << "InitMainMenuStyle"; }
    void InitSize() override
    {
        hooks << "InitSize";
        // This size is still in place after Init, so no later step resizes the window.
        resize(918, 610);
    }
    void InitBtn() override
    {
        hooks << "InitBtn";
        // Each of these overrides records its name and then runs the base step, so the real
        // buttons, menus, log setup and translation still happen.
        QRNInitMainWindow::InitBtn();
    }
    void InitMenu() override
    {
        hooks << "InitMenu";
        QRNInitMainWindow::InitMenu();
    }
    void InitLogInfo() override
    {
        hooks << "InitLogInfo";
        QRNInitMainWindow::InitLogInfo();
    }
    void InitLanguge() override
    {
        hooks << "InitLanguge";
        QRNInitMainWindow::InitLanguge();
    }
    void retranslateUi() override
    {
        hooks << "retranslateUi";
        QRNInitMainWindow::retranslateUi();
    }
    // Selects between the two help-menu layouts checked in helpMenu.
    int mainMenuFlag() override { return m_flag; }

    // Finds a title-bar button by its tooltip, returning the first match or nullptr.
    QRNBaseButton* button(const QString& toolTip) const
    {
        for (QRNBaseButton* b : findChildren<QRNBaseButton*>())
            if (b->toolTip() == toolTip)
                return b;
        return nullptr;
    }

private:
    int m_flag;
};

QStringList menuTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// Answers one source text with a translation of its own.
class OneTextTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        // Only "Help" is translated, which is enough to see a language change reach the
        // translation lookup.
        return QByteArray(source) == "Help" ? QStringLiteral("Hilfe") : QString();
    }
};

QString dataFolder()
{
    // Both the log file and the folder that ActShowLog opens are compared against this folder
    // under the generic data location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orvantix Sonavex");
}

QString logPath()
{
    return dataFolder() + QStringLiteral("/log.txt");
}

QString fileText(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty string, which QTRY_COMPARE keeps polling past.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class TestQRNInitMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Deletes a log left from an earlier run, so initialisation can show that no log was
        // created.
        QFile::remove(logPath());
    }

    void initialisation()
    {
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);
        // The expected step order: InitMainMenuStyle is not called for this version, and
        // retranslateUi is reached twice, both times after InitLanguge.
        QCOMPARE(window.hooks, (QStringList{"InitProjectInfo", "InitMessageBox", "InitSize", "InitBtn", "InitMenu",
                                            "InitLogInfo", "InitLanguge", "retranslateUi", "retranslateUi"}));
        // Only the flag bits above the window type are compared; the expected value is masked the
        // same way.
        QCOMPARE(int(window.windowFlags() & ~Qt::WindowType_Mask), 0x6800 & ~int(Qt::WindowType_Mask));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window.hasMouseTracking());
        QVERIFY(window.Ui::MainWindow::centralWidget->hasMouseTracking());
        QCOMPARE(window.size(), QSize(918, 610));
        // The minimum size is half the background image's pixel size in each dimension.
        QCOMPARE(window.minimumSize(), QImage(QRNProjectPath::getResourcePath(QString()) + "/image/background.png").size() / 2);
        // The draggable top band spans the 9 px top margin plus the fixture's dialog top height.
        QCOMPARE(window.moveTopHeight(), 9 + FrameFixture::kDlgTop);
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvantix Sonavex"));
        QCOMPARE(window.getDlgTitle(), QStringLiteral("Orvantix Sonavex"));
        QCOMPARE(window.getTransparentMg(), QMargins(9, 9, 9, 9));
        QCOMPARE(window.font().pixelSize(), 14);
        QCOMPARE(window.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(255, 255, 255));
        // Nothing opened the log.
        QVERIFY(!QFile::exists(logPath()));
    }

    void titleBar()
    {
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QRNBaseButton* close = window.button("Close");
        QRNBaseButton* min = window.button("Minimize");
        QRNBaseButton* max = window.button("Maximize");
        QRNBaseButton* restore = window.button("Restore");
        QRNBaseButton* menu = window.button("Menu");
        QVERIFY(close && min && max && restore && menu);
        // Close, minimize and maximize sit 20 px apart from x 14. Restore shares maximize's place
        // because only one of the two is visible at a time.
        QCOMPARE(close->pos(), QPoint(14, 14));
        QCOMPARE(min->pos(), QPoint(34, 14));
        QCOMPARE(max->pos(), QPoint(54, 14));
        QCOMPARE(restore->pos(), QPoint(54, 14));
        QCOMPARE(menu->pos(), QPoint(89, 14));
        QVERIFY(!menu->isVisible());
        // The menu bar starts at the left margin plus 80, the same x as the hidden menu button,
        // and is a widget rather than a native menu bar.
        QCOMPARE(window.mainMenuBar()->x(), 9 + 80);
        QVERIFY(!window.mainMenuBar()->isNativeMenuBar());
        QVERIFY(window.mainMenuBar()->isVisible());

        const QRect normal = window.geometry();
        QVERIFY(max->isVisible() && !restore->isVisible());
        QTest::mouseClick(max, Qt::LeftButton);
        QVERIFY(window.isMaxSize());
        QVERIFY(!max->isVisible() && restore->isVisible());
        // Resizing while maximized must not bring the menu button back.
        window.resize(window.size() + QSize(1, 1));
        QVERIFY(!menu->isVisible());
        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(!window.isMaxSize());
        // Restoring returns to the exact geometry from before maximizing.
        QCOMPARE(window.geometry(), normal);
        QVERIFY(max->isVisible() && !restore->isVisible());
        QVERIFY(!menu->isVisible());

        // Fixing the window turns off stretching and disables both maximize and restore.
        window.setWindowsFixed();
        QCOMPARE(window.stretchPolicy(), QBaseDrawWidget::StretchNone);
        QVERIFY(!max->isEnabled() && !restore->isEnabled());
    }

    void helpMenu_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QList<int>>("logSteps"); // setLogEnable calls, 1 on, 0 off
        QTest::addColumn<QStringList>("entries");
        // Flag 0 keeps a short layout with Show Logs last. Flag 1 uses the long layout, where the
        // order of About and Show Logs depends on whether logging was last turned on.
        const QStringList shortLayout = {"Preferences", "About", "Help", "Home", "-", "Check for Updates", "Show Logs..."};
        const QStringList longStart = {"Preferences", "Home", "-", "User Guide", "FAQs", "Support Center", "-", "Check for Updates"};
        QTest::newRow("flag 0") << 0 << QList<int>{} << shortLayout;
        QTest::newRow("flag 1") << 1 << QList<int>{} << longStart + QStringList{"Show Logs...", "About"};
        QTest::newRow("flag 1, log on") << 1 << QList<int>{1} << longStart + QStringList{"About", "Show Logs..."};
        QTest::newRow("flag 1, log on twice") << 1 << QList<int>{1, 1} << longStart + QStringList{"About", "Show Logs..."};
        QTest::newRow("flag 1, log off") << 1 << QList<int>{1, 0} << longStart + QStringList{"About"};
        QTest::newRow("flag 1, log off then on") << 1 << QList<int>{0, 1} << longStart + QStringList{"About", "Show Logs..."};
        // Turning logging off with flag 0 drops Show Logs, the seventh entry.
        QTest::newRow("flag 0, log off") << 0 << QList<int>{0} << QStringList(shortLayout.mid(0, 6));
    }

    void helpMenu()
    {
        QFETCH(int, flag);
        QFETCH(QList<int>, logSteps);
        QFETCH(QStringList, entries);
        auto* settings = new QBaseCommonAppConfigure;
        // A fresh settings object per row, so bc_show_logs starts from its default each time.
        QRNProjectSetting::projectInstance()->setProDataConfig(settings);
        HookWindow window(flag);
        window.Init(QRNInitMainWindow::InitVersion1);
        QAction* showLogs = nullptr;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == QStringLiteral("Show Logs..."))
                showLogs = action;
        QVERIFY(showLogs);
        // Each step both toggles logging and writes the choice to the settings flag.
        for (int step : logSteps) {
            window.setLogEnable(step == 1);
            QCOMPARE(settings->bc_show_logs, step == 1);
        }
        // Turns logging off again after the steps.
        MMLogEnable(false);
        QCOMPARE(window.helpMenu()->title(), QStringLiteral("Help"));
        QCOMPARE(menuTexts(window.helpMenu()), entries);
        // However often logging is toggled, the Show Logs action is never duplicated.
        QCOMPARE(window.findChildren<QAction*>().count(showLogs), 1);
        // When shown, it must be the same action object, placed as the last entry.
        if (entries.last() == QStringLiteral("Show Logs..."))
            QCOMPARE(window.helpMenu()->actions().last(), showLogs);
        QRNProjectSetting::projectInstance()->setProDataConfig(nullptr);
    }

    void logBanners()
    {
        // Closes any open log and deletes the file, so only this window's banner lines are read.
        MMLogClose();
        QFile::remove(logPath());
        {
            HookWindow window;
            // InitVersion0 writes the banner. The window is destroyed at the end of the block,
            // before the file is read.
            window.Init(QRNInitMainWindow::InitVersion0);
        }
        // Logging is switched off before reading, so no more lines are appended.
        MMLogEnable(false);
        QCOMPARE(QRNProjectSetting::getLogFilePath(), logPath());
        QFile log(logPath());
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The log's own opening line comes first.
        while (!lines.isEmpty() && !lines.first().contains(QLatin1String("[UI] ")))
            lines.removeFirst();
        QCOMPARE(lines.size(), 3);
        // Every line starts with a bracketed timestamp down to milliseconds.
        const QString time = QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] ");
        const QStringList patterns = {
            time + QRegularExpression::escape("[UI] --------------- Orvantix Sonavex (version 2.1.0.14) ---------------") + "$",
            time + "\\[UI\\] Build Time: [A-Z][a-z]{2} [ \\d]\\d \\d{4}, \\d\\d:\\d\\d:\\d\\d$",
            time + "\\[UI\\] System Version :" + QRegularExpression::escape(QUiCommonInterface::SystemVersionInfo()) + "$",
        };
        for (int i = 0; i < 3; ++i)
            QVERIFY2(QRegularExpression(patterns[i]).match(lines[i]).hasMatch(), qPrintable(lines[i]));
    }

    void languageChange()
    {
        auto* settings = new QBaseCommonAppConfigure;
        QRNProjectSetting::projectInstance()->setProDataConfig(settings);
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);
        // Init fills an empty display-language setting with the default language name.
        QCOMPARE(settings->sc_display_language, QRNProjectSetting::getDefaultLangName());

        auto* translator = new OneTextTranslator;
        window.setTranslator(translator);
        window.hooks.clear();
        // Passing false installs the translator set above without rerunning InitLanguge.
        window.LangugeChangeSet(false);
        QCOMPARE(QCoreApplication::translate("QObject", "Help"), QStringLiteral("Hilfe"));
        QVERIFY(!window.hooks.contains("InitLanguge"));
        // Removed so its translation does not leak into later slots.
        QApplication::removeTranslator(translator);

        settings->sc_display_language.clear();
        // Passing true reruns InitLanguge, which restores the cleared language to the default and
        // updates the product's language address.
        window.LangugeChangeSet(true);
        QVERIFY(window.hooks.contains("InitLanguge"));
        QCOMPARE(settings->sc_display_language, QRNProjectSetting::getDefaultLangName());
        QCOMPARE(QRNProductSetting::s_langAddr, QRNProjectSetting::getLangAddrName());
        // A missing .qm file makes setLanguge report failure.
        QVERIFY(!window.setLanguge(QStringLiteral("/no/such/language.qm")));
        QRNProjectSetting::projectInstance()->setProDataConfig(nullptr);
    }

    void pages_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("pageType");
        // Each slot maps to a page_type value; User Guide shares "help" and the product page
        // shares "home".
        QTest::newRow("Home") << "ActOnHome" << "home";
        QTest::newRow("Help") << "ActOnHelp" << "help";
        QTest::newRow("User Guide") << "ActOnUserGuide" << "help";
        QTest::newRow("FAQs") << "ActOnFAQs" << "faq";
        QTest::newRow("Support Center") << "ActOnSupportCenter" << "support";
        QTest::newRow("product page") << "ActOnProductPage" << "home";
    }

    void pages()
    {
        QFETCH(QString, slot);
        QFETCH(QString, pageType);
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);

        // With no web scheme configured, the slot opens nothing.
        QRNWebConfig::setProductWebScheme(QString());
        QVERIFY(QMetaObject::invokeMethod(&window, slot.toLatin1().constData()));
        QVERIFY(recorder.urls.isEmpty());

        QRNWebConfig::setProductWebScheme(QStringLiteral("https"));
        QRNWebConfig::setProductWebHost(QStringLiteral("redirect.orvantix.example"));
        // Slots are called by name through the meta-object system, so one test body covers every
        // row.
        QVERIFY(QMetaObject::invokeMethod(&window, slot.toLatin1().constData()));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.urls.size(), 1);
        // Only the page_type query value is compared.
        QCOMPARE(QUrlQuery(recorder.urls[0]).queryItemValue(QStringLiteral("page_type")), pageType);
    }

    void about()
    {
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);
        window.show();
        QString shown;
        // The test expects ActOnAbout to return only after the dialog closes, so the checks run
        // from a zero-delay timer that fires inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QRNAboutDlg*>(QApplication::activeModalWidget())) {
                shown = dialog->getDlgTitle();
                QCOMPARE(dialog->parentWidget(), &window);
                dialog->close();
            }
        });
        window.ActOnAbout();
        QCOMPARE(shown, QStringLiteral("About"));
        // No about dialog remains as a child of the window once it is closed.
        QVERIFY(window.findChildren<QRNAboutDlg*>().isEmpty());
    }

    // With no file manager service on the session bus the log's folder goes to xdg-open.
    void showLog()
    {
        // A fake xdg-open, placed first on PATH, writes the argument it receives to a file.
        QTemporaryDir bin;
        const QString record = bin.filePath("opened.txt");
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(record).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));

        // The folder opened is the one holding the log file, which is the data folder.
        QRNProjectSetting::setLogFilePath(logPath());
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);
        window.ActShowLog();
        // Polls, because the folder may be opened by a separate process after ActShowLog returns.
        QTRY_COMPARE(fileText(record), dataFolder());
    }

    void tray()
    {
        HookWindow window;
        window.Init(QRNInitMainWindow::InitVersion1);
        // Trigger and DoubleClick show the window, while Context leaves a hidden window hidden.
        window.iconActivated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        window.trayActHideWindows();
        QVERIFY(!window.isVisible());
        window.iconActivated(QSystemTrayIcon::DoubleClick);
        QVERIFY(window.isVisible());
        window.trayActHideWindows();
        window.iconActivated(QSystemTrayIcon::Context);
        QVERIFY(!window.isVisible());
        // Only called; nothing is asserted about the menu.
        window.OnMenu();
    }
};

QTEST_MAIN(TestQRNInitMainWindow)
#include "tst_QRNInitMainWindow.moc"
