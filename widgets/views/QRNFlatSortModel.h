#pragma once

#include "widgets/views/QRNViewModelDrawAttribute.h"

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>

#include <deque>
#include <vector>

// A sort proxy for a flat list (top-level rows only, no filter) that keeps its order as rows
// come and go. A row added to the source takes its place by a binary search, and a row
// appended in the source's order costs the same at any length; the toolkit's sort proxy
// rebuilds its whole row mapping at every insertion. Sorting is stable, by lessThan over the
// sort column (the display text by default); column -1 keeps the source order. A change to the
// sort column of a row moves it to its place. Rows take the stripe and hover colours of the
// draw attributes, counted in the proxy's order.
class QRNFlatSortModel : public QAbstractProxyModel, public QRNViewModelDrawAttribute
{
    Q_OBJECT
public:
    explicit QRNFlatSortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

protected:
    // Source indexes of the sort column; a descending sort asks with the operands swapped.
    virtual bool lessThan(const QModelIndex& left, const QModelIndex& right) const;

private:
    // Whether source row `a` goes before source row `b` under the current order.
    bool goesBefore(int a, int b) const;
    // The proxy row at which a source row not yet shown goes: after every row it does not
    // go before, so equal rows keep their order of arrival.
    int placeOf(int sourceRow) const;
    void placeRow(int sourceRow);
    bool inPlace(int proxyRow) const;
    void sortRows();
    // The proxy rows from `proxyRow` on have moved: their entries in the source-to-proxy
    // table are brought up to date when next read, so a run of insertions near the top
    // renumbers the rows below once.
    void renumberFrom(int proxyRow);
    const std::vector<int>& proxyRowsOfSource() const;
    void rebuildFromSource();

    // The source indexes behind the persistent indexes, taken before the order changes.
    QVector<QPersistentModelIndex> takePersistentSources() const;
    void restorePersistent(const QVector<QPersistentModelIndex>& sources);

    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();
    void onResetStarted();
    void onResetDone();

    // A deque: the newest-first order adds every row at the front.
    std::deque<int> m_proxyToSource;
    mutable std::vector<int> m_sourceToProxy; // -1 for a source row not shown (yet)
    mutable size_t m_staleFrom = size_t(-1);
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QVector<QPersistentModelIndex> m_layoutSources;
    QVector<QMetaObject::Connection> m_connections;
};
