/*
 * Shows a flat source model's top-level rows in sorted order and keeps that order current row by
 * row instead of re-sorting the whole list on each change. m_proxyToSource lists source rows in
 * proxy order. m_sourceToProxy is its inverse, holding -1 for a source row that has no place yet,
 * and proxyRowsOfSource refreshes it lazily from m_staleFrom. Inserted rows are placed by binary
 * search, removals go out as runs of adjacent proxy rows, and data changes in the sort column move
 * only the changed rows. Moves, layout changes and resets rebuild the mapping, while columns pass
 * straight through.
 */
#include "widgets/views/QRNFlatSortModel.h"

#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <algorithm>

namespace {
// Means the inverse is fully current; any real proxy row is smaller, so the std::min in
// renumberFrom always lowers it.
constexpr size_t kNothingStale = size_t(-1);
}

QRNFlatSortModel::QRNFlatSortModel(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

void QRNFlatSortModel::setSourceModel(QAbstractItemModel* source)
{
    // The reset spans both the disconnection and the rebuild, so views never see a half-built
    // mapping.
    beginResetModel();
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        using M = QAbstractItemModel;
        using P = QRNFlatSortModel;
        // Source row moves are handled as layout changes, which rebuild and re-sort the whole
        // mapping.
        m_connections = {
            connect(source, &M::rowsInserted, this, &P::onRowsInserted),
            connect(source, &M::rowsAboutToBeRemoved, this, &P::onRowsAboutToBeRemoved),
            connect(source, &M::rowsRemoved, this, &P::onRowsRemoved),
            connect(source, &M::dataChanged, this, &P::onDataChanged),
            connect(source, &M::headerDataChanged, this, &P::onHeaderDataChanged),
            connect(source, &M::layoutAboutToBeChanged, this, &P::onLayoutAboutToBeChanged),
            connect(source, &M::layoutChanged, this, &P::onLayoutChanged),
            connect(source, &M::rowsAboutToBeMoved, this, &P::onLayoutAboutToBeChanged),
            connect(source, &M::rowsMoved, this, &P::onLayoutChanged),
            connect(source, &M::modelAboutToBeReset, this, &P::onResetStarted),
            connect(source, &M::modelReset, this, &P::onResetDone),
            // Columns pass through unmapped: a change of them starts the rows afresh.
            connect(source, &M::columnsAboutToBeInserted, this, &P::onResetStarted),
            connect(source, &M::columnsInserted, this, &P::onResetDone),
            connect(source, &M::columnsAboutToBeRemoved, this, &P::onResetStarted),
            connect(source, &M::columnsRemoved, this, &P::onResetDone),
        };
    }
    rebuildFromSource();
    endResetModel();
}

QModelIndex QRNFlatSortModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only top-level indexes exist, checked against the current mapping and the source's column
    // count.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QRNFlatSortModel::parent(const QModelIndex&) const { return QModelIndex(); }

int QRNFlatSortModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_proxyToSource.size());
}

int QRNFlatSortModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool QRNFlatSortModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_proxyToSource.empty() && columnCount() > 0;
}

QModelIndex QRNFlatSortModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // An index from another model, or a row past the mapping, maps to nothing instead of reading
    // out of range.
    if (!sourceModel() || !proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= rowCount())
        return QModelIndex();
    return sourceModel()->index(m_proxyToSource[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex QRNFlatSortModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    // Only top-level indexes of the current source have a place; child rows are left out of the
    // flat list.
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return QModelIndex();
    const std::vector<int>& proxyRows = proxyRowsOfSource();
    const size_t row = size_t(sourceIndex.row());
    // -1 marks a source row that is known but not yet placed, as between an insertion and its
    // placeRow.
    if (row >= proxyRows.size() || proxyRows[row] < 0)
        return QModelIndex();
    return index(proxyRows[row], sourceIndex.column());
}

QVariant QRNFlatSortModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Colours come from rowBrush keyed on the proxy row; only the foreground role looks up the
    // chunk, so the deleted flag is false for backgrounds.
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        IBaseChunk* chunk = role == Qt::ForegroundRole ? QBaseDetailsModel::chunkFromIndex(mapToSource(index)) : nullptr;
        return rowBrush(role, index.row(), chunk && chunk->isDeleted());
    }
    return QAbstractProxyModel::data(index, role);
}

