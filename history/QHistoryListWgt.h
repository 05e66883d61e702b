#pragma once

#include "history/HistoryBtnControl.h"
#include "history/HistoryDisplay.h"
#include "history/HistoryToolTipDisplay.h"
#include "history/HistoryUiStyle.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryHeaderManager.h"
#include "widgets/windows/QRNWidget.h"

#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>

class QCheckHeaderView;
class QHistoryCategoryControl;
class QHistoryDelegate;
class QHistoryManager;
class QHistoryModel;
class QHistoryPlayControl;
class QHistorySortModel;
class QHistoryTableView;
class QRNMenu;
class QRNStyleButton;
class QStyleBtnCtrl;
class QStyleBtnManager;

// A reusable list of a history store's records: columns that the host describes as record
// keys, sorting by typed values, a case-insensitive search, a category filter fed by a
// category control, row buttons by column or by key, a context menu, and one record played at
// a time through a play control. All its look comes from one style record.
class QHistoryListWgt : public QRNWidget
{
    Q_OBJECT
public:
    using HistoryExistCallBack = bool (*)(QHistoryManager* store);

    explicit QHistoryListWgt(QWidget* parent = nullptr);
    ~QHistoryListWgt() override;

    void resetControlLocation() override;

    // Deletes a different store set before; the widget does not delete the store otherwise.
    void setHistoryManager(QHistoryManager* store);
    int historyChunkCount() const;
    void setHistoryUiStyle(HistoryUiStyle& style);
    // Each entry is one column: its keys joined by ";".
    void setHistoryHeaders(QStringList headers);
    int setHistoryHeader(int column, QStringList keys, int width, HistoryDisplay kind);
    void setHeaderCallBack(QHistoryHeaderManager::HeaderNameFunction function);
    void setHistoryExistCallBack(HistoryExistCallBack callBack);
    void setHistoryToolTip(int column, HistoryToolTipDisplay kind);
    void setHistoryDelegate(QHistoryDelegate* delegate);
    void setHistoryMenu(QRNMenu* menu);
    void setCategoryControl(QHistoryCategoryControl* control);
    void setHistorySourceModel(QHistoryModel* model);
    void setHistorySortModel(QHistorySortModel* model);
    void setPlayControlWgt(QHistoryPlayControl* control);
    void setAutoDeleteHistory(bool autoDelete);
    void retranslateUi();
    void refreshHistoryUI();
    void OnRefresh();

    QRNStyleButton* addStyleBtn(int column, HistoryBtnControl code, QString imagePath);
    QRNStyleButton* addStyleBtn(QString key, HistoryBtnControl code, QString imagePath);
    void initStyleButton(QRNStyleButton* button, HistoryBtnControl code);
    void initChunkStyleBtn(QHistoryChunk* record);
    void refreshChunks();

    // Removes each listed file that exists; errors are not reported.
    static void disposeFile(QStringList paths);

    QHistoryTableView* getTableView() const;
    QHistoryModel* getHistoryModel() const;
    QHistorySortModel* getSortModel() const;
    QHistoryHeaderManager* getHeaderManager() const;
    QStyleBtnManager* getStyleBtnMgr() const;
    QCheckHeaderView* getCheckHeaderView() const;

signals:
    void emitHaveHistoryItem(bool have);
    void emitHaveCurChunk(bool have);
    void emitShowPlayer(bool show);
    void emitPlayChunk(QHistoryChunk* record);
    void emitPauseChunk();
    void emitStopPlayer();
    void emitContinuePlayChunk();
    void emitCategoryChange(QSet<QString> categories);

public slots:
    void OnSearchString(QString text);
    void OnAddHistory();
    void OnInsertHistory(int first, int count);
    void OnOpenHistory(QModelIndex index);
    void OnRemoveHistory();
    void OnRemoveHistory(QModelIndex index);
    void OnDeleteHistory();
    void OnDeleteHistory(QModelIndex index);
    void OnHistoryMenu(QPoint pos);
    void OnDoubleClickItem(QModelIndex index);
    void pressedItemView(QModelIndex index);
    void OnClickItemView(QModelIndex index);
    void OnPlayerPause();
    void OnPlayerPlay();
    void OnPlayerNext();
    void OnPlayerPrevious();
    void OnBtnClickPause(QModelIndex index);
    void OnBtnClickPlay(QModelIndex index);
    bool checkPlayChunk(QHistoryChunk* record);
    void playChunk(QHistoryChunk* record);
    void pauseChunk();
    void OnRemoveAll();
    void OnDeleteAll();
    void OnSelectCategory(QString category);
    void OnHeaderChange();

protected:
    void InitView();
    void InitCtrl();
    // The record of an index of the view or of the source model; null when it has none.
    QHistoryChunk* recordAt(const QModelIndex& index) const;
    QList<QHistoryChunk*> selectedRecords() const;
    bool haveRecords() const;
    void forgetCurrentIfRemoved(QHistoryChunk* record);
    void removeRecords(const QList<QHistoryChunk*>& records);
    void afterRemoval();
    void emptyStore();
    // Shows the play or the pause button of a row; the other one is hidden.
    void showPlayButton(QHistoryChunk* record, bool play, bool playHoverOnly);
    void walk(int step);
    void bindKeyButtons(const QString& key);
    void moveColumnButtons(const QList<QStyleBtnCtrl*>& buttons, int column);

    HistoryUiStyle m_styleUi;
    QHistoryManager* m_historyManager = nullptr;
    QHistoryHeaderManager* m_headerManager = nullptr;
    QStyleBtnManager* m_styleBtnMgr = nullptr;
    HistoryExistCallBack m_existCallBack = nullptr;
    QHistoryModel* m_sourceModel = nullptr;
    QHistorySortModel* m_sortModel = nullptr;
    QHistoryTableView* m_tableView = nullptr;
    QHistoryDelegate* m_delegate = nullptr;
    QCheckHeaderView* m_headerView = nullptr;
    QRNMenu* m_menu = nullptr;
    QHistoryPlayControl* m_playControl = nullptr;
    QHistoryCategoryControl* m_categoryControl = nullptr;
    QHistoryChunk* m_curChunk = nullptr;
    bool m_bAutoDelete = true;
};
