/*
 * Base main window that ties together the drawn title-bar buttons, the Help menu, logging and the
 * interface language. Init first runs the subclass's pure steps and styles the window from the
 * project config. It then builds the buttons, actions and menu, opens the log, loads the language
 * and sets the texts, in that order. resetControlLocation, also called from event on layout and
 * language changes, places the buttons and the menu bar once they exist. setLogEnable and InitMenu
 * share m_actShowLog: whichever runs first creates it.
 */
#include "frame/mainwindow/QRNInitMainWindow.h"

#include "foundation/log/MMLog.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/QUiCommonInterface.h"
#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/dialogs/QRNAboutDlg.h"
#include "frame/product/QRNProductSetting.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QDialogColseAnimation.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <QUrl>

namespace {
const char kCompany[] = "Orvantix";
const char kProductTitle[] = "Orvantix Sonavex";
const char kVersion[] = "2.1.0.14";

// Null when the project's data config is not the common configure type; every caller checks for
// null before reading or writing settings.
QBaseCommonAppConfigure* commonSettings()
{
    return dynamic_cast<QBaseCommonAppConfigure*>(QRNProjectSetting::projectInstance()->getProDataConfig());
}

// Translates in the "QObject" context, so the language files must carry the menu strings under
// that context and not under this class.
QString menuText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}
}

QRNInitMainWindow::QRNInitMainWindow(QWidget* parent)
    : QRNMainWindow(parent)
{
}

// Takes the translator off the application before deleting it, so Qt never looks up strings in a
// freed translator.
QRNInitMainWindow::~QRNInitMainWindow()
{
    delete m_popupMenu;
    delete m_helpMenu;
    delete m_menuBar;
    for (QAction* action : {m_actHome, m_actHelp, m_actAbout, m_actPreferences, m_actUpdates, m_actShowLog,
                            m_actUserGuide, m_actFAQs, m_actSupportCenter})
        delete action;
    if (m_translator)
        QApplication::removeTranslator(m_translator);
    delete m_translator;
    QProjectConfig::releaseProjectConfig();
}

// The subclass's pure steps run first; the project config is read only after them.
void QRNInitMainWindow::Init(InitVersion version)
{
    m_initVersion = version;
    InitProjectInfo();
    InitMessageBox();

    setWindowFlags(Qt::WindowFlags(0x6800));
    setMouseTracking(true);
    if (Ui::MainWindow::centralWidget)
        Ui::MainWindow::centralWidget->setMouseTracking(true);
    setBackgroundImage(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/background.png"), true);
    InitSize();

    QProjectConfig* config = QProjectConfig::getProjectConfig();
    // The window can be dragged within the top transparent margin plus the config's title band
    // height.
    setMoveTopHeight(config->getTransparentMargins().top() + config->dlgTop());
    setWindowTitle(config->projectName());
    setDlgTitle(config->projectName());
    const QMargins margins = mainTransparentMargins();
    setTransparentW(margins.left(), margins.top(), margins.right(), margins.bottom());
    // The title text starts 50 px to the right of the left transparent margin.
    setTitleRect(QRect(margins.left() + 50, margins.top(), 0, 0));
    QBaseDrawWidget::setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    QFont font = config->font();
    font.setPixelSize(14);
    setFont(font);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::WindowText, QRNInitStyleManager::getInstance()->projectPalette().textColor);
    setPalette(palette);

    // Buttons come before the menu because resetControlLocation returns early until m_btnClose
    // exists. retranslateUi runs last, so every button and action it sets texts on already exists.
    InitBtn();
    InitMenu();
    InitLogInfo();
    InitLanguge();
    retranslateUi();
}

void QRNInitMainWindow::InitSize() {}

