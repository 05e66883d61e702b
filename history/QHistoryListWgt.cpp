/*
 * Shows a history store's records in a table and lets the user remove, delete, open and play them.
 * Records flow from the store through a source model and a sort model that filters and sorts them,
 * and a table view draws them through a delegate that paints per-row buttons. The setters swap in
 * the store, the delegate, the menu and the models, rewire them to the rest, and delete whatever
 * they replace. View signals and row buttons come back through recordAt, which maps a view index
 * to its record. Playback tracks one current record, m_curChunk, which the removal paths clear
 * before the store drops it.
 */
#include "history/QHistoryListWgt.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "history/QHistoryCategoryControl.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryDelegate.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryModel.h"
#include "history/QHistoryPlayControl.h"
#include "history/QHistorySortModel.h"
#include "history/QHistoryTableView.h"
#include "history/QStyleBtnCtrl.h"
#include "history/QStyleBtnManager.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QCheckHeaderView.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>

namespace {

using IndexSlot = void (QHistoryListWgt::*)(QModelIndex);

// Reads the record's "FilePath" value, which is used to check a file before play, to delete files
// and to show a file in its folder.
QString filePath(QHistoryChunk* record)
{
    return record->Value(QStringLiteral("FilePath")).toQString();
}

// Gives the display attributes of one button in one record's chunk control, or null when the
// record, the button or the record's chunk control is missing.
QChunkControl::ControlAttribute* attributeOf(QHistoryChunk* record, QWidget* button)
{
    QChunkControl* controls = record && button ? record->getChunkControl() : nullptr;
    return controls ? controls->getControlAttribute(button) : nullptr;
}

} // namespace

// InitCtrl connects to m_tableView and m_headerManager, so it must run after InitView has created
// them; sizing comes last so that the table exists.
QHistoryListWgt::QHistoryListWgt(QWidget* parent)
    : QRNWidget(parent)
{
    setBackgrounColor(QColor(210, 210, 210));
    InitView();
    InitCtrl();
    resetControlLocation();
}

QHistoryListWgt::~QHistoryListWgt()
{
    // The buttons and their groups are the widget's own: the registry only points at them.
    QSet<QRNStyleButton*> buttons;
    // Sets drop duplicates: all entries of one column share a group, so a plain list would delete
    // that group twice.
    QSet<QDelegateControl*> groups;
    if (m_styleBtnMgr) {
        for (int i = 0; i < m_styleBtnMgr->size(); ++i) {
            buttons.insert(m_styleBtnMgr->at(i)->btn());
            groups.insert(m_styleBtnMgr->at(i)->btnWgt());
        }
    }
    delete m_styleBtnMgr;
    // Qt deletes the view's children with it, among them the header view and the delegate, which
    // is parented to it; the groups the delegate was given are deleted after it.
    delete m_tableView;
    qDeleteAll(groups);
    qDeleteAll(buttons);
    // The models point at the header manager: they go first.
    delete m_sortModel;
    delete m_sourceModel;
    delete m_headerManager;
}

// Chains the source model into the sort model and the sort model into the view, and hands the same
// header manager to both models and the view so that column keys resolve the same way everywhere.
void QHistoryListWgt::InitView()
{
    m_sourceModel = new QHistoryModel(this);
    m_tableView = new QHistoryTableView(this);
    m_sortModel = new QHistorySortModel(this);
    m_headerManager = new QHistoryHeaderManager;
    m_styleBtnMgr = new QStyleBtnManager;
    m_headerView = new QCheckHeaderView(Qt::Horizontal, m_tableView);

    m_sourceModel->setHeaderManager(m_headerManager);
    m_sortModel->setHeaderManager(m_headerManager);
    m_sortModel->setSourceModel(m_sourceModel);
    m_tableView->setModel(m_sortModel);
    m_tableView->setSortModel(m_sortModel);
    m_tableView->setSourceModel(m_sourceModel);
    m_tableView->setHeaderManager(m_headerManager);
    m_sortModel->setDynamicSortFilter(true);
    // In QSortFilterProxyModel a filter key column of -1 means that every column is tested against
    // the filter.
    m_sortModel->setFilterKeyColumn(-1);
    m_sortModel->sort(0, Qt::AscendingOrder);

    m_headerView->setCheckVisable(false);
    m_headerView->setSectionsClickable(true);
    m_tableView->setHorizontalHeader(m_headerView);
    // The header's own default would turn the first sort into a descending one.
    m_headerView->setSortIndicator(0, Qt::AscendingOrder);
    // setVerticalScrollBar makes the view the scroll bar's owner, so the bar needs no parent here.
    auto* bar = new QRNScrollBar(Qt::Vertical);
    bar->setMinimumWidth(10);
    m_tableView->setVerticalScrollBar(bar);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_delegate = new QHistoryDelegate(m_tableView);
    m_tableView->setItemDelegate(m_delegate);
    m_tableView->setStyleDelegate(m_delegate);
    m_sourceModel->setCheckInColumn(-1);
    // This must come after the delegate exists, because the style also sets the delegate's
    // selection and line colours.
    refreshHistoryUI();
}

