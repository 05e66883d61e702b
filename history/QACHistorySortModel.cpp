#include "history/QACHistorySortModel.h"

#include "history/QHistoryChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

QACHistorySortModel::QACHistorySortModel(QObject* parent)
    : QRNBaseSortModel(parent)
{
}

void QACHistorySortModel::setSourceModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    forgetKeys();
    // The keys are dropped before the rows move: the proxy filters the moved rows in its own
    // handlers of the signals that follow, which must not meet a key of another row.
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex& parent, int first) {
                    // Rows added at the end, as every saved recording is, leave the others' keys be.
                    if (parent.isValid() || size_t(first) < m_keys.size())
                        forgetKeys();
                });
    }
    QRNBaseSortModel::setSourceModel(model);
}

void QACHistorySortModel::forgetKeys()
{
    m_keys.clear();
}

void QACHistorySortModel::setPrimaryFilter(QString key) { m_strPrimaryFilter = key; }

void QACHistorySortModel::setSecondFilter(QString value, bool unknown)
{
    m_strSecondFilter = value;
    m_bUnknown = unknown;
}

void QACHistorySortModel::setSearchText(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    m_searchFolded = text.toCaseFolded();
    refilterAll();
}

bool QACHistorySortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return categoryAccepts(sourceRow, sourceParent) && searchAccepts(sourceRow, sourceParent)
        && toolkitAcceptsRow(sourceRow, sourceParent);
}

bool QACHistorySortModel::categoryAccepts(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_strPrimaryFilter.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    auto* record = source ? static_cast<QHistoryChunk*>(
                                QBaseDetailsModel::chunkFromIndex(source->index(sourceRow, 0, sourceParent)))
                          : nullptr;
    if (!record)
        return true;
    const QString value = record->Value(m_strPrimaryFilter).toQString();
    if (m_bUnknown)
        return value.isEmpty();
    return m_strSecondFilter.isEmpty() || value == m_strSecondFilter;
}

bool QACHistorySortModel::searchAccepts(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_searchFolded.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    if (!source || sourceParent.isValid() || sourceRow < 0)
        return true;
    const QModelIndex first = source->index(sourceRow, 0, sourceParent);
    const IBaseChunk* record = QBaseDetailsModel::chunkFromIndex(first);
    if (size_t(sourceRow) >= m_keys.size())
        m_keys.resize(size_t(sourceRow) + 1);
    SearchKey& key = m_keys[size_t(sourceRow)];
    if (!key.record || key.record != record) {
        // The columns' shown texts, apart, so that no match runs from one column into the next.
        QString text;
        for (int column = 0, count = source->columnCount(sourceParent); column < count; ++column) {
            if (column > 0)
                text += QLatin1Char('\n');
            text += source->index(sourceRow, column, sourceParent).data(filterRole()).toString();
        }
        key.record = record;
        key.text = text.toCaseFolded();
    }
    return key.text.contains(m_searchFolded, Qt::CaseSensitive);
}
