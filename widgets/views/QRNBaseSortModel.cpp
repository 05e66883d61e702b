/*
 * A sort/filter proxy that adds two row filters of its own on top of the toolkit's text filter: a
 * deleted-row mode and a set of filter ids. It compares rows as plain case-sensitive text and
 * reports an aggregate check state over the visible rows. Sorting and whole refilters run inside a
 * SortTextPass, which caches each top-level row's sort text for one column and clears the cache
 * when the pass ends. A new text filter is applied in two steps so that each row's text is tested
 * once. Checked source rows are kept in a set that is read in full once. After that, the set is
 * shifted on row inserts and removals, updated by setData, and re-read when the shared check
 * counter shows an outside change.
 */
#include "widgets/views/QRNBaseSortModel.h"

#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QBrush>

// Guard object: caching is on for the guard's lifetime, and the destructor always empties the
// cache. A cache built for one column and row count is therefore never reused by the next pass.
class QRNBaseSortModel::SortTextPass
{
public:
    explicit SortTextPass(QRNBaseSortModel& model)
        : m_model(model)
    {
        m_model.m_sortTextPass = true;
    }
    ~SortTextPass()
    {
        m_model.m_sortTextPass = false;
        m_model.m_sortTextColumn = -1;
        m_model.m_sortTexts.clear();
        m_model.m_sortTextRead.clear();
    }

private:
    QRNBaseSortModel& m_model;
};

QRNBaseSortModel::QRNBaseSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void QRNBaseSortModel::setSourceModel(QAbstractItemModel* model)
{
    // Only its own connections: subclasses may have connected the model already.
    for (const QMetaObject::Connection& connection : qAsConst(m_checkConnections))
        disconnect(connection);
    // The checked set is marked unknown so that it is rebuilt against the new model.
    m_checkConnections.clear();
    m_checksKnown = false;
    if (model) {
        // Resets, layout changes and moves can reorder rows in ways the set does not follow. The
        // set is therefore only marked stale and is read again on next use.
        const auto forget = [this] { m_checksKnown = false; };
        m_checkConnections = {
            connect(model, &QAbstractItemModel::modelReset, this, forget),
            connect(model, &QAbstractItemModel::layoutChanged, this, forget),
            connect(model, &QAbstractItemModel::rowsMoved, this, forget),
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex& parent, int first, int last) {
                        followSourceRows(parent, first, last, true);
                    }),
            connect(model, &QAbstractItemModel::rowsRemoved, this,
                    [this](const QModelIndex& parent, int first, int last) {
                        followSourceRows(parent, first, last, false);
                    }),
        };
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void QRNBaseSortModel::followSourceRows(const QModelIndex& parent, int first, int last, bool inserted)
{
    // Only top-level changes are followed, and only while the set is valid. A stale set is rebuilt
    // in full later anyway.
    if (!m_checksKnown || parent.isValid())
        return;
    // Example with checked rows {2,5,9}. Inserting rows 4..6 gives {2,8,12}. Removing rows 4..6
    // instead drops 5 and gives {2,6}.
    const int count = last - first + 1;
    QSet<int> moved;
    moved.reserve(m_checkedRows.size());
    for (const int row : qAsConst(m_checkedRows)) {
        if (row < first)
            moved.insert(row);
        else if (inserted)
            moved.insert(row + count);
        else if (row > last)
            moved.insert(row - count);
    }
    m_checkedRows.swap(moved);
    if (!inserted)
        return;
    // Newly inserted rows may already be checked, so their checks are read from the source.
    const QAbstractItemModel* source = sourceModel();
    for (int row = first; row <= last; ++row) {
        IBaseChunk* chunk = QBaseDetailsModel::chunkFromIndex(source->index(row, 0));
        if (chunk && chunk->GetCheck() != 0)
            m_checkedRows.insert(row);
    }
}