// Columns pass through unmapped, so a column's name needs no row: the toolkit's proxy maps it
// through row 0, and an empty list (the capture list until its first row) had a blank header.
QVariant QRNFlatSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
    return QAbstractProxyModel::headerData(section, orientation, role);
}

// Compares DisplayRole text case-sensitively: for example "10" sorts before "9", and "B" before
// "a".
bool QRNFlatSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Text order on purpose, as in the other lists: numbers compare as text.
    return QString::compare(left.data().toString(), right.data().toString(), Qt::CaseSensitive) < 0;
}

// A strict order over source rows: with no sort column it keeps source order, and descending swaps
// the arguments, so equal keys compare false both ways.
bool QRNFlatSortModel::goesBefore(int a, int b) const
{
    if (m_sortColumn < 0)
        return a < b;
    const QModelIndex left = sourceModel()->index(a, m_sortColumn);
    const QModelIndex right = sourceModel()->index(b, m_sortColumn);
    return m_sortOrder == Qt::AscendingOrder ? lessThan(left, right) : lessThan(right, left);
}

// upper_bound needs m_proxyToSource already in goesBefore order and puts the row after all equal
// ones: keys a,b,b,c with a new b gives place 3.
int QRNFlatSortModel::placeOf(int sourceRow) const
{
    const auto at = std::upper_bound(m_proxyToSource.begin(), m_proxyToSource.end(), sourceRow,
                                     [this](int a, int b) { return goesBefore(a, b); });
    return int(at - m_proxyToSource.begin());
}

void QRNFlatSortModel::placeRow(int sourceRow)
{
    const int row = placeOf(sourceRow);
    beginInsertRows(QModelIndex(), row, row);
    m_proxyToSource.insert(m_proxyToSource.begin() + row, sourceRow);
    // Only proxy rows from the insertion point on have new numbers, so only they are marked stale.
    renumberFrom(row);
    endInsertRows();
}

// Comparing only with the neighbours is enough because every other row is still in order.
bool QRNFlatSortModel::inPlace(int proxyRow) const
{
    const size_t p = size_t(proxyRow);
    return (p == 0 || !goesBefore(m_proxyToSource[p], m_proxyToSource[p - 1]))
        && (p + 1 >= m_proxyToSource.size() || !goesBefore(m_proxyToSource[p + 1], m_proxyToSource[p]));
}

// Does no work now; it only lowers the point from which proxyRowsOfSource rewrites the inverse.
void QRNFlatSortModel::renumberFrom(int proxyRow)
{
    m_staleFrom = std::min(m_staleFrom, size_t(proxyRow));
}

// Rewrites the inverse for proxy rows from m_staleFrom to the end, which needs m_sourceToProxy
// already sized to cover every listed source row; after proxy row 2 of 5 is removed, only rows 2
// and 3 are rewritten.
const std::vector<int>& QRNFlatSortModel::proxyRowsOfSource() const
{
    for (size_t p = m_staleFrom; p < m_proxyToSource.size(); ++p)
        m_sourceToProxy[size_t(m_proxyToSource[p])] = int(p);
    m_staleFrom = kNothingStale;
    return m_sourceToProxy;
}

void QRNFlatSortModel::sortRows()
{
    // stable_sort keeps rows with equal keys in their current relative order.
    std::stable_sort(m_proxyToSource.begin(), m_proxyToSource.end(), [this](int a, int b) { return goesBefore(a, b); });
    renumberFrom(0);
}

