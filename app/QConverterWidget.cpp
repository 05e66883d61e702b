/*
 * Drives the capture page. It chooses the target application from a list kept in the app-data
 * folder, starts and stops captures through the capture thread, and saves recordings through the
 * capture list in the chosen format. The action state lives in m_actionType, and notify pushes
 * each change to the attached list and bottom bar. When a capture or save ends, restingState picks
 * Idle or WaitingSave from the list's count. Application files are analysed on the analytic
 * thread, and its passes are matched back to their requests by number. A missing capture driver is
 * restored on a worker thread before the run begins.
 */
#include "app/QConverterWidget.h"

#include "analytics/QCaptureGADelegate.h"
#include "app/QCaptureListWgt.h"
#include "app/QConverterBottomWgt.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/targets/QAppAnalyticThread.h"
#include "capture/targets/QAppList.h"
#include "capture/utils/QACUtils.h"
#include "capture/utils/QAppCommonUtils.h"
#include "capture/widgets/QAddAndDragFileWgt.h"
#include "capture/widgets/QAppListButton.h"
#include "capture/widgets/QAppListDialog.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/user/QRecentFormatList.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "platform/bundles/Bundle.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QThread>

namespace {

const QColor kDisabledText(109, 109, 129);

// Names are appended directly to the app-data path, so each must start with a slash.
QString appDataFile(const char* name)
{
    return QRNProjectPath::getAppDataPath(QString(), QString()) + QLatin1String(name);
}

} // namespace

QConverterWidget::QConverterWidget(QWidget* parent)
    : QRNWidget(parent)
{
    // A missing app list file marks a first run. The default applications are then searched for
    // instead of read, and onShowAddAppWgt does nothing until that search ends.
    m_firstRun = !QFileInfo::exists(appDataFile("/AppList.xml"));
    // Recordings of an earlier run that were neither saved nor given up stay where they are:
    // the run may have been killed, or its save failed.
    const int kept = QDir(QACUtils::getTempAudioFolder()).entryList(QDir::Files | QDir::Hidden).size();
    if (kept > 0)
        MMLog("[UI] %d unsaved recording(s) kept in %s", kept, qUtf8Printable(QACUtils::getTempAudioFolder()));
    setBackgrounColor(Qt::transparent);
    // Init makes the threads and widgets that InitAppData and InitFormatMgr then use.
    Init();
    InitAppData();
    InitFormatMgr();
}

QConverterWidget::~QConverterWidget()
{
    // Its finished signal is cut first, so onAudioDriverRestored is not called on an object being
    // destroyed. The restore is then waited for before its thread object is deleted.
    if (m_driverRestore) {
        disconnect(m_driverRestore, nullptr, this, nullptr);
        m_driverRestore->wait();
        delete m_driverRestore;
        m_driverRestore = nullptr;
    }
    // The app list is written while its dialog still exists.
    saveAppData();
    QStringList labels = m_usedFormats;
    // Reports every format label used this session, joined by commas, for example "Format_MP3_Hq,
    // Format_WAV".
    QCaptureGADelegate::sendFormatSave(labels.join(QStringLiteral(", ")));
    if (m_formatMgr) {
        // The manager takes its format subject with it.
        if (QXBFormatSettingSubject* subject = m_formatMgr->fromatObserverSubject()) {
            subject->detach(this);
            subject->detach(m_captureThread);
            subject->detach(m_bottomWgt);
        }
        // Both this object's and the capture thread's subject pointers are cleared, so neither
        // refers to the subject once the manager below is deleted.
        QXBFormatSettingObserver::setSubject(nullptr);
        if (m_captureThread)
            m_captureThread->setSubject(nullptr);
    }
    // The format manager goes first, once no observer is attached to its subject.
    delete m_formatMgr;
    delete m_btnAppList;
    delete m_analyticThread;
    delete m_addFileWgt;
    delete m_appListDlg;
    delete m_captureThread;
    delete m_bottomWgt;
    delete m_captureList;
}

Sonavex::ActionType QConverterWidget::actionType()
{
    return m_actionType;
}