void QHistoryListWgt::InitCtrl()
{
    // customContextMenuRequested fires only while the view's context menu policy is
    // Qt::CustomContextMenu.
    connect(m_tableView, &QWidget::customContextMenuRequested, this, &QHistoryListWgt::OnHistoryMenu);
    connect(m_tableView, &QAbstractItemView::pressed, this, &QHistoryListWgt::OnClickItemView);
    connect(m_tableView, &QAbstractItemView::doubleClicked, this, &QHistoryListWgt::OnDoubleClickItem);
    connect(m_headerManager, &QHistoryHeaderManager::emitHeaderChange, this, &QHistoryListWgt::OnHeaderChange);
}

void QHistoryListWgt::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    // Keeps the table covering the whole widget after the base class has laid it out.
    if (m_tableView)
        m_tableView->setGeometry(0, 0, width(), height());
}

// ---- Configuration ----

void QHistoryListWgt::setHistoryManager(QHistoryManager* store)
{
    // Switching to a different store first stops playback and empties the model, so neither the
    // play control nor the model points into the old store's records when it is deleted. Setting
    // the same store again skips this step and only reloads.
    if (m_historyManager && m_historyManager != store) {
        disconnect(m_historyManager, nullptr, this, nullptr);
        // The old records go with their store: nothing may point at them any more.
        if (m_curChunk) {
            emit emitShowPlayer(false);
            emit emitStopPlayer();
            m_curChunk = nullptr;
        }
        m_sourceModel->setDatas(nullptr);
        m_sourceModel->refresh();
        delete m_historyManager;
    }
    m_historyManager = store;
    // A null store leaves the list empty and the widget without a store; count queries then return
    // 0.
    if (!store)
        return;
    m_sourceModel->setDatas(store->GetHistoryDatas());
    OnRefresh();
    // UniqueConnection matters when the same store is set again: its connections already exist,
    // and without it every slot would run twice per signal.
    connect(store, &QHistoryManager::emitHistoryInCrease, this, &QHistoryListWgt::OnAddHistory, Qt::UniqueConnection);
    // A store still reading its file hands its records over some at a time.
    connect(store, &QHistoryManager::emitHistoryInserted, this, &QHistoryListWgt::OnInsertHistory, Qt::UniqueConnection);
    // Forwards the store's category signal as this widget's own, which setCategoryControl passes
    // on to the control.
    connect(store, &QHistoryManager::emitCategoryChange, this, &QHistoryListWgt::emitCategoryChange,
            Qt::UniqueConnection);
    emit emitHaveHistoryItem(store->GetItemCount() > 0);
}

int QHistoryListWgt::historyChunkCount() const
{
    // With no store this is 0, so every loop bounded by it runs zero times.
    return m_historyManager ? m_historyManager->GetItemCount() : 0;
}

void QHistoryListWgt::setHistoryUiStyle(HistoryUiStyle& style)
{
    m_styleUi = style;
    refreshHistoryUI();
}

// Replaces all columns: entry i becomes column i, shown as HD_Plain, so "Name;Title" at index 1
// gives column 1 the keys Name and Title.
void QHistoryListWgt::setHistoryHeaders(QStringList headers)
{
    if (!m_headerManager)
        return;
    m_headerManager->clear();
    for (int i = 0; i < headers.size(); ++i)
        m_headerManager->addHistoryHeader(headers.at(i).split(QLatin1Char(';')), i, HD_Plain);
    // Both models are given the manager again so that they pick up the new columns before the rows
    // are refreshed.
    m_sourceModel->setHeaderManager(m_headerManager);
    m_sortModel->setHeaderManager(m_headerManager);
    m_sourceModel->refresh();
    for (int i = 0; i < headers.size(); ++i)
        m_tableView->setColumnWidth(i, 100);
    // A full reload also attaches the row buttons to every record again.
    OnRefresh();
}

int QHistoryListWgt::setHistoryHeader(int column, QStringList keys, int width, HistoryDisplay kind)
{
    if (!m_headerManager)
        return -1;
    // The manager decides where the column goes; the returned position, not the requested one,
    // gets the width and goes back to the caller.
    const int placed = m_headerManager->addHistoryHeader(keys, column, kind);
    m_sourceModel->setHeaderManager(m_headerManager);
    m_sortModel->setHeaderManager(m_headerManager);
    m_sourceModel->refresh();
    m_tableView->setColumnWidth(placed, width);
    return placed;
}

void QHistoryListWgt::setHeaderCallBack(QHistoryHeaderManager::HeaderNameFunction function)
{
    if (m_headerManager)
        m_headerManager->setHeaderCallBack(function);
}

