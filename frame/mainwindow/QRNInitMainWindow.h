#pragma once

#include "frame/mainwindow/Ui_MainWindow.h"
#include "widgets/windows/QRNMainWindow.h"

#include <QMargins>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QMenuBar;
class QRNBaseButton;
class QTranslator;

// Abstract base of the application's main window: title-bar buttons drawn inside the window,
// the Help menu with the product's web pages, About and the update check, the log file with
// its start banners, and the interface language. Init fixes the order of initialisation; the
// application fills the pure steps.
class QRNInitMainWindow : public QRNMainWindow, public Ui::MainWindow
{
    Q_OBJECT
public:
    // 0: the base opens the log at start; 1: a subclass decides.
    enum InitVersion { InitVersion0 = 0, InitVersion1 = 1 };

    explicit QRNInitMainWindow(QWidget* parent = nullptr);
    ~QRNInitMainWindow() override;

    virtual void retranslateUi();
    virtual void InitProjectInfo() = 0;
    virtual void InitMessageBox() = 0;
    virtual QMargins mainTransparentMargins() = 0;
    virtual void InitMainMenuStyle() = 0;
    virtual void InitSize();

    void resetControlLocation() override;
    virtual void Init(InitVersion version);
    virtual void InitBtn();
    virtual void InitMenu();
    virtual void InitUpdater();
    virtual void InitLogInfo();
    virtual void InitLogPath();
    virtual void InitLogMenuConfig();
    virtual void InitLanguge();
    virtual bool setLanguge(QString path);
    virtual int mainMenuFlag();

    // The three "[UI] " lines that open a log: product and version, build time, system.
    static void writeStartBanners(const QString& product, const QString& version);

    void setTranslator(QTranslator* translator);
    void resizeShow();
    void setWindowsFixed();
    void setIsInitUpdater(bool on);
    void InitSystemTray();

    // Linux has no system menu bar: the window's own bar stands in the drawn title band.
    QMenuBar* mainMenuBar() const { return m_menuBar; }
    QMenu* helpMenu() const { return m_helpMenu; }
    void setPopupMenu(QMenu* menu);
    InitVersion initVersion() const { return m_initVersion; }

public slots:
    virtual void OnClose();
    virtual void OnMenu();
    virtual void ActOnHome();
    virtual void ActOnHelp();
    virtual void ActOnAbout();
    virtual void ActOnPreferDlg();
    virtual void ActOnUpdates();
    virtual void ActShowLog();
    virtual void setAutoUpdate(bool on);
    virtual void ActOnUserGuide();
    virtual void ActOnFAQs();
    virtual void ActOnSupportCenter();
    virtual void ActOnProductPage();
    virtual void OnMaxSize();
    virtual void OnRestoreSize();
    void OnBtnMax() override;
    virtual void iconActivated(QSystemTrayIcon::ActivationReason reason);
    virtual void setLogEnable(bool on);
    virtual void trayActHideWindows();
    virtual void trayActShowWindows();
    virtual void trayActQuitWindows();
    virtual void trayIconActivatedTrigger();
    virtual void trayIconActivatedDoubleClick();
    void LangugeChangeSet(bool changed);

protected:
    bool event(QEvent* event) override;
    void openPage(const QString& address, const char* page);

    QTranslator* m_translator = nullptr;
    bool m_trayEnabled = true;
    bool m_initUpdater = true;
    QRNBaseButton* m_btnMenu = nullptr;
    QRNBaseButton* m_btnClose = nullptr;
    QRNBaseButton* m_btnMin = nullptr;
    QRNBaseButton* m_btnMax = nullptr;
    QRNBaseButton* m_btnRestore = nullptr;
    QMenu* m_popupMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_actHome = nullptr;
    QAction* m_actHelp = nullptr;
    QAction* m_actAbout = nullptr;
    QAction* m_actPreferences = nullptr;
    QAction* m_actUpdates = nullptr;
    QAction* m_actShowLog = nullptr;
    QAction* m_actUserGuide = nullptr;
    QAction* m_actFAQs = nullptr;
    QAction* m_actSupportCenter = nullptr;
    InitVersion m_initVersion = InitVersion1;
};