void QRNBaseSortModel::setFilterIdSet(const QString& ids)
{
    // An unchanged id set is ignored, so views are not reset for nothing.
    if (ids == m_strFilterIdSet)
        return;
    // The guard is created first so that it is destroyed last, after rowCount has rebuilt the rows
    // with the cache on.
    SortTextPass pass(*this);
    beginResetModel();
    m_strFilterIdSet = ids;
    endResetModel();
    rowCount(); // filters and sorts the rows again while the pass lasts
}

void QRNBaseSortModel::refilterAll()
{
    {
        // The braces end the pass and empty the cache before the check aggregate is computed and
        // emitted.
        SortTextPass pass(*this);
        invalidate();
        rowCount();
    }
    OnItemStateChange();
}

QString QRNBaseSortModel::getFilterIdSet() const { return m_strFilterIdSet; }

void QRNBaseSortModel::setDeleteFilter(FilterDeleteMode mode)
{
    if (mode == m_eDeleteFilter)
        return;
    SortTextPass pass(*this);
    beginResetModel();
    m_eDeleteFilter = mode;
    endResetModel();
    rowCount();
}

bool QRNBaseSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // With neither own filter active, no row object is fetched, so the common case costs only the
    // toolkit's test.
    if (m_eDeleteFilter == FilterDeleteNone && m_strFilterIdSet.isEmpty())
        return toolkitAcceptsRow(sourceRow, sourceParent);
    const QAbstractItemModel* source = sourceModel();
    IBaseChunk* chunk = source ? QBaseDetailsModel::chunkFromIndex(source->index(sourceRow, 0, sourceParent)) : nullptr;
    // Rows without a row object skip the deleted and id modes.
    if (!chunk)
        return toolkitAcceptsRow(sourceRow, sourceParent);
    if (m_eDeleteFilter == FilterDeleteHide && chunk->isDeleted())
        return false;
    if (m_eDeleteFilter == FilterDeleteOnly && !chunk->isDeleted())
        return false;
    if (!m_strFilterIdSet.isEmpty()) {
        const std::string id = chunk->GetFilterId();
        // A row is hidden when its non-empty id occurs in the set string, compared
        // case-sensitively. Rows with an empty id are kept.
        if (!id.empty()
            && m_strFilterIdSet.contains(QString::fromLatin1(id.data(), int(id.size())), Qt::CaseSensitive))
            return false;
    }
    return toolkitAcceptsRow(sourceRow, sourceParent);
}

bool QRNBaseSortModel::toolkitAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Outside applyTextFilter, the toolkit's current filter decides.
    if (!m_filterPending)
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    // The toolkit's own test, with the filter that is about to be set.
    if (m_pendingFilter.isEmpty())
        return true;
    const bool topLevel = !sourceParent.isValid() && sourceRow >= 0;
    // Top-level verdicts are stored. The rebuild in invalidate tests each row, and the toolkit's
    // pass inside setFilterRegExp then reads the stored 0 or 1.
    if (topLevel && size_t(sourceRow) < m_pendingVerdicts.size() && m_pendingVerdicts[size_t(sourceRow)] >= 0)
        return m_pendingVerdicts[size_t(sourceRow)] != 0;
    const bool accepted = pendingFilterAccepts(sourceRow, sourceParent);
    if (topLevel) {
        // If the source has grown since the vector was sized, it is extended with -1 entries.
        if (size_t(sourceRow) >= m_pendingVerdicts.size())
            m_pendingVerdicts.resize(size_t(sourceRow) + 1, -1);
        m_pendingVerdicts[size_t(sourceRow)] = accepted ? 1 : 0;
    }
    return accepted;
}

bool QRNBaseSortModel::pendingFilterAccepts(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    const int keyColumn = filterKeyColumn();
    // Key column -1 lets any column match, so the row is accepted at the first column whose text
    // matches.
    if (keyColumn == -1) {
        for (int column = 0, count = source->columnCount(sourceParent); column < count; ++column)
            if (source->index(sourceRow, column, sourceParent).data(filterRole()).toString().contains(m_pendingFilter))
                return true;
        return false;
    }
    const QModelIndex key = source->index(sourceRow, keyColumn, sourceParent);
    // A key index that does not exist accepts the row.
    return !key.isValid() || key.data(filterRole()).toString().contains(m_pendingFilter);
}