// The callback runs at the start of each OnRefresh, before the records are read; its bool result
// is not used.
void QHistoryListWgt::setHistoryExistCallBack(HistoryExistCallBack callBack) { m_existCallBack = callBack; }

void QHistoryListWgt::setHistoryToolTip(int column, HistoryToolTipDisplay kind)
{
    if (m_headerManager)
        m_headerManager->setHistoryToolTip(column, kind);
}

// The new delegate gets every existing button group before the view switches to it, so rows keep
// their buttons. The old delegate is deleted only after the view has stopped using it.
void QHistoryListWgt::setHistoryDelegate(QHistoryDelegate* delegate)
{
    if (!delegate || delegate == m_delegate)
        return;
    QHistoryDelegate* old = m_delegate;
    m_delegate = delegate;
    delegate->setParent(m_tableView);
    // A set, because entries of one column all return the same group.
    QSet<QDelegateControl*> groups;
    for (int i = 0; i < m_styleBtnMgr->size(); ++i) {
        if (QDelegateControl* group = m_styleBtnMgr->getBtnWgt(m_styleBtnMgr->at(i)->column()))
            groups.insert(group);
    }
    for (QDelegateControl* group : groups)
        delegate->addButtonWidget(group);
    refreshChunks();
    m_tableView->setItemDelegate(delegate);
    m_tableView->setStyleDelegate(delegate);
    delete old;
    // Check-column and style settings are applied again so the new delegate gets them.
    m_sourceModel->setCheckInColumn(-1);
    refreshHistoryUI();
}

void QHistoryListWgt::setHistoryMenu(QRNMenu* menu)
{
    // Passing the current menu does nothing, so it is not deleted out from under the caller; any
    // other value deletes the old menu, even when the new one is null.
    if (menu == m_menu)
        return;
    delete m_menu;
    m_menu = menu;
    if (!menu)
        return;
    // Owned by the widget, yet still a pop-up window of its own.
    menu->setParent(this, menu->windowFlags());
    menu->setHidden(false);
    menu->hide();
}

void QHistoryListWgt::setCategoryControl(QHistoryCategoryControl* control)
{
    // The control is not owned: a replaced control is only disconnected from this widget, never
    // deleted.
    if (m_categoryControl)
        disconnect(m_categoryControl, nullptr, this, nullptr);
    m_categoryControl = control;
    if (!control)
        return;
    // A new control first gets the store's current categories; after that it follows
    // emitCategoryChange, and its selections filter the list.
    if (m_historyManager) {
        QSet<QString> categories;
        m_historyManager->GetHistoryCategory(categories);
        control->OnCategoryUpdate(categories);
    }
    connect(this, &QHistoryListWgt::emitCategoryChange, control, &QHistoryCategoryControl::emitCategoryUpdate,
            Qt::UniqueConnection);
    connect(control, &QHistoryCategoryControl::emitSelectCategory, this, &QHistoryListWgt::OnSelectCategory,
            Qt::UniqueConnection);
}

// The new model gets the header manager and the store's records before the sort model and the view
// switch to it; the old model is deleted last, once nothing refers to it.
void QHistoryListWgt::setHistorySourceModel(QHistoryModel* model)
{
    if (!model || model == m_sourceModel)
        return;
    QHistoryModel* old = m_sourceModel;
    m_sourceModel = model;
    model->setParent(this);
    model->setHeaderManager(m_headerManager);
    if (m_historyManager)
        model->setDatas(m_historyManager->GetHistoryDatas());
    m_sortModel->setSourceModel(model);
    m_tableView->setSourceModel(model);
    model->setCheckInColumn(-1);
    delete old;
}

// Repeats InitView's sort-model setup because the replacement starts with its own defaults;
// refreshHistoryUI then gives it the row colours.
void QHistoryListWgt::setHistorySortModel(QHistorySortModel* model)
{
    if (!model || model == m_sortModel)
        return;
    QHistorySortModel* old = m_sortModel;
    m_sortModel = model;
    model->setParent(this);
    model->setHeaderManager(m_headerManager);
    model->setSourceModel(m_sourceModel);
    m_tableView->setModel(model);
    m_tableView->setSortModel(model);
    model->setDynamicSortFilter(true);
    model->setFilterKeyColumn(-1);
    model->sort(0, Qt::AscendingOrder);
    delete old;
    refreshHistoryUI();
}

QHistoryTableView* QHistoryListWgt::getTableView() const { return m_tableView; }
QHistoryModel* QHistoryListWgt::getHistoryModel() const { return m_sourceModel; }
QHistorySortModel* QHistoryListWgt::getSortModel() const { return m_sortModel; }
QHistoryHeaderManager* QHistoryListWgt::getHeaderManager() const { return m_headerManager; }
QStyleBtnManager* QHistoryListWgt::getStyleBtnMgr() const { return m_styleBtnMgr; }
QCheckHeaderView* QHistoryListWgt::getCheckHeaderView() const { return m_headerView; }

