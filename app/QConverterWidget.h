#pragma once

#include "capture/actions/ActionType.h"
#include "capture/actions/QCaptureSubject.h"
#include "capture/targets/QAppAnalyticThread.h"
#include "capture/targets/QAppItem.h"
#include "media/analysis/QXBFormatSettingObserver.h"
#include "widgets/windows/QRNMessageBox.h"
#include "widgets/windows/QRNWidget.h"

#include <QHash>
#include <QStringList>

class QAddAndDragFileWgt;
class QAppListButton;
class QAppListDialog;
class QAudioCaptureThread;
class QCaptureListWgt;
class QConverterBottomWgt;
class QRNBaseButton;
class QRNFormatManager;
class QThread;

// The Capturing List page: the user picks the application to capture, starts and stops
// capturing, sees the captured recordings and saves them. It owns the capture engine's workers
// of this page, the capture targets with their file "AppList.xml" and the preset manager, and it
// is the subject of the recorder's action state that the list, the bottom bar and the page host
// follow.
class QConverterWidget : public QRNWidget, public QXBFormatSettingObserver, public QCaptureSubject
{
    Q_OBJECT

public:
    explicit QConverterWidget(QWidget* parent = nullptr);
    ~QConverterWidget() override;

    Sonavex::ActionType actionType() override;
    void resetControlLocation() override;

    void retranslateUi();
    QCaptureListWgt* captureListWgt() const { return m_captureList; }
    // The same as pressing Save; whether a save started.
    bool startSaveCaptureFile();

    bool startCapture(QString appPath);
    void onActionChange(Sonavex::ActionType state);
    void showCaptureStartOrStop(bool capturing);
    void showConvertStartOrStop(bool) {}
    void showAudioEmptyWgt(bool) {}
    void resizeBtnAddApp();
    void InitAppData();
    void saveAppData();
    void InitFormatMgr();

    // The analytics labels of the formats saved with since the program started, each once.
    QStringList usedFormatLabels() const { return m_usedFormats; }
    // "Format_MP3_Sas" and the like, from a record's preset names; empty for no media type.
    static QString formatLabel(const QString& categorie, const QString& mediaType, const QString& encoder);

    QAppListButton* appButton() const { return m_btnAppList; }
    QAppListDialog* appListDialog() const { return m_appListDlg; }
    QAddAndDragFileWgt* addArea() const { return m_addFileWgt; }
    QRNBaseButton* startButton() const { return m_btnStart; }
    QRNBaseButton* stopButton() const { return m_btnStop; }
    QConverterBottomWgt* bottomWgt() const { return m_bottomWgt; }
    QAudioCaptureThread* captureThread() const { return m_captureThread; }
    QAppAnalyticThread* analyticThread() const { return m_analyticThread; }
    QRNFormatManager* formatManager() const { return m_formatMgr; }
    QAppItem selectedApp() const { return m_selectApp; }
    bool isFirstRun() const { return m_firstRun; }
    // A message box over the page with one OK button.
    void showWarning(QRNMessageBox::Icon icon, const QString& message);
    // The same in a box the caller made (and measured its text with), the text wrapped at a width.
    void showWarning(QRNMessageBox& box, QRNMessageBox::Icon icon, const QString& message, int textWidth);

public slots:
    void onBtnAppList();
    void onBtnAddFile();
    void onLoadAppFinish(int state, const QAppAnalyticThread::Pass& pass);
    void onLoadAppInfo(QStringList paths);
    void onSelectAppChange(QAppItem item);
    void onNoSelectApp();
    void onShowAddAppWgt(bool show);
    void onConvertListEmpty();
    void onAppHidePopup();
    void onBtnStartCapture();
    void onBtnStopCapture();
    void onCaptureFinish();
    // The link to the capture server was lost while capturing.
    void onCaptureServerLost();
    void onOpenCaptureAppComplete(bool connected);
    void onBtnStartExport();
    void onBtnStopExport();
    void onExportFininsh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();
    void InitView();
    void InitCtrl();
    // The state the page returns to when nothing runs: 2 with rows in the list, else 0.
    Sonavex::ActionType restingState() const;
    void layoutStartStopText(QRNBaseButton* button);
    // Lists of default applications handed to the analysis worker; the user's own are the others.
    enum class DefaultApps { Installed, Moved };
    void analyseDefaultApps(const QStringList& paths, DefaultApps kind);
    // Hands the waiting application to the capture controller and starts the run.
    void beginCaptureRun();
    void onAudioDriverRestored();

    Sonavex::ActionType m_actionType = Sonavex::Idle;
    QAppListButton* m_btnAppList = nullptr;
    QAppListDialog* m_appListDlg = nullptr;
    QConverterBottomWgt* m_bottomWgt = nullptr;
    QCaptureListWgt* m_captureList = nullptr;
    QAddAndDragFileWgt* m_addFileWgt = nullptr;
    QRNBaseButton* m_btnStart = nullptr;
    QRNBaseButton* m_btnStop = nullptr;
    QAppAnalyticThread* m_analyticThread = nullptr;
    QAudioCaptureThread* m_captureThread = nullptr;
    bool m_firstRun = false;
    // The analysis passes of default applications not yet finished, by number.
    QHash<int, DefaultApps> m_defaultPasses;
    QAppItem m_selectApp;
    // Start's reinstall of the capture server, while it runs.
    QThread* m_driverRestore = nullptr;
    // What the run that Start asked for captures, until it begins; an empty path after Stop.
    QString m_waitingPath;
    QAppItem m_waitingApp;
    QRNFormatManager* m_formatMgr = nullptr;
    QStringList m_usedFormats;
};