void QRNInitMainWindow::InitBtn()
{
    const QString resources = QRNProjectPath::getResourcePath(QString());
    const auto make = [&](const char* image) {
        auto* button = new QRNBaseButton(this);
        button->setButtonImage(resources + QLatin1String(image), true);
        return button;
    };
    m_btnMenu = make("/image/btn_menu.png");
    m_btnClose = make("/image/btn_close.png");
    m_btnMin = make("/image/btn_min.png");
    m_btnMax = make("/image/btn_max.png");
    m_btnRestore = make("/image/btn_restore.png");
    connect(m_btnMenu, &QRNBaseButton::clicked, this, &QRNInitMainWindow::OnMenu);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QRNInitMainWindow::OnClose);
    connect(m_btnMin, &QRNBaseButton::clicked, this, &QWidget::showMinimized);
    connect(m_btnMax, &QRNBaseButton::clicked, this, &QRNInitMainWindow::OnMaxSize);
    connect(m_btnRestore, &QRNBaseButton::clicked, this, &QRNInitMainWindow::OnRestoreSize);
    // Shows only the one of Maximize and Restore that matches the current size.
    resizeShow();
}

void QRNInitMainWindow::resetControlLocation()
{
    QRNMainWindow::resetControlLocation();
    // Before InitBtn has run, only the base class's placement happens.
    if (!m_btnClose)
        return;
    const QMargins m = mainTransparentMargins();
    const int y = m.top() + 5;
    // The buttons stand 20 px apart, starting 5 px in from the left and top margins. Restore takes
    // Maximize's spot, and resizeShow keeps only one of the two visible.
    m_btnClose->move(m.left() + 5, y);
    m_btnMin->move(m.left() + 25, y);
    m_btnMax->move(m.left() + 45, y);
    m_btnRestore->move(m_btnMax->x(), y);
    m_btnMenu->move(m.left() + 80, y);
    m_btnMenu->hide();
    if (m_menuBar) {
        // In the title band, where the hidden menu button would stand.
        const QSize bar = m_menuBar->sizeHint();
        // Centres the bar in the title band: with dlgTop 40 and a 24 px bar it sits 8 px below the
        // top margin. A bar taller than the band is clamped to the margin.
        m_menuBar->setGeometry(m.left() + 80, m.top() + qMax(0, (QProjectConfig::getProjectConfig()->dlgTop() - bar.height()) / 2),
                               bar.width(), bar.height());
        m_menuBar->raise();
    }
}

bool QRNInitMainWindow::event(QEvent* event)
{
    // The base handles the event first. A layout request or a language change can alter sizes and
    // text widths, so the controls are placed again afterwards.
    const bool handled = QRNMainWindow::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LanguageChange)
        resetControlLocation();
    return handled;
}