void QHistoryListWgt::retranslateUi()
{
    m_sourceModel->retranslateUi();
}

// Pushes every field of the style record to the view, header, sort model and delegate; the null
// checks let it run before all of them exist.
void QHistoryListWgt::refreshHistoryUI()
{
    const HistoryUiStyle& s = m_styleUi;
    if (m_tableView) {
        m_tableView->setStyleSheet(QStringLiteral("QTableView{border:none;background:%1;}").arg(s.tableBgColor.name()));
        if (m_headerView) {
            m_headerView->setStyleSheet(QStringLiteral("QHeaderView::section {background-color: %1;padding-left: "
                                                       "0px;border: 0px solid %1;color: %2;}")
                                            .arg(s.headerBgColor.name(), s.headerTextColor.name()));
            m_headerView->setFixedHeight(s.headerHeight);
        }
        // Row height is set through the vertical header's default section size.
        m_tableView->verticalHeader()->setDefaultSectionSize(s.rowHeight);
        m_tableView->SetToolTip(true);
        m_tableView->setShowGrid(s.showGrid);
    }
    if (m_sortModel) {
        m_sortModel->setItemBgColor(s.evenRowBgColor, s.oddRowBgColor);
        m_sortModel->setHoverBgColor(s.hoverBgColor, s.hoverTextColor);
        m_sortModel->setItemTextColor(s.oddRowTextColor, s.evenRowTextColor);
        m_sortModel->setItemDeleteTextColor(s.deletedTextColor);
        // This runs after InitView's setDynamicSortFilter(true), so the list ends up without
        // dynamic re-sorting, and OnRefresh re-sorts and re-filters by calling invalidate.
        m_sortModel->setDynamicSortFilter(false);
    }
    if (m_delegate) {
        m_delegate->setSelectedBackgroundColor(s.selectedBgColor);
        m_delegate->setSelectedTextColor(s.selectedTextColor);
        m_delegate->setBottomLineColor(s.bottomLineColor);
        m_delegate->setDrawBottomLine(s.showBottomLine);
        if (m_tableView)
            m_tableView->setWordWrap(s.wordWrap);
    }
}

// ---- Refresh and filters ----

void QHistoryListWgt::OnRefresh()
{
    // Full reload: the host callback runs, the model is pointed at the store's list, header and
    // rows are refreshed, the sort model re-sorts and re-filters, and every record's buttons are
    // attached again.
    if (!m_historyManager) {
        emit emitHaveHistoryItem(false);
        return;
    }
    if (m_existCallBack)
        m_existCallBack(m_historyManager);
    m_sourceModel->setDatas(m_historyManager->GetHistoryDatas());
    m_sourceModel->refreshHeader();
    m_sourceModel->refresh();
    m_sortModel->invalidate();
    refreshChunks();
    emit emitHaveHistoryItem(m_historyManager->GetItemCount() > 0);
}

void QHistoryListWgt::OnAddHistory()
{
    // The store appended one record, so only the last row is inserted instead of a full reload;
    // refreshChunks then walks every record, which also covers the new one.
    m_sourceModel->insertRefeshLastRow();
    refreshChunks();
    emit emitHaveHistoryItem(historyChunkCount() > 0);
}

void QHistoryListWgt::OnInsertHistory(int first, int count)
{
    // Inserts just the rows the store handed over; first 40 with count 10 adds rows 40 to 49.
    m_sourceModel->insertRefreshRows(first, count);
    refreshChunks();
    emit emitHaveHistoryItem(historyChunkCount() > 0);
}

void QHistoryListWgt::OnSearchString(QString text)
{
    // Case-insensitive, so "abc" matches "ABC".
    m_sortModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_sortModel->setCustomFilterFixedString(text);
}

void QHistoryListWgt::OnSelectCategory(QString category)
{
    if (!m_sortModel || !m_historyManager)
        return;
    // A category the store does not know turns category filtering off rather than filtering the
    // list down to nothing.
    if (m_historyManager->haveCategory(category))
        m_sortModel->setFilterCategory(category);
    else
        m_sortModel->setFilterEnable(false);
    OnRefresh();
}

void QHistoryListWgt::OnHistoryMenu(QPoint)
{
    // Pops up at the cursor and ignores the given point, which is in viewport coordinates.
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

void QHistoryListWgt::pressedItemView(QModelIndex)
{
    // Repaints both the header and the rows so that whatever the delegate draws for the press
    // shows at once.
    m_headerView->viewport()->update();
    m_tableView->viewport()->update();
}

void QHistoryListWgt::OnClickItemView(QModelIndex index)
{
    if (index.isValid())
        pressedItemView(index);
}

// ---- Removal ----

QHistoryChunk* QHistoryListWgt::recordAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // Indexes from the view belong to the sort model and are mapped to source rows first; sorted
    // row 0 may be source row 7. An index that does not end in the current source model gives
    // null.
    const QModelIndex source = index.model() == m_sortModel ? m_sortModel->mapToSource(index) : index;
    if (!source.isValid() || source.model() != m_sourceModel)
        return nullptr;
    // The internal pointer was stored as an IBaseChunk*, so it is cast back to that type before
    // the downcast; casting the void* straight to QHistoryChunk* would be wrong if the base sat at
    // an offset.
    return static_cast<QHistoryChunk*>(static_cast<IBaseChunk*>(source.internalPointer()));
}

