#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class IBaseChunk;
class QAction;
class QACHistorySortModel;
class QBasePlayWidget;
class QCaptureHistoryDelegate;
class QCaptureHistoryModel;
class QDelegateControl;
class HistoryFileCheck;
class QHistoryChunk;
class QHistoryManager;
class QHistoryPlayCtrlWgt;
class QHistoryValueListModel;
class QLabel;
class QRNBaseButton;
class QRNLineEdit;
class QRNMenu;
class QRNSDComboBox;
class QRNStyleButton;
class QRNTableView;
class QShortcut;
class QSortHeadView;
class QTimer;

// The recorder's History page: every saved recording as a row with cover, title, artist, album,
// duration and date added; a category filter, a search field and Remove All above the table,
// the play bar below. Plays one recording at a time through a hidden player, reveals files in
// the file manager and removes records, with or without their recordings. It shows a History
// store that lives apart from it and follows the records the store gains and loses.
class QHistoryWidget : public QRNWidget
{
    Q_OBJECT
public:
    // Shows `store`, which must outlive the page.
    explicit QHistoryWidget(QHistoryManager* store, QWidget* parent = nullptr);
    // A page on its own: it keeps a store of its own over the History.xml of the application data.
    explicit QHistoryWidget(QWidget* parent = nullptr);
    ~QHistoryWidget() override;

    QHistoryManager* historyStore() const { return m_historyManager; }

    void retranslateUi();
    void resetControlLocation() override;

    void InitHistoryChunkBtn(QHistoryChunk* record);
    void stopPlayer();
    void playChunk(QHistoryChunk* record);
    bool checkPlayChunk(QHistoryChunk* record);
    // The row in the view's order (filtered and sorted) showing the record; -1 when none does.
    int getChunkSourceRow(QHistoryChunk* record);
    // The distinct non-empty values of a key over the records, in order of first appearance.
    QStringList getHistoryValue(QString key);
    void refreshCmbSecondCategory(QString key);
    bool showDeleteMsg();
    bool showDeleteAllMsg();
    void showPlayorPauseBtn(QHistoryChunk* record, bool playing);

public slots:
    void onHistoryCountChange();
    void onPausePlayer();
    void OnListMenu(QPoint pos);
    void OnActOpenLocation();
    void OnActPaly();
    void OnActDelete();
    void OnActDeleteAll();
    // Looks for the records' files on a worker thread, then drops the records whose files are
    // gone in one removal and marks the ones whose folder cannot be reached.
    void OnActClearInvalidFiles();
    void OnBtnPlay(QModelIndex index);
    void OnBtnPause(QModelIndex index);
    void OnBtnOpenLocation(QModelIndex index);
    void OnBtnDelete(QModelIndex index);
    void OnDoubleClickTable(QModelIndex index);
    void OnBtnNext();
    void onBtnPrevious();
    void onBtnPlay();
    void onBtnPause();
    void OnSearchString(QString text);
    void onCmbPrimaryCategory(int index);
    void onCmbSecondCategory(int index);
    void onShortSpace();

protected:
    void paintEvent(QPaintEvent* event) override;

    void Init();
    void InitBtn();
    void InitTable();
    void InitStyleBtn();
    void InitTableStyle();
    void InitMenu();
    void InitPlay();
    void InitCtrl();

    // The record of a row of the view (an index of the sort model); null when it has none.
    QHistoryChunk* recordAtView(const QModelIndex& index) const;
    QHistoryChunk* firstSelectedRecord() const;
    void walk(int step);
    bool askRemoval(const QString& message);
    // Deletes the recordings when the setting says so, and the covers that the program made.
    void disposeRemovedFiles(const QStringList& files, const QStringList& covers, bool withFiles);
    void setValueListIcon(const QString& path, bool withIcon);
    // The store gained a record at its end, or changed otherwise.
    void onStoreGrew();
    void onStoreChanged();
    // Takes the values whose records are all gone out of the value list; when the chosen one
    // goes, the list moves to its "All" entry first.
    void leaveGoneValue();
    void onStoreInserted(int first, int count);
    void onStoreRangeRemoved(int first, const std::vector<IBaseChunk*>& records);
    void onFilesChecked(const QStringList& paths, const QVector<int>& states);
    void applySearch();

    QLabel* m_lblEmpty = nullptr;
    QRNWidget* m_wgtEmpty = nullptr;
    QRNTableView* m_tableView = nullptr;
    QACHistorySortModel* m_sortModel = nullptr;
    QCaptureHistoryModel* m_tableModel = nullptr;
    QCaptureHistoryDelegate* m_delegate = nullptr;
    QSortHeadView* m_headView = nullptr;
    QRNStyleButton* m_btnRemove = nullptr;
    QRNStyleButton* m_btnOpen = nullptr;
    QRNStyleButton* m_btnPlay = nullptr;
    QRNStyleButton* m_btnPause = nullptr;
    QDelegateControl* m_optionControl = nullptr;
    QDelegateControl* m_playControl = nullptr;
    QRNMenu* m_menu = nullptr;
    QAction* m_actPlay = nullptr;
    QAction* m_actOpenFolder = nullptr;
    QAction* m_actRemove = nullptr;
    QAction* m_actRemoveAll = nullptr;
    QAction* m_actClearInvalid = nullptr;
    QShortcut* m_shortSpace = nullptr;
    QBasePlayWidget* m_player = nullptr;
    QHistoryPlayCtrlWgt* m_playCtrl = nullptr;
    QHistoryManager* m_historyManager = nullptr;
    bool m_ownsStore = false;
    HistoryFileCheck* m_fileCheck = nullptr;
    // The records whose files are being looked for, in the order of the paths.
    QVector<QHistoryChunk*> m_checkedRecords;
    // The records the table model has announced to its views.
    int m_shownRows = 0;
    // Keystrokes that arrive together are filtered once, with the latest text.
    QTimer* m_searchTimer = nullptr;
    QString m_pendingSearch;
    // The value list is being refilled: its changes of entry are no choice of the user's.
    bool m_fillingValues = false;
    QHistoryChunk* m_curChunk = nullptr;
    QRNBaseButton* m_btnRemoveAll = nullptr;
    QRNLineEdit* m_editSearch = nullptr;
    QRNSDComboBox* m_cmbPrimary = nullptr;
    QRNSDComboBox* m_cmbSecond = nullptr;
    // The value box's entries.
    QHistoryValueListModel* m_valueList = nullptr;
};