void QRNInitMainWindow::InitMenu()
{
    const int flag = mainMenuFlag();
    const auto action = [this](const char* text) { return new QAction(menuText(text), this); };
    m_actHome = action("Home");
    m_actHelp = action("Help");
    m_actAbout = action("About");
    m_actPreferences = action("Preferences");
    m_actUpdates = action("Check for Updates");
    // setLogEnable may already have made and connected this action; in that case it is reused.
    if (!m_actShowLog)
        m_actShowLog = action("Show Logs...");
    // A subclass that returns 1 from mainMenuFlag gets User Guide, FAQs and Support Center.
    // Otherwise those three stay null and are skipped below.
    if (flag == 1) {
        m_actUserGuide = action("User Guide");
        m_actFAQs = action("FAQs");
        m_actSupportCenter = action("Support Center");
    }

    if (!m_menuBar) {
        // Drawn in the window from its construction on: a menu bar that starts out native asks the
        // desktop's session bus for a global menu first, and starts a bus when none runs.
        const bool nativeAllowed = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        m_menuBar = new QMenuBar(this);
        // Puts the attribute back as it was, so only this bar's creation is affected.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar, !nativeAllowed);
        m_menuBar->setNativeMenuBar(false);
        // It stands on the drawn title band: no background of its own, the title's colour.
        m_menuBar->setStyleSheet(QStringLiteral("QMenuBar{background:transparent;color:%1;}"
                                                "QMenuBar::item{background:transparent;}"
                                                "QMenuBar::item:selected{background:rgba(255,255,255,40);}")
                                     .arg(QRNInitStyleManager::getInstance()->projectPalette().textColor.name()));
    }
    m_helpMenu = m_menuBar->addMenu(menuText("Help"));
    if (flag == 1) {
        m_helpMenu->addActions({m_actPreferences, m_actHome});
        m_helpMenu->addSeparator();
        m_helpMenu->addActions({m_actUserGuide, m_actFAQs, m_actSupportCenter});
        m_helpMenu->addSeparator();
        m_helpMenu->addActions({m_actUpdates, m_actShowLog, m_actAbout});
    } else {
        m_helpMenu->addActions({m_actPreferences, m_actAbout, m_actHelp, m_actHome});
        m_helpMenu->addSeparator();
        m_helpMenu->addActions({m_actUpdates, m_actShowLog});
    }
    m_menuBar->show();

    connect(m_actHome, &QAction::triggered, this, &QRNInitMainWindow::ActOnHome);
    connect(m_actHelp, &QAction::triggered, this, &QRNInitMainWindow::ActOnHelp);
    connect(m_actAbout, &QAction::triggered, this, &QRNInitMainWindow::ActOnAbout);
    connect(m_actPreferences, &QAction::triggered, this, &QRNInitMainWindow::ActOnPreferDlg);
    connect(m_actUpdates, &QAction::triggered, this, &QRNInitMainWindow::ActOnUpdates);
    // UniqueConnection keeps a second connection off the action when setLogEnable has already
    // connected it; a second connection would open the folder twice per click.
    connect(m_actShowLog, &QAction::triggered, this, &QRNInitMainWindow::ActShowLog, Qt::UniqueConnection);
    if (m_actUserGuide)
        connect(m_actUserGuide, &QAction::triggered, this, &QRNInitMainWindow::ActOnUserGuide);
    if (m_actFAQs)
        connect(m_actFAQs, &QAction::triggered, this, &QRNInitMainWindow::ActOnFAQs);
    if (m_actSupportCenter)
        connect(m_actSupportCenter, &QAction::triggered, this, &QRNInitMainWindow::ActOnSupportCenter);
}

void QRNInitMainWindow::retranslateUi()
{
    // Each menu that exists resets the shared action texts. With neither menu set, the actions
    // keep the texts they were created with.
    for (QMenu* menu : {m_popupMenu, m_helpMenu}) {
        if (!menu)
            continue;
        if (menu == m_helpMenu)
            menu->setTitle(menuText("Help"));
        m_actHome->setText(menuText("Home"));
        m_actHelp->setText(menuText("Help"));
        m_actShowLog->setText(menuText("Show Logs..."));
        m_actUpdates->setText(menuText("Check for Updates"));
    }
    if (m_actUserGuide)
        m_actUserGuide->setText(menuText("User Guide"));
    if (m_actFAQs)
        m_actFAQs->setText(menuText("FAQs"));
    if (m_actSupportCenter)
        m_actSupportCenter->setText(menuText("Support Center"));
    // Checking Close alone is enough, since InitBtn makes all five buttons together.
    if (m_btnClose) {
        m_btnClose->setToolTip(tr("Close"));
        m_btnMax->setToolTip(tr("Maximize"));
        m_btnRestore->setToolTip(tr("Restore"));
        m_btnMenu->setToolTip(tr("Menu"));
        m_btnMin->setToolTip(tr("Minimize"));
    }
}

void QRNInitMainWindow::InitUpdater()
{
    Q_UNUSED(m_initUpdater)
}

void QRNInitMainWindow::InitLogInfo()
{
    // Only InitVersion0 opens the log at start. The member defaults to InitVersion1, but Init
    // overwrites it before this runs.
    if (m_initVersion != InitVersion0)
        return;
    MMLogEnable(true);
    InitLogPath();
}

void QRNInitMainWindow::InitLogPath()
{
    // Per-product log folder. Its log.txt is stored in the settings for ActShowLog and handed to
    // the logger, then the banners are written.
    const QString folder = QRNProjectPath::getLogFilePath(QString::fromLatin1(kCompany), QString::fromLatin1(kProductTitle));
    QRNProjectSetting::setLogFilePath(folder + QStringLiteral("/log.txt"));
    MMLogInit(folder.toUtf8().constData(), "log.txt");
    writeStartBanners(QString::fromLatin1(kProductTitle), QString::fromLatin1(kVersion));
}