QList<QHistoryChunk*> QHistoryListWgt::selectedRecords() const
{
    QList<QHistoryChunk*> records;
    // Any column tells the row; the first one exists in every list.
    for (const QModelIndex& row : m_tableView->selectionModel()->selectedRows(0)) {
        QHistoryChunk* record = recordAt(row);
        // Drops duplicates, so each record is removed once.
        if (record && !records.contains(record))
            records << record;
    }
    return records;
}

bool QHistoryListWgt::haveRecords() const { return historyChunkCount() > 0; }

void QHistoryListWgt::forgetCurrentIfRemoved(QHistoryChunk* record)
{
    // Hides and stops the player before the current record is dropped, so it never plays a removed
    // record; other records need nothing here.
    if (!record || record != m_curChunk)
        return;
    emit emitShowPlayer(false);
    emit emitStopPlayer();
    m_curChunk = nullptr;
}

void QHistoryListWgt::removeRecords(const QList<QHistoryChunk*>& records)
{
    for (QHistoryChunk* record : records)
        forgetCurrentIfRemoved(record);
    // Precondition: a store is set. Callers check haveRecords first, which is false without a
    // store.
    m_historyManager->DeleteHistoryItems(records, true);
    afterRemoval();
}

void QHistoryListWgt::afterRemoval()
{
    // A full refresh, because the removed rows can be anywhere in the list.
    m_sourceModel->refresh();
    emit emitHaveHistoryItem(historyChunkCount() > 0);
}

// Takes the selected records out of the list only; their files stay on disk.
void QHistoryListWgt::OnRemoveHistory()
{
    if (!haveRecords())
        return;
    const QList<QHistoryChunk*> records = selectedRecords();
    if (records.isEmpty())
        return;
    // The player is stopped for any removal of the selection, even when the current record is not
    // among it.
    emit emitStopPlayer();
    removeRecords(records);
}

void QHistoryListWgt::OnRemoveHistory(QModelIndex index)
{
    if (!haveRecords())
        return;
    if (QHistoryChunk* record = recordAt(index))
        removeRecords({record});
}

// Like OnRemoveHistory, but each record's file is deleted too. The paths are read first because
// the records must not be used after the store removes them.
void QHistoryListWgt::OnDeleteHistory()
{
    if (!haveRecords())
        return;
    const QList<QHistoryChunk*> records = selectedRecords();
    if (records.isEmpty())
        return;
    QStringList files;
    for (QHistoryChunk* record : records)
        files << filePath(record);
    removeRecords(records);
    disposeFile(files);
}

void QHistoryListWgt::OnDeleteHistory(QModelIndex index)
{
    if (!haveRecords())
        return;
    QHistoryChunk* record = recordAt(index);
    if (!record)
        return;
    // removeRecords calls this again further down, where it does nothing because m_curChunk is
    // already null.
    forgetCurrentIfRemoved(record);
    disposeFile({filePath(record)});
    removeRecords({record});
}

// Precondition: a store is set. The current record is cleared unconditionally, since every record
// goes.
void QHistoryListWgt::emptyStore()
{
    emit emitShowPlayer(false);
    emit emitStopPlayer();
    m_curChunk = nullptr;
    m_historyManager->DeleteHistory();
    afterRemoval();
}

void QHistoryListWgt::OnRemoveAll()
{
    if (haveRecords())
        emptyStore();
}

void QHistoryListWgt::OnDeleteAll()
{
    if (!haveRecords())
        return;
    QStringList files;
    // Paths are collected by index while the records still exist.
    for (int i = 0; i < m_historyManager->GetItemCount(); ++i)
        files << filePath(m_historyManager->GetItemAt(i));
    // The store is saved first: records must never outlive their files on disk.
    emptyStore();
    disposeFile(files);
}

void QHistoryListWgt::disposeFile(QStringList paths)
{
    for (const QString& path : paths) {
        // Paths whose file no longer exists are skipped, and a failed removal is not reported.
        if (QFileInfo::exists(path))
            QFile::remove(path);
    }
}

void QHistoryListWgt::OnOpenHistory(QModelIndex index)
{
    // The temporary QByteArray lives until the end of the full expression, so the UTF-8 pointer
    // stays valid for the call.
    if (QHistoryChunk* record = recordAt(index))
        QUiCommonInterface::showFileInFolder(filePath(record).toUtf8().constData());
}

