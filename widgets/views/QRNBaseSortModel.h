#pragma once

#include "widgets/views/QRNViewModelDrawAttribute.h"

#include <QRegExp>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QVector>

#include <vector>

class IBaseChunk;

// The proxy of every sortable or filterable list: adds hiding by filter id and by the deleted
// flag, stripes counted in visible order and check-all over the visible rows.
class QRNBaseSortModel : public QSortFilterProxyModel, public QRNViewModelDrawAttribute
{
    Q_OBJECT
public:
    enum FilterDeleteMode { FilterDeleteNone = 0, FilterDeleteOnly = 1, FilterDeleteHide = 2 };

    explicit QRNBaseSortModel(QObject* parent = nullptr);

    virtual void setFilterIdSet(const QString& ids);
    virtual QString getFilterIdSet() const;
    virtual void OnItemStateChange();

    void setSourceModel(QAbstractItemModel* model) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setDeleteFilter(FilterDeleteMode mode);
    void refreshIndex(const QModelIndex& index);
    void refreshCheckState();
    void setFilterRegExp(const QRegExp& regExp);
    int getItemChangeState() const;

signals:
    void emitSort(int column, Qt::SortOrder order);
    void itemCheckChange(int state);

public slots:
    void setCustomFilterFixedString(const QString& text);
    virtual void setAllItemCheck(bool checked);
    virtual void setAllItemCheck(int state);
    virtual void itemCheckStateChanged(const QModelIndex& index, int state);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    IBaseChunk* chunkForProxyRow(int row) const;
    // The toolkit's own row test (fixed filter over the key columns), also while a new text
    // filter is being applied; subclasses that skip the filter-id and deleted-row modes call it.
    bool toolkitAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const;
    // Filters and sorts every row again after a subclass's own filter changed; views keep their
    // selection of the rows that stay.
    void refilterAll();

    QString m_strFilterIdSet;
    FilterDeleteMode m_eDeleteFilter = FilterDeleteNone;

private:
    // While a whole sort or filter pass runs, each top-level row's sort text is read once
    // instead of once per comparison; outside such a pass every comparison reads the model.
    class SortTextPass;
    QString sortText(const QModelIndex& index) const;

    // Sets the toolkit's text filter after rebuilding the rows once under it.
    void applyTextFilter(const QRegExp& filter);
    bool pendingFilterAccepts(int sourceRow, const QModelIndex& sourceParent) const;
    QRegExp m_pendingFilter;
    bool m_filterPending = false;
    // The pending filter's verdict per top-level source row (-1: not tested yet), so that the
    // toolkit's own pass after the rebuild tests no text again.
    mutable std::vector<signed char> m_pendingVerdicts;
    // The checked rows are kept as the checks change, so that the aggregate after a filter
    // change looks at them alone, not at every visible row.
    int checkedVisibleRows() const;
    void followSourceRows(const QModelIndex& parent, int first, int last, bool inserted);
    // The top-level source rows whose row object is checked; right while m_checksKnown and no
    // row's check changed elsewhere since m_checksAsOf (IBaseChunk::checkChanges).
    mutable QSet<int> m_checkedRows;
    mutable bool m_checksKnown = false;
    mutable quint64 m_checksAsOf = 0;
    QVector<QMetaObject::Connection> m_checkConnections;

    bool m_sortTextPass = false;
    mutable int m_sortTextColumn = -1;
    mutable std::vector<QString> m_sortTexts;
    mutable std::vector<bool> m_sortTextRead;
};