void QRNInitMainWindow::writeStartBanners(const QString& product, const QString& version)
{
    MMLog("[UI] --------------- %s (version %s) ---------------", product.toUtf8().constData(),
          version.toUtf8().constData());
    // The build time is that of this file, taken from the standard date and time macros.
    MMLog("[UI] Build Time: %s, %s", __DATE__, __TIME__);
    MMLog("[UI] System Version :%s", QUiCommonInterface::SystemVersionInfo().toUtf8().constData());
}

void QRNInitMainWindow::InitLogMenuConfig()
{
    // Applies the stored show-logs choice; without the common settings nothing changes.
    if (QBaseCommonAppConfigure* settings = commonSettings())
        setLogEnable(settings->bc_show_logs);
}

void QRNInitMainWindow::setLogEnable(bool on)
{
    MMLogEnable(on);
    // Turning logging on reopens the log file and writes the banners again.
    if (on)
        InitLogPath();
    if (!m_actShowLog) {
        m_actShowLog = new QAction(menuText("Show Logs..."), this);
        connect(m_actShowLog, &QAction::triggered, this, &QRNInitMainWindow::ActShowLog);
    }
    if (QBaseCommonAppConfigure* settings = commonSettings())
        settings->bc_show_logs = on;
    if (!m_helpMenu)
        return;
    // Removing first keeps the action from being listed twice. Removing an action the menu lacks
    // does nothing, and when on, the action comes back at the end of the menu.
    m_helpMenu->removeAction(m_actShowLog);
    if (on)
        m_helpMenu->addAction(m_actShowLog);
}

void QRNInitMainWindow::InitLanguge()
{
    QString name;
    // The common settings take precedence; an empty language there is replaced by the default and
    // stored back. Without those settings, the name comes from Language_item, with the default if
    // it is absent.
    if (QBaseCommonAppConfigure* settings = commonSettings()) {
        if (settings->sc_display_language.isEmpty())
            settings->sc_display_language = QRNProjectSetting::getDefaultLangName();
        name = settings->sc_display_language;
    } else {
        name = QRNProjectSetting::GetItemValue(QStringLiteral("Language_item"), QStringLiteral("Language_Name"),
                                               QRNProjectSetting::getDefaultLangName());
    }
    const QString languages = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/Language/");
    // Language.xml maps the chosen name to a language item, whose file is loaded from the same
    // folder.
    const QRNLanguageItem language = QRNProjectSetting::GetLanguageFile(languages + QStringLiteral("Language.xml"), name);
    QRNProjectSetting::setLanguageType(language.name);
    QRNProductSetting::setProductLanguage(QRNProjectSetting::getLangAddrName());
    setLanguge(languages + language.file);
}

bool QRNInitMainWindow::setLanguge(QString path)
{
    // A missing path or a folder leaves the current translator in place and returns false.
    if (!QFile::exists(path) || QFileInfo(path).isDir())
        return false;
    if (m_translator)
        QApplication::removeTranslator(m_translator);
    delete m_translator;
    // The translator is owned here: it is deleted when replaced and in the destructor. A
    // translator passed to setTranslator therefore must not be deleted elsewhere.
    m_translator = new QTranslator;
    m_translator->load(path);
    QApplication::installTranslator(m_translator);
    retranslateUi();
    resetControlLocation();
    return true;
}

int QRNInitMainWindow::mainMenuFlag()
{
    return 0;
}

void QRNInitMainWindow::setTranslator(QTranslator* translator)
{
    m_translator = translator;
}

void QRNInitMainWindow::LangugeChangeSet(bool changed)
{
    // Reinstalls the current translator; the language is read again from the settings only when
    // changed is true.
    if (m_translator)
        QApplication::installTranslator(m_translator);
    if (changed)
        InitLanguge();
}

void QRNInitMainWindow::resizeShow()
{
    if (!m_btnMax)
        return;
    m_btnMax->setVisible(!isMaxSize());
    m_btnRestore->setVisible(isMaxSize());
}