// ---- Row buttons ----

QRNStyleButton* QHistoryListWgt::addStyleBtn(int column, HistoryBtnControl code, QString imagePath)
{
    // The registry is created again on demand if it is missing.
    if (!m_styleBtnMgr)
        m_styleBtnMgr = new QStyleBtnManager;
    // All buttons of one column share one group, which the first button creates.
    QDelegateControl* group = m_styleBtnMgr->getBtnWgt(column);
    if (!group)
        group = new QDelegateControl(column);
    auto* button = new QRNStyleButton;
    button->setButtonImage(imagePath, QString(), false);
    button->setTableViewPosEnable(true);
    group->addButton(button);
    group->setHoverShow(true);
    // The registry entry ties together button, group, column and code; the destructor and the
    // delegate swap depend on it.
    m_styleBtnMgr->addStyleBtn(column, QString(), imagePath, button, group, code);
    if (m_delegate)
        m_delegate->addButtonWidget(group);
    // The click handler follows the code, and refreshChunks attaches the new button to every
    // record.
    initStyleButton(button, code);
    refreshChunks();
    return button;
}

QRNStyleButton* QHistoryListWgt::addStyleBtn(QString key, HistoryBtnControl code, QString imagePath)
{
    // Binds the button to a column key rather than a position, so it follows the column when the
    // headers change; returns null without a header manager.
    if (!m_headerManager)
        return nullptr;
    if (!m_styleBtnMgr)
        m_styleBtnMgr = new QStyleBtnManager;
    auto* button = new QRNStyleButton;
    button->setButtonImage(imagePath, QString(), false);
    button->setTableViewPosEnable(true);
    initStyleButton(button, code);
    // Without a column the button waits, in no group, for its key's column to appear.
    m_styleBtnMgr->addStyleBtn(-1, key.trimmed(), imagePath, button, nullptr, code);
    // A key whose column already exists is bound at once, as a later column change would.
    const int column = m_headerManager->getColumn(key);
    // Without a delegate the binding waits for OnHeaderChange, which also needs one.
    if (column >= 0 && m_delegate)
        moveColumnButtons({m_styleBtnMgr->at(m_styleBtnMgr->size() - 1)}, column);
    return button;
}

void QHistoryListWgt::initStyleButton(QRNStyleButton* button, HistoryBtnControl code)
{
    if (!button)
        return;
    // The typed pointer lets one connect serve all four codes, and assigning to it picks the
    // QModelIndex overload of OnRemoveHistory. Codes with no handler leave the button unconnected.
    IndexSlot slot = nullptr;
    switch (code) {
    case HBC_Remove:
        slot = &QHistoryListWgt::OnRemoveHistory;
        break;
    case HBC_Open:
        slot = &QHistoryListWgt::OnOpenHistory;
        break;
    case HBC_Play:
        slot = &QHistoryListWgt::OnBtnClickPlay;
        break;
    case HBC_Pause:
        slot = &QHistoryListWgt::OnBtnClickPause;
        break;
    default:
        return;
    }
    connect(button, &QRNStyleButton::emitClickIndex, this, slot);
}

void QHistoryListWgt::initChunkStyleBtn(QHistoryChunk* record)
{
    // Attaches every grouped button to this record's chunk control: pause starts hidden, the rest
    // visible, none shown only on hover.
    QChunkControl* controls = record && m_styleBtnMgr ? record->getChunkControl() : nullptr;
    if (!controls)
        return;
    for (int i = 0; i < m_styleBtnMgr->size(); ++i) {
        QStyleBtnCtrl* entry = m_styleBtnMgr->at(i);
        // Key buttons still waiting for their column have no group and are skipped.
        if (!entry->btn() || !entry->btnWgt())
            continue;
        controls->addControl(entry->btn(), QChunkControl::ButtonControl);
        if (QChunkControl::ControlAttribute* attribute = controls->getControlAttribute(entry->btn())) {
            attribute->bHide = entry->type() == HBC_Pause;
            attribute->bHoverOnly = false;
        }
    }
    // The reset above would show play on the record that is playing, so its pause button is shown
    // again.
    if (record == m_curChunk && record->IsPlay())
        showPlayButton(record, false, false);
}

void QHistoryListWgt::refreshChunks()
{
    // Runs over all records in store order, not view order, and is called on each add, so its cost
    // grows with the record count.
    for (int i = 0; i < historyChunkCount(); ++i)
        initChunkStyleBtn(m_historyManager->GetItemAt(i));
}

