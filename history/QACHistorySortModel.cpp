#include "history/QACHistorySortModel.h"

#include "history/QHistoryChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

QACHistorySortModel::QACHistorySortModel(QObject* parent)
    : QRNBaseSortModel(parent)
{
}

void QACHistorySortModel::setPrimaryFilter(QString key) { m_strPrimaryFilter = key; }

void QACHistorySortModel::setSecondFilter(QString value, bool unknown)
{
    m_strSecondFilter = value;
    m_bUnknown = unknown;
}

bool QACHistorySortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_strPrimaryFilter.isEmpty())
        return toolkitAcceptsRow(sourceRow, sourceParent);
    const QAbstractItemModel* source = sourceModel();
    auto* record = source ? static_cast<QHistoryChunk*>(
                                QBaseDetailsModel::chunkFromIndex(source->index(sourceRow, 0, sourceParent)))
                          : nullptr;
    if (!record)
        return toolkitAcceptsRow(sourceRow, sourceParent);
    const QString value = record->Value(m_strPrimaryFilter).toQString();
    if (m_bUnknown)
        return value.isEmpty() && toolkitAcceptsRow(sourceRow, sourceParent);
    if (m_strSecondFilter.isEmpty())
        return toolkitAcceptsRow(sourceRow, sourceParent);
    return value == m_strSecondFilter && toolkitAcceptsRow(sourceRow, sourceParent);
}