void QConverterWidget::Init()
{
    // Both thread objects are made without a parent; the destructor deletes them.
    m_analyticThread = new QAppAnalyticThread;
    m_captureThread = new QAudioCaptureThread;
    InitView();
    InitCtrl();
    retranslateUi();
}

void QConverterWidget::InitView()
{
    m_btnAppList = new QAppListButton(this);
    m_appListDlg = new QAppListDialog(this);
    m_btnStart = new QRNBaseButton(this);
    m_btnStop = new QRNBaseButton(this);
    m_bottomWgt = new QConverterBottomWgt(this);
    m_captureList = new QCaptureListWgt(this);
    m_addFileWgt = new QAddAndDragFileWgt(this);

    // The list and the bottom bar observe this widget's action state and are refreshed on each
    // notify.
    attach(m_captureList);
    attach(m_bottomWgt);

    m_btnAppList->setButtonImage(QRNProjectPath::getResourcePath("/image/MainWgt/btn_appList.png"), true);
    m_btnAppList->setIconRect(QRect(5, -1, 25, 25));
    m_btnAppList->setTextRect(QRect(35, -1, 110, 0));
    m_btnAppList->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnAppList->setTextColor(Qt::white, Qt::white, Qt::white, kDisabledText);
    QInitCtrlStyle::InitFont(m_btnAppList, 13, false);

    const struct
    {
        QRNBaseButton* button;
        const char* icon;
    } startStop[] = {{m_btnStart, "/image/MainWgt/icon_start.png"}, {m_btnStop, "/image/MainWgt/icon_stop.png"}};
    for (const auto& entry : startStop) {
        QInitCtrlStyle::InitRNButton(entry.button, 80, 36);
        entry.button->setButtonImage(QRNProjectPath::getResourcePath("/image/MainWgt/btn_start.png"), true);
        entry.button->setIconBtnMode(true);
        entry.button->setBtnIcon(QRNProjectPath::getResourcePath(entry.icon));
        entry.button->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Start waits for an application to be chosen, and Stop shows only while capturing.
    m_btnStart->setEnabled(false);
    m_btnStop->hide();
    m_captureList->hide();
    // Shows the add-application area in place of the empty list. On a first run this does nothing.
    onShowAddAppWgt(true);
}

void QConverterWidget::InitCtrl()
{
    connect(m_btnAppList, &QAbstractButton::clicked, this, &QConverterWidget::onBtnAppList);
    connect(m_addFileWgt, &QAddAndDragFileWgt::emitOnBtnAddFile, this, &QConverterWidget::onBtnAddFile);
    connect(m_addFileWgt, &QAddAndDragFileWgt::emitLoadFiles, this, &QConverterWidget::onLoadAppInfo);
    connect(m_analyticThread, &QAppAnalyticThread::emitFinished, this, &QConverterWidget::onLoadAppFinish);
    connect(m_appListDlg, &QAppListDialog::emitSelectedChange, m_btnAppList, &QAppListButton::itemChange);
    connect(m_appListDlg, &QAppListDialog::emitSelectedChange, this, &QConverterWidget::onSelectAppChange);
    connect(m_appListDlg, &QAppListDialog::emitOnBtnAddFile, this, &QConverterWidget::onBtnAddFile);
    connect(m_appListDlg, &QAppListDialog::emitRemoveSelect, m_btnAppList, &QAppListButton::resetButton);
    connect(m_appListDlg, &QAppListDialog::emitCancelSelect, this, &QConverterWidget::onNoSelectApp);
    connect(m_appListDlg, &QAppListDialog::emitHidePopup, this, &QConverterWidget::onAppHidePopup);
    connect(m_btnStart, &QAbstractButton::clicked, this, &QConverterWidget::onBtnStartCapture);
    connect(m_btnStop, &QAbstractButton::clicked, this, &QConverterWidget::onBtnStopCapture);
    connect(m_captureThread, &QAudioCaptureThread::emitStartAppCompleted, this,
            &QConverterWidget::onOpenCaptureAppComplete);
    connect(m_captureThread, &QAudioCaptureThread::emitNewMediaChunk, m_captureList, &QCaptureListWgt::addCaptureChunk);
    // Queued connections run the end-of-capture and server-loss handlers on this widget's thread,
    // after the emitting code has returned.
    connect(m_captureThread, &QAudioCaptureThread::emitCaptureFinish, this, &QConverterWidget::onCaptureFinish,
            Qt::QueuedConnection);
    connect(m_captureThread, &QAudioCaptureThread::emitCCDisconnected, this, &QConverterWidget::onCaptureServerLost,
            Qt::QueuedConnection);
    // qOverload picks the list's chunkStateChanged slot that takes a recording.
    connect(m_captureThread, &QAudioCaptureThread::emitChunkStateChanged, m_captureList,
            qOverload<QCaptureMediaChunk*>(&QCaptureListWgt::chunkStateChanged));
    connect(m_captureThread, &QAudioCaptureThread::emitRefreshDurationView, m_captureList,
            &QCaptureListWgt::refreshDurationColView);
    connect(m_captureThread, &QAudioCaptureThread::emitRefreshAudioDataView, m_captureList,
            &QCaptureListWgt::refreshToolColView);
    connect(m_captureThread, &QAudioCaptureThread::emitRefreshAudioTagView, m_captureList,
            &QCaptureListWgt::refreshAudioTagView);
    connect(m_captureList, &QCaptureListWgt::emitExportFinish, this, &QConverterWidget::onExportFininsh);
    connect(m_captureList, &QCaptureListWgt::emitListIsEmpty, this, &QConverterWidget::onConvertListEmpty);
    connect(m_bottomWgt, &QConverterBottomWgt::emitClickBtnSave, this, &QConverterWidget::onBtnStartExport);
    connect(m_bottomWgt, &QConverterBottomWgt::emitClickBtnStop, this, &QConverterWidget::onBtnStopExport);
}

void QConverterWidget::InitAppData()
{
    QAppList files;
    // On a first run there is no stored list; the installed default applications are analysed and
    // added when that pass ends.
    if (m_firstRun) {
        const QStringList paths = files.getDefaultAppPath();
        if (!paths.isEmpty())
            analyseDefaultApps(paths, DefaultApps::Installed);
        return;
    }
    QVector<QAppItem> items;
    files.read(appDataFile("/AppList.xml"), items);
    m_appListDlg->addAppItem(items);
    QStringList moved;
    for (const QAppItem& item : qAsConst(items)) {
        // Only default entries whose file has gone are searched for again, by file name, as
        // happens when an application has moved to another folder.
        if (!item.isDefalutApp() || QFileInfo::exists(item.appFilePath()))
            continue;
        const QString found = files.getDefaultAppPath(QACUtils::getFileName(item.appFilePath()));
        if (!found.isEmpty())
            moved << found;
    }
    if (!moved.isEmpty())
        analyseDefaultApps(moved, DefaultApps::Moved);
    QProjectSetting* s = QProjectSetting::current();
    // Without project settings, no stored selection is restored.
    m_appListDlg->setListLocation(s ? s->s_select_app_path : QString());
}

void QConverterWidget::analyseDefaultApps(const QStringList& paths, DefaultApps kind)
{
    // The pass number returned by the analytic thread keys the kind, so onLoadAppFinish can tell
    // default passes from the user's.
    m_defaultPasses.insert(m_analyticThread->startAddFile(paths), kind);
}

void QConverterWidget::onLoadAppFinish(int state, const QAppAnalyticThread::Pass& pass)
{
    // The user's own lists are the passes not marked as default applications.
    const bool userAdd = !m_defaultPasses.contains(pass.number);
    // take removes the entry even for a pass that failed. For a user pass it returns a default
    // value that is never read.
    const DefaultApps kind = m_defaultPasses.take(pass.number);
    // Passes that did not finish are dropped without a message.
    if (state != QAppAnalyticThread::Finished)
        return;
    QVector<QAppItem> items = pass.items;
    // An empty result is reported as a failure, for default and user passes alike.
    if (items.isEmpty()) {
        showWarning(QRNMessageBox::IconError, tr("Failed to add the file."));
        return;
    }
    if (!userAdd) {
        for (QAppItem& item : items)
            item.setIsDefalutApp(true);
        m_appListDlg->addAppItem(items);
        // After a move, the item whose path matches the stored selection goes to addAppItem a
        // second time with true, the same call a user's pick goes through.
        if (kind == DefaultApps::Moved) {
            QProjectSetting* s = QProjectSetting::current();
            const QString stored = s ? s->s_select_app_path : QString();
            for (const QAppItem& item : qAsConst(items)) {
                if (item.appFilePath() == stored)
                    m_appListDlg->addAppItem(item, true);
            }
        }
        // A finished default pass ends the first run, so onShowAddAppWgt works from then on.
        m_firstRun = false;
        return;
    }
    // A user pass adds only its first item, and a false return is reported as a failure.
    if (!m_appListDlg->addAppItem(items.first(), true))
        showWarning(QRNMessageBox::IconError, tr("Failed to add the file."));
}

void QConverterWidget::onBtnAppList()
{
    // onAppHidePopup leaves the mark set only for a press inside this button, so a set mark means
    // this click is what hid the list.
    if (m_appListDlg->getIsShowPopup()) {
        // The list closed itself when it lost the focus to this click.
        m_appListDlg->setIsShowPopup(false);
        return;
    }
    const QPoint corner = m_btnAppList->mapToGlobal(QPoint(0, m_btnAppList->height() - 1));
    // The list opens just under the button, shifted 8 pixels left and 6 up.
    m_appListDlg->move(corner - QPoint(8, 6));
    m_appListDlg->setIsShowPopup(true);
    m_appListDlg->show();
    QCaptureGADelegate::sendClickAppList();
}

void QConverterWidget::onAppHidePopup()
{
    const QRect button(m_btnAppList->mapToGlobal(QPoint(0, 0)), m_btnAppList->size());
    const QPoint pointer = QCursor::pos();
    // The strict comparisons count the button's outermost pixels as outside.
    const bool inside = pointer.x() > button.left() && pointer.x() < button.right() && pointer.y() > button.top()
                        && pointer.y() < button.bottom();
    // A click on the button closed the list: that click's own handler clears the mark.
    if (!inside)
        m_appListDlg->setIsShowPopup(false);
}

void QConverterWidget::onBtnAddFile()
{
    QProjectSetting* s = QProjectSetting::current();
    // A desktop entry is an application here as a bundle is; a bundle folder can be dropped.
    const QString filter = tr("All Supported Formats(%1);;All Files(*.*)").arg(QStringLiteral("*.app *.desktop"));
    QFileDialog dialog(this, tr("Open"), s ? s->sc_default_open_path : QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The toolkit's own dialog on every desktop: only it reports the folders it opens.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QString chosen;
    // An application bundle is a folder: opening it picks the application instead.
    const auto pickBundle = [&dialog, &chosen](const QString& folder) {
        // A folder ending in ".app", in any case, that forms a valid bundle becomes the pick and
        // ends the dialog as accepted. Other folders are entered as usual.
        if (folder.endsWith(QLatin1String(".app"), Qt::CaseInsensitive) && platform::Bundle(folder).isValid()) {
            chosen = QDir::cleanPath(folder);
            static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        }
    };
    // The dialog is the context object, so the connections end with it; the lambda uses locals
    // that live only while exec runs.
    connect(&dialog, &QFileDialog::directoryEntered, &dialog, pickBundle);
    // A typed path opens its folder without that signal; the dialog's file model still tells.
    if (auto* files = dialog.findChild<QFileSystemModel*>())
        connect(files, &QFileSystemModel::rootPathChanged, &dialog, pickBundle);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A bundle picked by entering it wins; otherwise the first selected file is used.
    if (chosen.isEmpty() && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    if (chosen.isEmpty())
        return;
    // The next dialog opens where the pick lay, not inside a picked bundle.
    if (s)
        s->sc_default_open_path = QFileInfo(chosen).isDir() ? QFileInfo(chosen).absolutePath() : chosen;
    // This pass is not recorded in m_defaultPasses, so onLoadAppFinish treats it as the user's
    // own.
    m_analyticThread->startAddFile(QStringList{chosen});
}

void QConverterWidget::onLoadAppInfo(QStringList paths)
{
    // Dropped files take the same route; an empty drop starts nothing.
    if (!paths.isEmpty())
        m_analyticThread->startAddFile(paths);
}

void QConverterWidget::onSelectAppChange(QAppItem item)
{
    // An item without a path leaves the selection as it was; the button is resized either way.
    if (!item.appFilePath().isEmpty()) {
        m_selectApp = item;
        if (QProjectSetting* s = QProjectSetting::current())
            s->s_select_app_path = item.appFilePath();
        m_firstRun = false;
        // m_firstRun is cleared just before, because onShowAddAppWgt does nothing while it is set.
        onShowAddAppWgt(false);
    }
    resizeBtnAddApp();
}

void QConverterWidget::onNoSelectApp()
{
    m_selectApp = QAppItem();
    onShowAddAppWgt(true);
    resizeBtnAddApp();
}

void QConverterWidget::onConvertListEmpty()
{
    // The add area comes back when the list empties only if no application is chosen.
    if (m_selectApp.appFilePath().isEmpty())
        onShowAddAppWgt(true);
}

void QConverterWidget::onShowAddAppWgt(bool show)
{
    // Nothing changes during a first run, while the default applications are still being analysed.
    if (m_firstRun)
        return;
    m_btnStart->setEnabled(!show);
    // The list and the add area swap only while the list has no recordings. With recordings, both
    // stay as they are.
    if (m_captureList->getConvertCount() == 0) {
        m_addFileWgt->setVisible(show);
        m_captureList->setVisible(!show);
    }
    m_btnAppList->setTextColor(Qt::white, Qt::white, Qt::white, kDisabledText);
}

void QConverterWidget::resizeBtnAddApp()
{
    m_btnAppList->retranslateUi();
    // Rounded up: the button elides a text that is a fraction of a pixel wider than its room.
    const int textWidth = QInitCtrlStyle::TextWidth(m_btnAppList->font(), m_btnAppList->text());
    // The text gets at least 110 pixels, and the button is 55 pixels wider than its text room. For
    // example, a 140-pixel name gives a 195-pixel button.
    const int w = qMax(textWidth, 110);
    m_btnAppList->resize(w + 55, m_btnAppList->height());
    m_btnAppList->setTextRect(QRect(35, -1, w, 0));
    m_btnAppList->update();
    resetControlLocation();
}

void QConverterWidget::saveAppData()
{
    if (!m_appListDlg)
        return;
    QVector<QAppItem> items;
    m_appListDlg->getAppItem(items);
    // The whole list is written back, default entries included; the next start reads it instead of
    // searching for defaults.
    QAppList().save(appDataFile("/AppList.xml"), items);
}

void QConverterWidget::InitFormatMgr()
{
    m_formatMgr = new QRNFormatManager(this,
                                       QRNFormatManager::FormatFilters(QRNFormatManager::HideAudioAndVideo
                                                                       | QRNFormatManager::HideVideoOnly),
                                       QRNProjectPath::getResourcePath("/config/FormatConfig.xml"), appDataFile("/format/FormatCostom.xml"),
                                       appDataFile("/format/FormatRecent.xml"), appDataFile("/format/FormatCurrent.xml"));
    // This page turns off the manager's source-file and lossless options.
    m_formatMgr->setUseSourceFile(false);
    m_formatMgr->setUseLossless(false);
    QXBFormatSettingSubject* subject = m_formatMgr->fromatObserverSubject();
    subject->attach(this);
    // The capture thread follows the current format as well.
    subject->attach(m_captureThread);
    m_formatMgr->setInitCurrentFormat(QStringLiteral("Audio"), QStringLiteral("MP3"), QStringLiteral("Same as source"));
    // The bottom bar attaches itself to the same subject here; the destructor detaches it again.
    m_bottomWgt->setFormatMgr(m_formatMgr);
}

void QConverterWidget::onBtnStartCapture()
{
    // The state moves to Capturing even while the driver is still being restored, so Stop shows at
    // once. A press while already capturing changes no state.
    if (startCapture(m_selectApp.appFilePath()) && m_actionType != Sonavex::Capturing) {
        m_actionType = Sonavex::Capturing;
        showCaptureStartOrStop(true);
        notify();
    }
}

bool QConverterWidget::startCapture(QString appPath)
{
    QRNProjectPath::formatPath(appPath);
    // The path goes in as an argument, never as the format: a "%" in it stays as it is.
    MMLog("%s", qUtf8Printable(QStringLiteral("[UI] Open Application Original path:%1").arg(appPath)));
    // An empty path, or one that names nothing, gives a warning and no state change.
    if (!appPath.isEmpty() && QFileInfo::exists(appPath)) {
        // The path and item are held until the run begins, either now or when the driver restore
        // ends.
        m_waitingPath = appPath;
        m_waitingApp = m_selectApp;
        // A reinstall under way starts the run when it ends.
        if (m_driverRestore)
            return true;
        const QString driver = QAppCommonUtils::carriedAudioDriverPath();
        // With the driver present, the run begins at once.
        if (QAppCommonUtils::audioDriverPresent(driver)) {
            beginCaptureRun();
            return true;
        }
        // The capture server has ended since the program started: it is installed and started
        // again as then, before the run looks for it. That takes a second or more, on a thread of
        // its own: meanwhile the window answers and Stop shows in Start's place.
        m_driverRestore = QThread::create([driver] { QAppCommonUtils::restoreAudioDriverWithPath(driver); });
        // finished is emitted from the worker thread, so the slot runs on this widget's thread,
        // which then deletes the thread object.
        connect(m_driverRestore, &QThread::finished, this, &QConverterWidget::onAudioDriverRestored);
        m_driverRestore->start();
        return true;
    }
    showWarning(QRNMessageBox::IconWarning, tr("The file path doesn't exist."));
    return false;
}

void QConverterWidget::onAudioDriverRestored()
{
    if (!m_driverRestore)
        return;
    // wait makes sure the thread has fully stopped before it is deleted.
    m_driverRestore->wait();
    delete m_driverRestore;
    m_driverRestore = nullptr;
    // Unless Stop was pressed meanwhile; whether the server came back the run tells.
    const bool begin = !m_waitingPath.isEmpty();
    if (begin)
        beginCaptureRun();
    // After the run's own lines: whoever reads the log sees the reinstall's outcome whole.
    MMLog("[UI] Capture server reinstall ended: %s", begin ? "the run begins" : "Stop came first, no run");
}

void QConverterWidget::beginCaptureRun()
{
    // The waiting pair is cleared once handed over, so a later restore end or Stop finds nothing
    // waiting.
    m_captureThread->setCaptureApp(m_waitingPath, m_waitingApp);
    m_waitingPath.clear();
    m_waitingApp = QAppItem();
    m_captureThread->startCapture();
}

void QConverterWidget::onOpenCaptureAppComplete(bool connected)
{
    // A connected run needs nothing more here.
    if (connected)
        return;
    // First drops back to Idle or WaitingSave, by the list's count.
    onActionChange(restingState());
    // Nothing will be recorded: the application this run opened is asked to quit, before the
    // box waits for the user.
    m_captureThread->stopCapture();
    const QString name = m_selectApp.appName();
    QString message;
    switch (m_captureThread->result()) {
    case QAudioCaptureThread::VitalFilesLost:
        message = tr("Vital files lost, please close the antivirus software \nor firewall and reinstall the program.");
        break;
    case QAudioCaptureThread::OpenAppFailed:
        message = tr("Open %1 failed, please confirm whether it's installed correctly and check if it's blocked by "
                     "antivirus software or firewall.")
                      .arg(name);
        break;
    case QAudioCaptureThread::ConnectFailed:
        message = tr("Connecting %1 failed, please try again after closing it and check if it's blocked by antivirus "
                     "software or firewall.")
                      .arg(name);
        break;
    case QAudioCaptureThread::AudioDriverFailed:
        message = tr("Audio driver installation failed, please close the antivirus software \nor firewall and run the "
                     "current program again.");
        break;
    default:
        break;
    }
    showWarning(QRNMessageBox::IconWarning, message);
}

void QConverterWidget::onBtnStopCapture()
{
    // A run that waits for the reinstall of its capture server is not begun.
    m_waitingPath.clear();
    m_captureThread->stopCapture();
}

void QConverterWidget::onCaptureServerLost()
{
    // A loss is handled only during a capture; at any other time it is ignored.
    if (m_actionType != Sonavex::Capturing)
        return;
    // Nothing more can arrive: the recordings end as they are and the run finishes. The target
    // application is left running, the user may still be using it; the next Start records it
    // again.
    m_captureThread->stopConvert();
    showWarning(QRNMessageBox::IconWarning,
                tr("The capture server stopped during the capture. The recordings made so far are kept; press "
                   "Start to capture again."));
}

void QConverterWidget::onCaptureFinish()
{
    // The list finishes its recordings before the state is chosen from its count.
    m_captureList->onCaptureFinish();
    onActionChange(restingState());
}

Sonavex::ActionType QConverterWidget::restingState() const
{
    // Returns WaitingSave while the list holds recordings, for example after a capture that kept
    // two, and Idle when the list is empty.
    return m_captureList->getConvertCount() > 0 ? Sonavex::WaitingSave : Sonavex::Idle;
}

void QConverterWidget::onActionChange(Sonavex::ActionType state)
{
    // A repeated state does nothing, not even notify.
    if (state == m_actionType)
        return;
    m_actionType = state;
    switch (state) {
    case Sonavex::Idle:
    case Sonavex::WaitingSave:
        showCaptureStartOrStop(false);
        break;
    case Sonavex::Capturing:
        showCaptureStartOrStop(true);
        break;
    case Sonavex::Saving:
        // Saving only locks the app list and Start; Stop keeps whatever visibility it had.
        m_btnAppList->setEnabled(false);
        m_btnStart->setEnabled(false);
        break;
    }
    notify();
}

void QConverterWidget::showCaptureStartOrStop(bool capturing)
{
    // Start is enabled whenever an application is chosen; while capturing it is hidden anyway.
    m_btnStart->setEnabled(!m_selectApp.appName().isEmpty());
    m_btnAppList->setEnabled(!capturing);
    m_btnStart->setVisible(!capturing);
    m_btnStop->setVisible(capturing);
}

QString QConverterWidget::formatLabel(const QString& categorie, const QString& mediaType, const QString& encoder)
{
    // Labels feed the analytics report; an empty media type yields no label and records nothing.
    if (mediaType.isEmpty())
        return QString();
    const QString type = mediaType.toUpper();
    if (categorie == QLatin1String("Custom"))
        return QStringLiteral("Format_%1_Cus").arg(type);
    static const struct
    {
        const char* name;
        const char* suffix;
    } qualities[] = {{"High Quality", "_Hq"},
                     {"Medium Quality", "_Mq"},
                     {"Low Quality", "_Lq"},
                     {"Same as source", "_Sas"},
                     {"Automatic", "_Sas"}};
    // The first quality name found in the encoder text gives the suffix: "High Quality" with mp3
    // gives "Format_MP3_Hq". "Same as source" and "Automatic" share "_Sas", and no match gives
    // just "Format_MP3".
    for (const auto& quality : qualities) {
        if (encoder.contains(QLatin1String(quality.name)))
            return QStringLiteral("Format_%1%2").arg(type, QLatin1String(quality.suffix));
    }
    return QStringLiteral("Format_%1").arg(type);
}

bool QConverterWidget::startSaveCaptureFile()
{
    // True only when the save really started, since onBtnStartExport falls back to Idle when the
    // list starts nothing.
    onBtnStartExport();
    return m_actionType == Sonavex::Saving;
}

void QConverterWidget::onBtnStartExport()
{
    // Without a manager or a current format, nothing happens and the state stays.
    if (!m_formatMgr || !m_formatMgr->currentFormat())
        return;
    if (QRecentFormatList* recent = m_formatMgr->RecentList())
        recent->addFormat(new MEDIA_FORMAT::QFEFormatChunk(*m_formatMgr->currentFormat()));

    const QXBFormatInfo format = getFormatInfo();
    const QString label = formatLabel(format.m_category, format.m_mediaType, format.m_encoderName);
    if (!label.isEmpty() && !m_usedFormats.contains(label))
        m_usedFormats << label;

    // The state goes to Saving before the list starts, so the observers lock their controls before
    // the first job reports.
    if (m_actionType != Sonavex::Saving) {
        m_actionType = Sonavex::Saving;
        m_btnAppList->setEnabled(false);
        m_btnStart->setEnabled(false);
        notify();
    }
    const bool started = m_captureList->onStartExport(format, m_bottomWgt->getCheckMerge());
    // When the list started nothing, the state goes straight to Idle rather than WaitingSave,
    // whatever the list holds.
    if (!started && m_actionType != Sonavex::Idle) {
        m_actionType = Sonavex::Idle;
        showCaptureStartOrStop(false);
        notify();
    }
}

void QConverterWidget::onBtnStopExport()
{
    // Stopping is left to the list; the state changes when the list reports that the export
    // finished.
    m_captureList->onStopExport();
}

void QConverterWidget::onExportFininsh()
{
    // restingState picks WaitingSave when rows remain after the save.
    onActionChange(restingState());
}

void QConverterWidget::showWarning(QRNMessageBox::Icon icon, const QString& message)
{
    QRNMessageBox box(this);
    // The message text wraps at 190 pixels.
    showWarning(box, icon, message, 190);
}

void QConverterWidget::showWarning(QRNMessageBox& box, QRNMessageBox::Icon icon, const QString& message,
                                   int textWidth)
{
    box.setMessageIcon(icon);
    box.setTitle(QString());
    box.setMessage(message);
    box.setMessageLayout(QRNMessageBox::LayoutIconTop);
    box.setDrawTextMaxWidth(textWidth);
    // The box has one OK button, and exec blocks until it is closed.
    QInitCtrlStyle::InitRNButton1(box.addButton(tr("OK"), 1, true), 155, 27);
    box.exec();
}

void QConverterWidget::layoutStartStopText(QRNBaseButton* button)
{
    const int t = QFontMetrics(button->font()).horizontalAdvance(button->text());
    // Centres the icon and the text together: the icon is 17 pixels wide, and the text starts 18
    // pixels after it. For example, width 80 with a 30-pixel text gives (80-1-30-17)/2 = 16, so
    // the text starts at 34.
    const int o = (button->width() - 1 - t - 17) / 2;
    button->setIconRect(QRect(o, -1, 0, 0));
    button->setTextRect(QRect(o + 18, -1, t + 18, 0));
}

void QConverterWidget::retranslateUi()
{
    m_btnAppList->retranslateUi();
    m_appListDlg->retranslateUi();
    m_addFileWgt->retranslateUi();
    m_bottomWgt->retranslateUi();
    m_captureList->retranslateUi();
    resizeBtnAddApp();

    QInitCtrlStyle::InitBtnRetranslate(m_btnStart, 80, tr("Start"), false, RN_UI::CS_Button, 42);
    QInitCtrlStyle::InitBtnRetranslate(m_btnStop, 80, tr("Stop"), false, RN_UI::CS_Button, 42);
    // Runs after the retranslation, because the centring depends on the translated text's width.
    layoutStartStopText(m_btnStart);
    layoutStartStopText(m_btnStop);
    resetControlLocation();
}

void QConverterWidget::resetControlLocation()
{
    // Runs from the drawn base's resize handling before the children exist.
    if (!m_captureList)
        return;
    const int w = width();
    const int h = height();
    // The add area and the list share one rectangle between the 60-pixel top band and the 60-pixel
    // bottom bar; only one of them is shown at a time.
    m_addFileWgt->setGeometry(0, 60, w, h - 120);
    m_btnAppList->move(15, 10);
    m_btnStart->move(m_btnAppList->x() + m_btnAppList->width() + 9,
                     m_btnAppList->y() + m_btnAppList->height() / 2 - m_btnStart->height() / 2);
    // Stop sits exactly over Start.
    m_btnStop->move(m_btnStart->pos());
    m_captureList->setGeometry(0, 60, w, h - 120);
    m_bottomWgt->setGeometry(0, h - 60, w, 60);
}

void QConverterWidget::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    if (!m_captureList)
        return;
    QPainter painter(this);
    painter.setPen(QColor(48, 48, 48));
    // Draws a separator 3 pixels above the list, across the full width.
    const int y = m_captureList->y() - 3;
    painter.drawLine(0, y, width(), y);
}
