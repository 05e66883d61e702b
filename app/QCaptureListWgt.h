#pragma once

#include "capture/actions/QCaptureObserver.h"
#include "history/HistoryInfo.h"
#include "media/analysis/QXBFormatInfo.h"
#include "widgets/windows/QRNWidget.h"

#include <QList>
#include <QModelIndex>

#include <vector>

class IBaseChunk;
class QAction;
class QAudioCutterDlg;
class QCaptureDelegate;
class QCaptureMediaChunk;
class QCaptureSaveQueue;
class QConvertModel;
class QConvertSortModel;
class QDelegateControl;
class QLabel;
class QPlayDlg;
class QProjectSetting;
class QRNMenu;
class QRNStyleButton;
class QRNTableView;
class QSortHeadView;
class QTimer;
class QXBExportObject;

// The table of captured recordings on the capture page. It owns every recording handed to it,
// shows it as a row (live waveform while recording, progress ring while saving, a failure mark
// after a failed save), drops the recordings the filter settings reject, offers play, rename,
// trim, tag editing and removal, and saves its rows through a queue of export jobs, one job
// per row or one job merging them all.
class QCaptureListWgt : public QRNWidget, public QCaptureObserver
{
    Q_OBJECT
public:
    enum RowButton { BtnPlay = 0, BtnRename, BtnTrim, BtnEdit, BtnRemove, RowButtonCount };

    explicit QCaptureListWgt(QWidget* parent = nullptr);
    ~QCaptureListWgt() override;

    void resetControlLocation() override;
    void updateToAction() override;

    int getConvertCount() const;
    // Rows not saved yet, failed ones included: closing would lose them.
    int getWaitSaveCount() const;

    void Init();
    void clearDatas();
    void chunkCountChange();
    void removeChunk(QCaptureMediaChunk* chunk);
    // The user gave the recordings up: their files in the temporary folder go now, the rows
    // stay until the list goes. Files are otherwise kept until saved or removed.
    void discardChunkFiles();
    QWidget* getMainWidget() const;
    void clearExportList();

    QRNTableView* tableView() const { return m_view; }
    QConvertSortModel* sortModel() const { return m_sortModel; }
    QConvertModel* tableModel() const { return m_model; }
    QCaptureDelegate* delegate() const { return m_delegate; }
    QRNStyleButton* rowButton(RowButton which) const { return m_buttons[which]; }
    QRNMenu* contextMenu() const { return m_menu; }
    QAction* renameAction() const { return m_actRename; }
    QAction* removeAction() const { return m_actRemove; }
    QAction* removeAllAction() const { return m_actRemoveAll; }
    QLabel* emptyLabel() const { return m_emptyText; }
    QCaptureMediaChunk* currentChunk() const { return m_current; }
    QCaptureSaveQueue* saveQueue() const { return m_saveQueue; }
    // The recordings in their order of arrival.
    QList<QCaptureMediaChunk*> chunks() const;
    QCaptureMediaChunk* chunkAtViewRow(int row) const;
    QList<QCaptureMediaChunk*> getSelectValidChunks() const;

    static bool chunkFilter(QCaptureMediaChunk* chunk);
    static bool rowButtonsHidden(int state);

signals:
    void emitPlaying();
    void emitListIsEmpty();
    void emitExportProgress(int progress);
    void emitExportFinish();

public slots:
    void addCaptureChunk(QCaptureMediaChunk* chunk);
    void onCaptureFinish();
    void chunkStateChanged(QCaptureMediaChunk* chunk);
    void refreshDurationColView(QCaptureMediaChunk* chunk);
    void refreshToolColView(QCaptureMediaChunk* chunk);
    void refreshAudioTagView(QCaptureMediaChunk* chunk);
    void refreshChunkRow(QCaptureMediaChunk* chunk);
    void clearInvalidChunk();

    bool onStartExport(const QXBFormatInfo& format, bool merge);
    void onStopExport();
    void chunkStateChanged(int state);
    void onExportProgressChange(int progress);
    void onStartMultiExport(int count);
    void onExportFinish(QXBExportObject* job);
    void ExportAllDone();

    void onBtnPlay(const QModelIndex& index);
    void onBtnTrim(const QModelIndex& index);
    void onBtnEdit(const QModelIndex& index);
    void onBtnRemove(const QModelIndex& index);
    void onBtnNext();
    void onBtnPrevious();
    void OnListMenu(const QPoint& pos);
    void onActRename();
    void onActRemove();
    void onActRemoveAll();
    void UpdateRenameBtnPos(const QModelIndex& index);
    void retranslateUi();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setUpTable();
    void refreshChunkBtn(QCaptureMediaChunk* chunk);
    void refreshNextAndPreDlg(QCaptureMediaChunk* chunk);
    void refreshCell(QCaptureMediaChunk* chunk, int column);
    int viewRowOf(QCaptureMediaChunk* chunk) const;
    // The first recording after (step 1) or before (step -1) the given one in the view that
    // is not being captured.
    QCaptureMediaChunk* neighbourOf(QCaptureMediaChunk* chunk, int step) const;
    void moveInDialog(int step);
    void playChunk(QCaptureMediaChunk* chunk);
    void trimChunk(QCaptureMediaChunk* chunk);
    bool contains(QCaptureMediaChunk* chunk) const;
    // Takes the recordings out of the list and deletes them with their temporary files.
    void deleteChunks(const QList<QCaptureMediaChunk*>& doomed);
    bool showDeleteMsg();
    bool showDeleteAllMsg();
    // Asks unless the setting `ask` is off; ticking "Don't show this message again" turns it off.
    bool askRemove(const QString& message, bool QProjectSetting::*ask);
    void onChunksSaved(const QList<QCaptureMediaChunk*>& saved);
    void onSaveFinished();

    QPlayDlg* m_playDlg = nullptr;
    QAudioCutterDlg* m_cutterDlg = nullptr;
    QLabel* m_emptyText = nullptr;
    QRNWidget* m_emptyPicture = nullptr;
    QRNTableView* m_view = nullptr;
    QCaptureDelegate* m_delegate = nullptr;
    QConvertSortModel* m_sortModel = nullptr;
    QConvertModel* m_model = nullptr;
    QSortHeadView* m_header = nullptr;
    std::vector<IBaseChunk*>* m_chunks = nullptr;
    QRNStyleButton* m_buttons[RowButtonCount] = {};
    QDelegateControl* m_playGroup = nullptr;
    QDelegateControl* m_renameGroup = nullptr;
    QDelegateControl* m_toolGroup = nullptr;
    QRNMenu* m_menu = nullptr;
    QAction* m_actRename = nullptr;
    QAction* m_actRemove = nullptr;
    QAction* m_actRemoveAll = nullptr;
    QCaptureMediaChunk* m_current = nullptr;
    // The merge flag and the export queue.
    QCaptureSaveQueue* m_saveQueue = nullptr;
    QTimer* m_cleanupTimer = nullptr;
    // A scroll to the last row waits for the end of the event-loop turn.
    bool m_scrollQueued = false;
    // Dialogs of the list running modally: the recordings they show must stay alive.
    int m_modalDepth = 0;
};