void QRNInitMainWindow::setWindowsFixed()
{
    // A fixed window cannot be stretched, and both size buttons are disabled rather than hidden.
    setStretchPolicy(StretchNone);
    if (m_btnMax)
        m_btnMax->setEnabled(false);
    if (m_btnRestore)
        m_btnRestore->setEnabled(false);
}

void QRNInitMainWindow::setIsInitUpdater(bool on)
{
    m_initUpdater = on;
}

void QRNInitMainWindow::InitSystemTray() {}

void QRNInitMainWindow::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

void QRNInitMainWindow::OnClose()
{
    QDialogColseAnimation::ColseTransparentAnimation(*this);
}

void QRNInitMainWindow::OnMenu()
{
    // The menu opens 50 px left of the pointer; with no popup menu set, the button does nothing.
    if (m_popupMenu)
        m_popupMenu->popup(QCursor::pos() - QPoint(50, 0));
}

void QRNInitMainWindow::openPage(const QString& address, const char* page)
{
    // An empty address is logged with the page's name and no browser is opened.
    if (address.isEmpty()) {
        MMLog("[UI] The %s page has no address: no redirect service is configured", page);
        return;
    }
    // TolerantMode accepts addresses with common mistakes such as unescaped spaces.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void QRNInitMainWindow::ActOnHome()
{
    openPage(QRNProductSetting::getProductHomeUrl(), "home");
}

void QRNInitMainWindow::ActOnHelp()
{
    openPage(QRNProductSetting::getProductHelpUrl(), "help");
}

void QRNInitMainWindow::ActOnUserGuide()
{
    openPage(QRNProductSetting::getProductUserGuideUrl(), "user guide");
}

void QRNInitMainWindow::ActOnFAQs()
{
    openPage(QRNProductSetting::getProductFAQsUrl(), "FAQ");
}

void QRNInitMainWindow::ActOnSupportCenter()
{
    openPage(QRNProductSetting::getProductSupportCenterUrl(), "support");
}

void QRNInitMainWindow::ActOnProductPage()
{
    openPage(QRNProductSetting::getProductPageUrl(), "product");
}

void QRNInitMainWindow::ActOnAbout()
{
    QRNAboutDlg about(this);
    CenterDlg(about);
    // Modal: exec returns only when the About dialog closes.
    about.exec();
}

void QRNInitMainWindow::ActOnPreferDlg() {}

void QRNInitMainWindow::ActOnUpdates()
{
    QRNProductSetting::checkForUpdate();
}

void QRNInitMainWindow::setAutoUpdate(bool on)
{
    QRNProductSetting::setAutoCheckUpdate(on);
}

void QRNInitMainWindow::ActShowLog()
{
    const QString path = QRNProjectSetting::getLogFilePath();
    qDebug() << path;
    // Shows the log file in the desktop's file manager.
    QUiCommonInterface::showFileInFolder(path.toUtf8().constData());
}

void QRNInitMainWindow::OnMaxSize()
{
    // Maximize and Restore both go through OnBtnMax, which toggles the size; they differ only in
    // which button is visible.
    OnBtnMax();
}

void QRNInitMainWindow::OnRestoreSize()
{
    OnBtnMax();
}

void QRNInitMainWindow::OnBtnMax()
{
    QRNMainWindow::OnBtnMax();
    // After the base toggles the size, the visible button is swapped to match.
    resizeShow();
}

void QRNInitMainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // With the tray disabled, clicks on the icon are ignored.
    if (!m_trayEnabled)
        return;
    // Single and double clicks both restore the window to normal size; other activation reasons do
    // nothing.
    if (reason == QSystemTrayIcon::Trigger)
        trayIconActivatedTrigger();
    else if (reason == QSystemTrayIcon::DoubleClick)
        trayIconActivatedDoubleClick();
}

void QRNInitMainWindow::trayActHideWindows()
{
    hide();
}

void QRNInitMainWindow::trayActShowWindows()
{
    show();
}

void QRNInitMainWindow::trayActQuitWindows()
{
    // Quits the whole event loop, not just this window.
    QCoreApplication::quit();
}

void QRNInitMainWindow::trayIconActivatedTrigger()
{
    showNormal();
}

void QRNInitMainWindow::trayIconActivatedDoubleClick()
{
    showNormal();
}