// With play true, play is shown, optionally only on hover, and pause is hidden; with play false,
// pause is shown and play is hidden. The buttons are the registry's buttons for HBC_Pause and
// HBC_Play.
void QHistoryListWgt::showPlayButton(QHistoryChunk* record, bool play, bool playHoverOnly)
{
    if (!m_styleBtnMgr)
        return;
    if (auto* pause = attributeOf(record, m_styleBtnMgr->getBtnAt(HBC_Pause))) {
        pause->bHide = play;
        if (!play)
            pause->bHoverOnly = false;
    }
    if (auto* playButton = attributeOf(record, m_styleBtnMgr->getBtnAt(HBC_Play))) {
        playButton->bHide = !play;
        if (play)
            playButton->bHoverOnly = playHoverOnly;
    }
}

void QHistoryListWgt::moveColumnButtons(const QList<QStyleBtnCtrl*>& buttons, int column)
{
    for (QStyleBtnCtrl* entry : buttons) {
        // The group is looked up inside the loop, so the first entry creates it and later ones
        // join it.
        QDelegateControl* group = m_styleBtnMgr->getBtnWgt(column);
        if (!group)
            group = new QDelegateControl(column);
        group->addButton(entry->btn());
        group->setHoverShow(true);
        m_delegate->addButtonWidget(group);
        entry->setColumn(column);
        entry->setBtnWgt(group);
        // Each moved button is attached to every record here.
        refreshChunks();
    }
}

void QHistoryListWgt::bindKeyButtons(const QString& key)
{
    // Compares the key's column in the header manager with the column the registry has for it;
    // when they are equal, nothing has moved.
    const int now = m_headerManager->getColumn(key);
    const int before = m_styleBtnMgr->getColumn(key);
    if (now == before)
        return;
    if (now < 0) {
        // The column went away: the key's buttons wait without a column; the rest of the old
        // column gets a fresh group, since a group cannot give a button back.
        m_styleBtnMgr->removeColumnWidget(key);
        m_delegate->removeColumnWidget(before);
        if (QDelegateControl* old = m_styleBtnMgr->getBtnWgt(before)) {
            delete old;
            auto* group = new QDelegateControl(before);
            group->setHoverShow(true);
            for (int n = 0; n < m_styleBtnMgr->getColumnBtnSize(before); ++n) {
                QStyleBtnCtrl* entry = m_styleBtnMgr->getColumnBtnCtrl(before, n);
                entry->setBtnWgt(group);
                group->addButton(entry->btn());
            }
            m_delegate->addButtonWidget(group);
        }
        refreshChunks();
        return;
    }
    QList<QStyleBtnCtrl*> moving;
    // Buttons never bound, with before below 0, move alone.
    if (before < 0) {
        for (int n = 0; n < m_styleBtnMgr->getKeyBtnSize(key); ++n)
            moving << m_styleBtnMgr->getKeyBtnCtrl(key, n);
    } else {
        // If key "Size" moves from column 2 to 4, column 2's group is dropped and all its buttons
        // move to 4.
        m_delegate->removeColumnWidget(before);
        delete m_styleBtnMgr->getBtnWgt(before);
        // Every button of the old column moves, whatever its key.
        for (int n = 0; n < m_styleBtnMgr->getColumnBtnSize(before); ++n)
            moving << m_styleBtnMgr->getColumnBtnCtrl(before, n);
        // Clears the pointers to the group just deleted, so no entry holds it while moving.
        for (QStyleBtnCtrl* entry : moving)
            entry->setBtnWgt(nullptr);
    }
    moveColumnButtons(moving, now);
}

void QHistoryListWgt::OnHeaderChange()
{
    if (!m_styleBtnMgr || !m_headerManager || !m_delegate)
        return;
    // Rebinds every key in turn after the manager reports a header change.
    for (const QString& key : m_styleBtnMgr->getBtnKeys())
        bindKeyButtons(key);
}

// ---- Playback ----

void QHistoryListWgt::setPlayControlWgt(QHistoryPlayControl* control)
{
    // The play control is not owned. Null disconnects both directions and forgets the control.
    if (!control) {
        if (m_playControl) {
            disconnect(m_playControl, nullptr, this, nullptr);
            disconnect(this, nullptr, m_playControl, nullptr);
        }
        m_playControl = nullptr;
        return;
    }
    // The control's play, pause, next and previous drive this widget, and this widget's signals
    // are passed on as the control's signals.
    connect(control, &QBasePlayControl::emitPlay, this, &QHistoryListWgt::OnPlayerPlay);
    connect(control, &QBasePlayControl::emitPause, this, &QHistoryListWgt::OnPlayerPause);
    connect(control, &QHistoryPlayControl::emitPlayerNext, this, &QHistoryListWgt::OnPlayerNext);
    connect(control, &QHistoryPlayControl::emitPlayerPrevious, this, &QHistoryListWgt::OnPlayerPrevious);
    connect(this, &QHistoryListWgt::emitPlayChunk, control, &QHistoryPlayControl::emitPlayChunk);
    connect(this, &QHistoryListWgt::emitContinuePlayChunk, control, &QHistoryPlayControl::emitContinuePlayChunk);
    // pauseChunk therefore leads to OnPlayerPause twice, directly and back through the control's
    // emitPause; the second call sets the same state again.
    connect(this, &QHistoryListWgt::emitPauseChunk, control, &QBasePlayControl::emitPause);
    connect(this, &QHistoryListWgt::emitStopPlayer, control, &QHistoryPlayControl::emitStopPlay);
    connect(this, &QHistoryListWgt::emitShowPlayer, control, &QHistoryPlayControl::emitShowPlayer);
    m_playControl = control;
}

