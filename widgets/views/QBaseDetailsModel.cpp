/*
 * Exposes a caller-owned vector of row pointers as a flat table whose column count follows the
 * header list; each index carries its row object as its internal pointer. Callers change the
 * vector before they announce the change. While the begin notifications run, insertRefreshRows and
 * removeRefreshRows therefore bend rowCount and chunkAt through m_nPendingRows, m_nRemovedRow and
 * m_pRemovedChunks, so views still see the old layout. Check edits go through setData, which
 * writes the row's state and emits an aggregate of 0, 1 or 2 for a header checkbox.
 */
#include "widgets/views/QBaseDetailsModel.h"

#include "widgets/views/IBaseChunk.h"

#include <QBrush>

namespace {
// These private roles hand out the row pointer as void* and the row's deleted flag.
// QBaseIconListDelegate reads the deleted flag through the same UserRole offset.
constexpr int kChunkRole = Qt::UserRole + 3;
constexpr int kDeletedRole = Qt::UserRole + 4;
}

QBaseDetailsModel::QBaseDetailsModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

IBaseChunk* QBaseDetailsModel::chunkFromIndex(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    // The row is read through data() rather than internalPointer, so indexes from proxy models
    // that forward this role resolve too.
    return static_cast<IBaseChunk*>(index.data(kChunkRole).value<void*>());
}

IBaseChunk* QBaseDetailsModel::chunkAt(int row) const
{
    if (!m_pDatas || row < 0 || row >= rowCount())
        return nullptr;
    // While a removal is pending, rows from m_nRemovedRow on are served first from the removed
    // list and then from the array, shifted back by the list's size. For example, if 2 rows were
    // removed at row 1 and the array now holds 5, rowCount is 7; row 2 gives removed[1] and row 4
    // gives array[2].
    if (m_nRemovedRow >= 0 && row >= m_nRemovedRow) {
        const size_t removed = m_pRemovedChunks->size();
        const size_t after = static_cast<size_t>(row - m_nRemovedRow);
        return after < removed ? (*m_pRemovedChunks)[after] : (*m_pDatas)[static_cast<size_t>(row) - removed];
    }
    return (*m_pDatas)[static_cast<size_t>(row)];
}

void QBaseDetailsModel::setDatas(std::vector<IBaseChunk*>* datas)
{
    // A reset drops the views' selection and scroll state. The pointer is stored, not the rows, so
    // the vector must outlive its use here.
    beginResetModel();
    m_pDatas = datas;
    endResetModel();
}

void QBaseDetailsModel::refreshData(int row, int column)
{
    const QModelIndex cell = index(row, column);
    if (cell.isValid())
        emit dataChanged(cell, cell);
}

void QBaseDetailsModel::insertRefeshLastRow()
{
    if (!m_pDatas || m_pDatas->empty())
        return;
    // Announces only the final element; the row must already be appended to the array.
    insertRefreshRows(static_cast<int>(m_pDatas->size()) - 1, 1);
}

void QBaseDetailsModel::insertRefreshRows(int first, int count)
{
    // Ranges that run past the array are rejected. For example, first 3 with count 2 on a
    // 4-element array does nothing.
    if (!m_pDatas || count <= 0 || first < 0 || size_t(first) + size_t(count) > m_pDatas->size())
        return;
    // The rows are already in the array; views must see the old count until the insertion
    // is announced, or a proxy building its mapping now would take the rows twice.
    m_nPendingRows = count;
    beginInsertRows(QModelIndex(), first, first + count - 1);
    // The pending count is cleared before endInsertRows, so the views' completion handlers already
    // count the new rows.
    m_nPendingRows = 0;
    endInsertRows();
}

void QBaseDetailsModel::removeRefreshRows(int first, const std::vector<IBaseChunk*>& removed)
{
    // The call is refused while an insert or another removal is pending, because rowCount can
    // describe only one pending change at a time. `first` may equal the array size when the
    // removed rows were at the end.
    if (!m_pDatas || first < 0 || size_t(first) > m_pDatas->size() || removed.empty() || m_nPendingRows != 0
        || m_nRemovedRow >= 0)
        return;
    // `removed` must stay alive only for this call; the pointer is dropped before endRemoveRows.
    m_nRemovedRow = first;
    m_pRemovedChunks = &removed;
    beginRemoveRows(QModelIndex(), first, first + int(removed.size()) - 1);
    m_nRemovedRow = -1;
    m_pRemovedChunks = nullptr;
    endRemoveRows();
}

void QBaseDetailsModel::refeshRow(int row)
{
    const QModelIndex first = index(row, 0);
    if (first.isValid() && columnCount() > 0)
        emit dataChanged(first, index(row, columnCount() - 1));
}

QModelIndex QBaseDetailsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !m_pDatas || row < 0 || row >= rowCount())
        return QModelIndex();
    // Any column number is accepted, and the row pointer stored in the index is what data() reads
    // later.
    return createIndex(row, column, chunkAt(row));
}