void QRNFlatSortModel::rebuildFromSource()
{
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    // The mapping starts as the identity, so with no sort column proxy row r is source row r.
    m_proxyToSource.resize(size_t(rows));
    for (int r = 0; r < rows; ++r)
        m_proxyToSource[size_t(r)] = r;
    m_sourceToProxy.assign(m_proxyToSource.begin(), m_proxyToSource.end());
    m_staleFrom = kNothingStale;
    if (m_sortColumn >= 0)
        sortRows();
}

void QRNFlatSortModel::sort(int column, Qt::SortOrder order)
{
    // An empty parent list announces a layout change of the whole flat list.
    const QList<QPersistentModelIndex> parents;
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are saved as source indexes before reordering and mapped back afterwards,
    // so selections follow their rows.
    const QVector<QPersistentModelIndex> sources = takePersistentSources();
    // No source, or a column past the source's last column, turns sorting off; so does a negative
    // column, as goesBefore only checks for below zero.
    m_sortColumn = sourceModel() && column < sourceModel()->columnCount() ? column : -1;
    m_sortOrder = order;
    sortRows();
    restorePersistent(sources);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

QVector<QPersistentModelIndex> QRNFlatSortModel::takePersistentSources() const
{
    QVector<QPersistentModelIndex> sources;
    for (const QModelIndex& proxy : persistentIndexList())
        sources.append(QPersistentModelIndex(mapToSource(proxy)));
    return sources;
}

void QRNFlatSortModel::restorePersistent(const QVector<QPersistentModelIndex>& sources)
{
    // Depends on persistentIndexList giving the same indexes in the same order as in
    // takePersistentSources; entries without a saved source become invalid.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (int i = 0; i < from.size(); ++i)
        to.append(i < sources.size() ? mapFromSource(sources[i]) : QModelIndex());
    changePersistentIndexList(from, to);
}

void QRNFlatSortModel::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // Inserting inside the existing range shifts every later source row number, while appending
    // needs no renumbering.
    if (size_t(first) < m_sourceToProxy.size()) {
        // Rows inserted before others: the later source rows move down by the count.
        for (int& source : m_proxyToSource)
            if (source >= first)
                source += count;
        // New source rows get -1 until placeRow places them; the whole inverse goes stale because
        // the entries after them have shifted.
        m_sourceToProxy.insert(m_sourceToProxy.begin() + first, size_t(count), -1);
        renumberFrom(0);
    } else {
        m_sourceToProxy.resize(m_sourceToProxy.size() + size_t(count), -1);
    }
    // Each new row gets its own insert signal, so one source insertion can become several proxy
    // insertions at scattered places.
    for (int source = first; source <= last; ++source)
        placeRow(source);
}

void QRNFlatSortModel::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The inverse is read before removal, while source rows still carry their old numbers.
    const std::vector<int>& proxyRows = proxyRowsOfSource();
    std::vector<int> rows;
    for (int source = first; source <= last && size_t(source) < proxyRows.size(); ++source)
        if (proxyRows[size_t(source)] >= 0)
            rows.push_back(proxyRows[size_t(source)]);
    std::sort(rows.begin(), rows.end());
    // Each run of adjacent proxy rows goes in one removal, the last run first.
    while (!rows.empty()) {
        // Working from the highest proxy row down keeps lower row numbers valid for the runs still
        // to come.
        const int end = rows.back();
        int begin = end;
        rows.pop_back();
        // Grows the run downward while the next lower row is adjacent: rows 2, 3, 4 and 7 go out
        // as 7, then 2 to 4.
        while (!rows.empty() && rows.back() == begin - 1) {
            begin = rows.back();
            rows.pop_back();
        }
        beginRemoveRows(QModelIndex(), begin, end);
        for (int p = begin; p <= end; ++p)
            m_sourceToProxy[size_t(m_proxyToSource[size_t(p)])] = -1;
        m_proxyToSource.erase(m_proxyToSource.begin() + begin, m_proxyToSource.begin() + end + 1);
        renumberFrom(begin);
        endRemoveRows();
    }
}

