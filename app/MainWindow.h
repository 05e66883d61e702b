#pragma once

#include "frame/family/QXBSubMainWindow.h"

class QAction;
class QMainWidget;
class QQuickStartWidget;

// The recorder's main window: installs the virtual device, brings up the codec library, runs
// the window base's start-up chain with the recorder's answers, hosts the pages and the quick
// start, and asks before closing while recordings wait to be saved.
class MainWindow : public QXBSubMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Installs or upgrades the virtual audio device from the copy in the resources.
    static void loading();
    // The per-device part of the analytics client id.
    static QString getDID();

    void retranslateUi() override;
    void InitProjectInfo() override;
    void InitMessageBox() override;
    QMargins mainTransparentMargins() override;
    void InitMainMenuStyle() override;
    void InitSize() override;
    void resetControlLocation() override;
    void InitMenu() override;
    void InitLanguge() override;
    bool setLanguge(QString path) override;
    int mainMenuFlag() override;
    void Init() override;
    void resetAllWarning() override;
    void resetAllOutpath() override;

    QMainWidget* mainWidget() const { return m_mainWidget; }
    // The quick start, built when it is first shown or asked for: most starts never show it.
    QQuickStartWidget* quickStart();
    QAction* quickStartAction() const { return m_actQuickStart; }

public slots:
    void onExit();
    void ActOnPreferDlg() override;
    void ActOnQuickStart();
    void setAutoStart(bool on);
    void OnClose() override;
    void onQuickStartFinish();

private:
    QAction* m_actQuickStart = nullptr;
    QMainWidget* m_mainWidget = nullptr;
    QQuickStartWidget* m_quickStart = nullptr;
};

// Kept for callers that ask for administrator rights up front; nothing here needs them.
bool runAsAdmin();