QModelIndex QBaseDetailsModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QBaseDetailsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_pDatas)
        return 0;
    // For example, 10 rows in the array with 2 pending inserts report 8; the same 10 rows with 3
    // removed rows pending report 13.
    return static_cast<int>(m_pDatas->size()) - m_nPendingRows
        + (m_nRemovedRow >= 0 ? static_cast<int>(m_pRemovedChunks->size()) : 0);
}

int QBaseDetailsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_listHeader.size();
}

QVariant QBaseDetailsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !index.internalPointer())
        return QVariant();
    auto* chunk = static_cast<IBaseChunk*>(index.internalPointer());
    const int row = index.row();
    switch (role) {
    // EditRole carries whether this column is enabled for the row; the icon delegate reads it to
    // disable buttons.
    case Qt::EditRole:
        return chunk->getColumnEnable(index.column());
    case Qt::FontRole:
        return m_fontText;
    case Qt::BackgroundRole:
        // The hover colour wins over the alternating colours. Odd rows use the Odd colours, and
        // row 0 uses the Even ones.
        if (row == m_nHoverRow)
            return QBrush(m_clrHoverBg);
        return QBrush(row % 2 ? m_clrItemBgOdd : m_clrItemBgEven);
    case Qt::ForegroundRole:
        // The deleted-text colour takes precedence over both hover and parity.
        if (chunk->isDeleted())
            return QBrush(m_clrItemDeleteText);
        if (row == m_nHoverRow)
            return QBrush(m_clrHoverText);
        return QBrush(row % 2 ? m_clrItemTextOdd : m_clrItemTextEven);
    case Qt::CheckStateRole:
        if (index.column() != m_nCheckColumn)
            return QVariant();
        // A partially checked row reads as checked.
        return chunk->GetCheck() != 0 ? int(Qt::Checked) : int(Qt::Unchecked);
    case kChunkRole:
        return QVariant::fromValue(static_cast<void*>(chunk));
    case kDeletedRole:
        return chunk->isDeleted();
    default:
        return QVariant();
    }
}

bool QBaseDetailsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check column is handled here, and only with CheckStateRole or UserRole. Both roles
    // write the row's state, but only CheckStateRole re-emits the aggregate; after UserRole
    // writes, refreshCheckState can emit it once.
    if (!index.isValid() || index.column() != m_nCheckColumn || !m_pDatas
        || (role != Qt::CheckStateRole && role != Qt::UserRole))
        return QAbstractItemModel::setData(index, value, role);
    IBaseChunk* chunk = chunkAt(index.row());
    // Rows with checking disabled keep their state, yet true is still returned and the aggregate
    // is still emitted.
    if (chunk && chunk->getCheckEnable()) {
        chunk->SetCheck(value.toInt());
        emit dataChanged(index, index);
    }
    if (role == Qt::CheckStateRole)
        emit itemCheckChange(aggregateCheckState());
    return true;
}

QVariant QBaseDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_listHeader.size())
        return m_listHeader.at(section);
    return QVariant();
}

Qt::ItemFlags QBaseDetailsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (index.column() == m_nCheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void QBaseDetailsModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void QBaseDetailsModel::setCheckInColumn(int column) { m_nCheckColumn = column; }
int QBaseDetailsModel::checkInColum() const { return m_nCheckColumn; }

// Returns 2 when every row is checked, and also for an empty or missing array; 0 when none is; 1
// otherwise. Any non-zero row state counts as checked, so 3 checked rows out of 5 give 1.
int QBaseDetailsModel::aggregateCheckState() const
{
    if (!m_pDatas)
        return 2;
    size_t checked = 0;
    for (IBaseChunk* chunk : *m_pDatas) {
        if (chunk && chunk->GetCheck() != 0)
            ++checked;
    }
    if (checked == m_pDatas->size())
        return 2;
    return checked == 0 ? 0 : 1;
}

void QBaseDetailsModel::refreshCheckState()
{
    if (m_pDatas)
        emit itemCheckChange(aggregateCheckState());
}

void QBaseDetailsModel::OnItemStateChange() { refreshCheckState(); }

void QBaseDetailsModel::refreshColumn(int column)
{
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QBaseDetailsModel::setHeaderList(const QStringList& headers) { m_listHeader = headers; }

void QBaseDetailsModel::OnStateChanged(int state)
{
    // Each row goes through setData, so rows with checking disabled are skipped and
    // itemCheckChange fires once per row.
    for (int i = 0; i < rowCount(); ++i)
        setData(index(i, m_nCheckColumn), state, Qt::CheckStateRole);
}

// Maps a checkbox bool onto the 0 and 2 states that the int overload expects.
void QBaseDetailsModel::OnStateChanged(bool checked) { OnStateChanged(checked ? 2 : 0); }