// The toolkit moves rows in and out one interval at a time when its filter changes, which
// takes about a second on a list of 100,000 rows. Rebuilding the rows once under the new
// filter first leaves the toolkit's own update nothing to move; views see a layout change.
// Each row's text is tested once: the toolkit's pass reads the verdicts of the rebuild.
void QRNBaseSortModel::applyTextFilter(const QRegExp& filter)
{
    // Order matters here. The pending state is set before invalidate so the rebuild filters with
    // the new pattern. It is cleared only after the base setter, so that the setter's pass reads
    // the stored verdicts.
    m_pendingFilter = filter;
    m_filterPending = true;
    // One untested (-1) entry per top-level source row, or none when there is no source model.
    m_pendingVerdicts.assign(size_t(sourceModel() ? sourceModel()->rowCount() : 0), -1);
    invalidate();
    QSortFilterProxyModel::setFilterRegExp(filter);
    m_filterPending = false;
    m_pendingFilter = QRegExp();
    m_pendingVerdicts.clear();
    // Frees the verdict buffer, which takes one byte per row of the list.
    m_pendingVerdicts.shrink_to_fit();
}

bool QRNBaseSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // An invalid index never orders before anything.
    if (!left.isValid() || !right.isValid())
        return false;
    // Text order on purpose: numbers compare as text, so "10" sorts before "9".
    return QString::compare(sortText(left), sortText(right), Qt::CaseSensitive) < 0;
}

QString QRNBaseSortModel::sortText(const QModelIndex& index) const
{
    // Child rows, and any call made outside a pass, read the model directly.
    if (!m_sortTextPass || index.parent().isValid())
        return index.data(sortRole()).toString();
    // The first comparison of a pass fixes the cached column and sizes the cache to the current
    // source row count.
    if (m_sortTextColumn < 0) {
        m_sortTextColumn = index.column();
        const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
        m_sortTexts.assign(size_t(rows), QString());
        m_sortTextRead.assign(size_t(rows), false);
    }
    const size_t row = size_t(index.row());
    // Other columns, and rows beyond the sized cache, are read uncached.
    if (index.column() != m_sortTextColumn || row >= m_sortTexts.size())
        return index.data(sortRole()).toString();
    if (!m_sortTextRead[row]) {
        m_sortTexts[row] = index.data(sortRole()).toString();
        m_sortTextRead[row] = true;
    }
    return m_sortTexts[row];
}

void QRNBaseSortModel::sort(int column, Qt::SortOrder order)
{
    {
        SortTextPass pass(*this);
        QSortFilterProxyModel::sort(column, order);
    }
    // emitSort fires after the pass has ended, so listeners see the finished order.
    emit emitSort(column, order);
}

QVariant QRNBaseSortModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        // Only the foreground needs the row object, to learn whether the row is deleted. rowBrush
        // gets the proxy row, so stripes follow the visible order.
        IBaseChunk* chunk = role == Qt::ForegroundRole ? QBaseDetailsModel::chunkFromIndex(mapToSource(index)) : nullptr;
        return rowBrush(role, index.row(), chunk && chunk->isDeleted());
    }
    return QSortFilterProxyModel::data(index, role);
}

bool QRNBaseSortModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Other columns and roles go to the base class. Column 0 with CheckStateRole or UserRole sets
    // the row object's check instead.
    if (!index.isValid() || index.column() != 0 || (role != Qt::CheckStateRole && role != Qt::UserRole))
        return QSortFilterProxyModel::setData(index, value, role);
    const QModelIndex source = mapToSource(index);
    IBaseChunk* chunk = QBaseDetailsModel::chunkFromIndex(source);
    if (chunk && chunk->getCheckEnable()) {
        // Whether the set was current is judged before SetCheck. The counter is recorded again
        // afterwards, so this change is not later taken for an outside one.
        const bool followed = m_checksKnown && m_checksAsOf == IBaseChunk::checkChanges() && !source.parent().isValid();
        chunk->SetCheck(value.toInt());
        if (followed) {
            if (chunk->GetCheck() != 0)
                m_checkedRows.insert(source.row());
            else
                m_checkedRows.remove(source.row());
            m_checksAsOf = IBaseChunk::checkChanges();
        }
        emit dataChanged(index, index);
    }
    // Returns true for this column and role whether or not a check was set. dataChanged is emitted
    // only when it was.
    return true;
}

