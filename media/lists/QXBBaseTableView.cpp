/*
 * A list view that acts on a vector of rows it does not own but deletes rows from: play, pause,
 * next, previous, remove, open location and rename all reach the row behind a sort-model index. A
 * play or pause on a row whose file no longer exists deletes that row and refreshes the model
 * instead. m_curChunk, the row treated as playing, is cleared whenever its row is deleted. Without
 * setDatas and setSortModel the actions do nothing.
 */
#include "media/lists/QXBBaseTableView.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QRNBaseSortModel.h"

#include <QFileInfo>
#include <QItemSelectionModel>

#include <algorithm>

namespace {
QString filePathOf(IBaseChunk* chunk)
{
    return QString::fromUtf8(chunk->getLocation().c_str());
}
}

QXBBaseTableView::QXBBaseTableView(QWidget* parent)
    : QRNTableView(parent)
{
}

QXBBaseTableView::~QXBBaseTableView() = default;

void QXBBaseTableView::setSourceModel(QBaseDetailsModel* model)
{
    QRNTableView::setSourceModel(model);
    m_sourceModel = model;
}

void QXBBaseTableView::setSortModel(QRNBaseSortModel* model)
{
    QRNTableView::setSortModel(model);
    m_sortModel = model;
}

void QXBBaseTableView::setDatas(std::vector<IBaseChunk*>* datas) { m_datas = datas; }
IBaseChunk* QXBBaseTableView::getCurChunk() const { return m_curChunk; }
void QXBBaseTableView::setCurChunk(IBaseChunk* chunk) { m_curChunk = chunk; }

IBaseChunk* QXBBaseTableView::rowOfIndex(const QModelIndex& index) const
{
    if (!m_sortModel || !index.isValid())
        return nullptr;
    // Indexes from the view belong to the sort model; mapped to the source model, the internal
    // pointer is the row.
    return static_cast<IBaseChunk*>(m_sortModel->mapToSource(index).internalPointer());
}

void QXBBaseTableView::refreshSourceModel()
{
    if (m_sourceModel)
        m_sourceModel->refresh();
}

// Only a row found in the vector is deleted, so a pointer that is not in it is left alone and
// false is returned.
bool QXBBaseTableView::eraseAndDelete(IBaseChunk* chunk)
{
    if (!m_datas || !chunk)
        return false;
    const auto it = std::find(m_datas->begin(), m_datas->end(), chunk);
    if (it == m_datas->end())
        return false;
    m_datas->erase(it);
    if (chunk == m_curChunk)
        m_curChunk = nullptr;
    delete chunk;
    return true;
}

bool QXBBaseTableView::checkPlayChunk(IBaseChunk* chunk)
{
    if (!chunk || !m_datas)
        return false;
    if (QFileInfo::exists(filePathOf(chunk)))
        return true;
    // The model is refreshed only when a row was actually deleted.
    if (eraseAndDelete(chunk))
        refreshSourceModel();
    return false;
}

void QXBBaseTableView::deleteDatasItem(IBaseChunk* chunk)
{
    eraseAndDelete(chunk);
}

void QXBBaseTableView::clearDatas()
{
    if (!m_datas)
        return;
    // Unlike OnRemoveAll, nothing is emitted and the model is not refreshed.
    for (IBaseChunk* chunk : *m_datas)
        delete chunk;
    m_datas->clear();
    m_curChunk = nullptr;
}

void QXBBaseTableView::OnBtnClickPlay(const QModelIndex& index)
{
    IBaseChunk* chunk = rowOfIndex(index);
    if (checkPlayChunk(chunk))
        emit emitPlayFilePath(filePathOf(chunk));
}

void QXBBaseTableView::OnBtnClickPause(const QModelIndex& index)
{
    // Pause is also refused, and the row deleted, when the file is gone.
    if (checkPlayChunk(rowOfIndex(index)))
        emit emitPause();
}

void QXBBaseTableView::playNeighbour(int step)
{
    if (!m_datas || m_datas->empty() || !m_curChunk)
        return;
    const auto it = std::find(m_datas->begin(), m_datas->end(), m_curChunk);
    if (it == m_datas->end())
        return;
    const int count = int(m_datas->size());
    const int at = int(it - m_datas->begin());
    // Adding count keeps the index non-negative: at 0 of 5 with step -1 it gives (0 - 1 + 5) % 5 =
    // 4, the last row; at 4 with step 1 it gives 0.
    IBaseChunk* candidate = (*m_datas)[size_t((at + step + count) % count)];
    // A candidate whose file is gone is deleted and nothing plays; m_curChunk is not moved here.
    if (checkPlayChunk(candidate))
        emit emitPlayFilePath(filePathOf(candidate));
}

void QXBBaseTableView::OnPlayerNext() { playNeighbour(1); }
void QXBBaseTableView::OnPlayerPrevious() { playNeighbour(-1); }

void QXBBaseTableView::OnRemove()
{
    if (!m_datas || m_datas->empty() || !selectionModel())
        return;
    std::vector<IBaseChunk*> chosen;
    // Rows are taken from column 1 of the selection and duplicates are dropped, so each row is
    // deleted once.
    for (const QModelIndex& index : selectionModel()->selectedRows(1)) {
        IBaseChunk* chunk = rowOfIndex(index);
        if (chunk && std::find(chosen.begin(), chosen.end(), chunk) == chosen.end())
            chosen.push_back(chunk);
    }
    // The player lets go of its file before that row goes.
    if (m_curChunk && std::find(chosen.begin(), chosen.end(), m_curChunk) != chosen.end()) {
        emit emitStopPlayer();
        m_curChunk = nullptr;
    }
    for (IBaseChunk* chunk : chosen)
        eraseAndDelete(chunk);
    // The model is refreshed once, after every chosen row is gone.
    refreshSourceModel();
    emit emitHaveDatas(!m_datas->empty());
}

void QXBBaseTableView::OnRemove(const QModelIndex& index)
{
    if (!m_datas || m_datas->empty() || !index.isValid() || !m_sortModel)
        return;
    if (IBaseChunk* chunk = rowOfIndex(index)) {
        if (chunk == m_curChunk) {
            emit emitStopPlayer();
            m_curChunk = nullptr;
        }
        eraseAndDelete(chunk);
    }
    refreshSourceModel();
    emit emitHaveDatas(!m_datas->empty());
}

void QXBBaseTableView::OnRemoveAll()
{
    if (!m_datas || m_datas->empty())
        return;
    // The player is stopped whether or not a row is playing.
    emit emitStopPlayer();
    for (IBaseChunk* chunk : *m_datas)
        delete chunk;
    m_datas->clear();
    m_curChunk = nullptr;
    refreshSourceModel();
    emit emitHaveDatas(false);
}

void QXBBaseTableView::OnOpenLocation()
{
    if (!m_datas || m_datas->empty() || !selectionModel())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(1);
    // Only the first selected row's folder is shown.
    if (!rows.isEmpty())
        OnOpenLocation(rows.first());
}

void QXBBaseTableView::OnOpenLocation(const QModelIndex& index)
{
    if (!m_datas || m_datas->empty() || !index.isValid() || !m_sortModel)
        return;
    // Whether the file still exists is the file manager's business: its folder is shown.
    if (IBaseChunk* chunk = rowOfIndex(index))
        QUiCommonInterface::showFileInFolder(chunk->getLocation().c_str());
}

void QXBBaseTableView::OnBtnRename(const QModelIndex& index)
{
    edit(index);
}