void QRNFlatSortModel::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    // The proxy rows are already gone; here later source numbers drop by the count and their
    // inverse entries are cut out.
    if (parent.isValid() || size_t(first) >= m_sourceToProxy.size())
        return;
    const int count = last - first + 1;
    for (int& source : m_proxyToSource)
        if (source > last)
            source -= count;
    m_sourceToProxy.erase(m_sourceToProxy.begin() + first,
                          m_sourceToProxy.begin() + std::min(size_t(last) + 1, m_sourceToProxy.size()));
    renumberFrom(0);
}

void QRNFlatSortModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    const int firstSource = topLeft.row(), lastSource = bottomRight.row();
    bool outOfPlace = false;
    // The order can only break when the sort column lies in the changed range; with no sort column
    // (-1) this never holds.
    if (m_sortColumn >= topLeft.column() && m_sortColumn <= bottomRight.column()) {
        const std::vector<int>& proxyRows = proxyRowsOfSource();
        for (int source = firstSource; source <= lastSource && !outOfPlace && size_t(source) < proxyRows.size(); ++source)
            outOfPlace = proxyRows[size_t(source)] >= 0 && !inPlace(proxyRows[size_t(source)]);
    }
    if (outOfPlace) {
        // The changed rows leave the order and take their places again, as one layout change.
        const QList<QPersistentModelIndex> parents;
        emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
        const QVector<QPersistentModelIndex> sources = takePersistentSources();
        std::vector<int> moved;
        // Every changed source row is taken out, not only the misplaced ones, and put back one at
        // a time by binary search into the still-sorted remainder.
        m_proxyToSource.erase(std::remove_if(m_proxyToSource.begin(), m_proxyToSource.end(),
                                             [&](int source) {
                                                 const bool changed = source >= firstSource && source <= lastSource;
                                                 if (changed)
                                                     moved.push_back(source);
                                                 return changed;
                                             }),
                              m_proxyToSource.end());
        for (int source : moved)
            m_proxyToSource.insert(m_proxyToSource.begin() + placeOf(source), source);
        renumberFrom(0);
        restorePersistent(sources);
        emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
    }
    // One signal over the proxy rows that hold the changed source rows.
    int low = rowCount(), high = -1;
    const std::vector<int>& proxyRows = proxyRowsOfSource();
    for (int source = firstSource; source <= lastSource && size_t(source) < proxyRows.size(); ++source) {
        const int row = proxyRows[size_t(source)];
        if (row >= 0) {
            low = std::min(low, row);
            high = std::max(high, row);
        }
    }
    if (high >= 0)
        emit dataChanged(index(low, topLeft.column()), index(high, bottomRight.column()), roles);
}

void QRNFlatSortModel::onHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    // Vertical sections follow proxy rows, which no longer match source numbers, so the whole
    // vertical range is announced.
    if (orientation == Qt::Horizontal)
        emit headerDataChanged(orientation, first, last);
    else if (rowCount() > 0)
        emit headerDataChanged(orientation, 0, rowCount() - 1);
}

void QRNFlatSortModel::onLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged();
    // Saved as source indexes, which the source model updates through its own layout change, and
    // mapped back after the rebuild.
    m_layoutSources = takePersistentSources();
}

void QRNFlatSortModel::onLayoutChanged()
{
    // The mapping is rebuilt and re-sorted from scratch with the current sort column and order.
    rebuildFromSource();
    restorePersistent(m_layoutSources);
    m_layoutSources.clear();
    emit layoutChanged();
}

void QRNFlatSortModel::onResetStarted() { beginResetModel(); }

void QRNFlatSortModel::onResetDone()
{
    // The mapping must be rebuilt before endResetModel so that views read the new rows.
    rebuildFromSource();
    endResetModel();
}