IBaseChunk* QRNBaseSortModel::chunkForProxyRow(int row) const
{
    return QBaseDetailsModel::chunkFromIndex(mapToSource(index(row, 0)));
}

int QRNBaseSortModel::checkedVisibleRows() const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return 0;
    // The set is rebuilt when it was never read, was marked stale, or when any check changed since
    // m_checksAsOf.
    if (!m_checksKnown || m_checksAsOf != IBaseChunk::checkChanges()) {
        // Read once whole; from then on the checks are followed as they change.
        m_checksAsOf = IBaseChunk::checkChanges();
        m_checkedRows.clear();
        for (int row = 0, rows = source->rowCount(); row < rows; ++row) {
            IBaseChunk* chunk = QBaseDetailsModel::chunkFromIndex(source->index(row, 0));
            if (chunk && chunk->GetCheck() != 0)
                m_checkedRows.insert(row);
        }
        m_checksKnown = true;
    }
    int visible = 0;
    // Counting only the checked rows that map into the proxy gives the visible checked count.
    for (const int row : qAsConst(m_checkedRows)) {
        if (mapFromSource(source->index(row, 0)).isValid())
            ++visible;
    }
    return visible;
}

int QRNBaseSortModel::getItemChangeState() const
{
    const int rows = rowCount();
    if (rows == 0)
        return 0;
    const int checked = checkedVisibleRows();
    // The result uses Qt::CheckState's values: 0 when no visible row is checked or none exist, 2
    // when all are checked, and 1 otherwise. For example, 3 checked of 10 gives 1.
    if (checked == rows)
        return 2;
    return checked == 0 ? 0 : 1;
}

void QRNBaseSortModel::OnItemStateChange()
{
    // An empty list emits nothing, so listeners keep their last state.
    if (rowCount() == 0)
        return;
    emit itemCheckChange(getItemChangeState());
}

void QRNBaseSortModel::setAllItemCheck(int state)
{
    // Each setData emits its own dataChanged. No aggregate signal is sent here.
    for (int i = 0; i < rowCount(); ++i)
        setData(index(i, 0), state, Qt::CheckStateRole);
}

// true maps to 2 and false to 0.
void QRNBaseSortModel::setAllItemCheck(bool checked) { setAllItemCheck(checked ? 2 : 0); }

void QRNBaseSortModel::itemCheckStateChanged(const QModelIndex& index, int state)
{
    if (!index.isValid())
        return;
    setData(index, state, Qt::CheckStateRole);
    // The aggregate is recomputed after the single change and emitted to listeners.
    OnItemStateChange();
}

void QRNBaseSortModel::setCustomFilterFixedString(const QString& text)
{
    {
        SortTextPass pass(*this);
        // The text is matched literally, keeping the filter's current case sensitivity.
        applyTextFilter(QRegExp(text, filterCaseSensitivity(), QRegExp::FixedString));
    }
    OnItemStateChange();
}

void QRNBaseSortModel::setFilterRegExp(const QRegExp& regExp)
{
    {
        SortTextPass pass(*this);
        applyTextFilter(regExp);
    }
    OnItemStateChange();
}

void QRNBaseSortModel::refreshCheckState() { OnItemStateChange(); }

void QRNBaseSortModel::refreshIndex(const QModelIndex& index)
{
    // Asks views to repaint one cell without changing any data.
    if (index.isValid())
        emit dataChanged(index, index);
}