void QHistoryListWgt::setAutoDeleteHistory(bool autoDelete) { m_bAutoDelete = autoDelete; }

// True only when the record's file exists. With auto-delete on, a missing file removes the record
// from the store, so a stale entry vanishes the moment it is played.
bool QHistoryListWgt::checkPlayChunk(QHistoryChunk* record)
{
    if (!record)
        return false;
    if (QFileInfo::exists(filePath(record)))
        return true;
    if (m_bAutoDelete && m_historyManager) {
        // Playback lets go of the record before it is deleted.
        forgetCurrentIfRemoved(record);
        m_historyManager->DeleteHistoryItem(record, true);
        m_sourceModel->refresh();
        // The no-items signal is sent only when the store becomes empty.
        if (m_historyManager->GetItemCount() == 0)
            emit emitHaveHistoryItem(false);
    }
    return false;
}

void QHistoryListWgt::playChunk(QHistoryChunk* record)
{
    if (!checkPlayChunk(record))
        return;
    // Playing the current record again resumes it when there are two or more records. With only
    // one record the else branch runs and emitPlayChunk is sent again.
    if (record == m_curChunk && historyChunkCount() >= 2) {
        emit emitContinuePlayChunk();
    } else {
        if (m_curChunk) {
            // The record losing playback shows its play button only on hover.
            showPlayButton(m_curChunk, true, true);
            m_curChunk->SetIsPlay(false);
        }
        m_curChunk = record;
        emit emitPlayChunk(record);
    }
    // On either path the row shows pause, is marked as playing and is repainted.
    showPlayButton(record, false, false);
    record->SetIsPlay(true);
    m_tableView->viewport()->update();
    emit emitShowPlayer(true);
}

void QHistoryListWgt::pauseChunk()
{
    if (!m_curChunk)
        return;
    OnPlayerPause();
    emit emitPauseChunk();
}

void QHistoryListWgt::OnPlayerPause()
{
    if (!m_curChunk)
        return;
    // Play is shown, not only on hover, and pause is hidden.
    showPlayButton(m_curChunk, true, false);
    m_curChunk->SetIsPlay(false);
    m_tableView->viewport()->update();
}

void QHistoryListWgt::OnPlayerPlay()
{
    if (!m_curChunk)
        return;
    showPlayButton(m_curChunk, false, false);
    m_curChunk->SetIsPlay(true);
    m_tableView->viewport()->update();
}

void QHistoryListWgt::walk(int step)
{
    // This is the only place emitHaveCurChunk is sent.
    if (!m_curChunk || !haveRecords()) {
        emit emitHaveCurChunk(false);
        return;
    }
    const std::vector<IBaseChunk*>& records = *m_historyManager->GetHistoryDatas();
    const auto found = std::find(records.begin(), records.end(), static_cast<IBaseChunk*>(m_curChunk));
    if (found == records.end())
        return;
    const int count = int(records.size());
    // Wraps around in store order, not view order: with 5 records, index 0 and step -1 gives
    // (0-1+5)%5 = 4, and index 4 and step 1 gives 0.
    const int next = (int(found - records.begin()) + step + count) % count;
    QHistoryChunk* record = m_historyManager->GetItemAt(next);
    // A next record whose file is missing pauses the current one instead, and with auto-delete
    // that next record is removed.
    if (checkPlayChunk(record))
        playChunk(record);
    else
        pauseChunk();
}

void QHistoryListWgt::OnPlayerNext() { walk(1); }
void QHistoryListWgt::OnPlayerPrevious() { walk(-1); }

void QHistoryListWgt::OnBtnClickPlay(QModelIndex index)
{
    // An index without a record gives null, which checkPlayChunk rejects.
    playChunk(recordAt(index));
}

void QHistoryListWgt::OnBtnClickPause(QModelIndex)
{
    // The current record is paused only if its file still exists; otherwise checkPlayChunk may
    // remove it.
    if (checkPlayChunk(m_curChunk))
        pauseChunk();
}

void QHistoryListWgt::OnDoubleClickItem(QModelIndex index)
{
    QHistoryChunk* record = recordAt(index);
    // A double click toggles: a playing row pauses the current record, and any other row starts
    // playing.
    if (record && record->IsPlay()) {
        if (checkPlayChunk(m_curChunk))
            pauseChunk();
        return;
    }
    playChunk(record);
}
