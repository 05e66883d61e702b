/*
 * Keeps one search key per source row in `m_keys`, indexed by row, holding the row's case-folded
 * text and its verdict for the latest search. Source signals either drop those keys or shift them.
 * A zero-interval single-shot timer then makes the missing keys in slices of about 4 ms so that
 * the event loop keeps running. setSearchText applies a text at once when every key is ready, and
 * otherwise parks it until prepareSomeKeys finishes. filterAcceptsRow combines the category test,
 * the search test and the base's own test.
 */
#include "history/QACHistorySortModel.h"

#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {

// How long one step of the key preparation may hold the event loop.
constexpr qint64 kPrepareStepNs = 4000000;

// Whether a category filter keeps every row.
bool keepsAll(const QString& key, const QString& value, bool unknown)
{
    // True for an empty key, or for an empty value that is not the Unknown choice. For example,
    // key "Artist" with value "" and unknown false keeps everything, while the same with unknown
    // true keeps only rows with no artist.
    return key.isEmpty() || (!unknown && value.isEmpty());
}

} // namespace

QACHistorySortModel::QACHistorySortModel(QObject* parent)
    : QRNBaseSortModel(parent)
    , m_prepare(new QTimer(this))
{
    m_prepare->setSingleShot(true);
    // Interval 0 makes each slice run at the next turn of the event loop, after pending events.
    m_prepare->setInterval(0);
    connect(m_prepare, &QTimer::timeout, this, &QACHistorySortModel::prepareSomeKeys);
}

void QACHistorySortModel::setSourceModel(QAbstractItemModel* model)
{
    // Only this proxy's own connections to the old model are cut.
    if (QAbstractItemModel* old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    forgetKeys();
    // The keys are dropped before the rows move: the proxy filters the moved rows in its own
    // handlers of the signals that follow, which must not meet a key of another row.
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, &QACHistorySortModel::forgetKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& parent, int first, int last) {
                    // The rows after the removed ones keep their keys, one place up.
                    if (parent.isValid() || first < 0 || last < first)
                        return forgetKeys();
                    // Example: with 10 keys and rows 3 to 5 removed, keys 6 to 9 move to 3 to 6.
                    // The end of the erase is clamped for the case where keys stop before `last`.
                    if (size_t(first) < m_keys.size())
                        m_keys.erase(m_keys.begin() + first, m_keys.begin() + std::min(size_t(last) + 1, m_keys.size()));
                    // The prepared rows after them stay prepared: no walk over them again.
                    if (m_preparedRows > last)
                        m_preparedRows -= last - first + 1;
                    else
                        m_preparedRows = std::min(m_preparedRows, first);
                    m_prepare->start();
                });
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex& parent, int first) {
                    // Rows added at the end, as every saved recording is, leave the others' keys be.
                    if (parent.isValid() || size_t(first) < m_keys.size())
                        forgetKeys();
                });
        // Each of these restarts the preparation, so that new or reordered rows get keys in the
        // background.
        connect(model, &QAbstractItemModel::rowsInserted, m_prepare, QOverload<>::of(&QTimer::start));
        connect(model, &QAbstractItemModel::modelReset, m_prepare, QOverload<>::of(&QTimer::start));
        connect(model, &QAbstractItemModel::layoutChanged, m_prepare, QOverload<>::of(&QTimer::start));
    }
    // Both casts give null for other models. recordAt and searchKey then fall back to reading
    // through the model's indexes and cell data.
    m_rowSource = qobject_cast<const QBaseDetailsModel*>(model);
    m_historySource = qobject_cast<const QCaptureHistoryModel*>(model);
    QRNBaseSortModel::setSourceModel(model);
    m_prepare->start();
}

void QACHistorySortModel::forgetKeys()
{
    m_keys.clear();
    // Preparation starts over from row 0.
    m_preparedRows = 0;
    m_prepare->start();
}

bool QACHistorySortModel::searchKeysReady() const
{
    const QAbstractItemModel* source = sourceModel();
    // With no source there is nothing to wait for.
    return !source || m_preparedRows >= source->rowCount();
}

void QACHistorySortModel::prepareSomeKeys()
{
    const QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    QElapsedTimer spent;
    spent.start();
    // The time check comes after each key, so each slice makes at least one key even when a single
    // key takes longer than 4 ms.
    while (m_preparedRows < rows) {
        searchKey(m_preparedRows++);
        if (spent.nsecsElapsed() > kPrepareStepNs)
            break;
    }
    if (m_preparedRows < rows) {
        m_prepare->start();
        return;
    }
    // Reached only once every row is prepared. A parked text equal to the applied one is dropped
    // without filtering again.
    if (m_searchWaits) {
        m_searchWaits = false;
        if (m_waitingSearch != m_search)
            applySearch(m_waitingSearch);
    }
}

void QACHistorySortModel::setPrimaryFilter(QString key) { m_strPrimaryFilter = key; }

void QACHistorySortModel::setSecondFilter(QString value, bool unknown)
{
    m_strSecondFilter = value;
    m_bUnknown = unknown;
}

void QACHistorySortModel::setCategoryFilter(const QString& key, const QString& value, bool unknown)
{
    // `same` holds when both the old and new settings keep every row, or when neither does and
    // key, value and Unknown are all unchanged. Example: switching from key "Artist" to "Album"
    // while the value stays empty and unknown stays false does not filter again.
    const bool allBefore = keepsAll(m_strPrimaryFilter, m_strSecondFilter, m_bUnknown);
    const bool allNow = keepsAll(key, value, unknown);
    const bool same = allBefore == allNow
        && (allNow || (key == m_strPrimaryFilter && value == m_strSecondFilter && unknown == m_bUnknown));
    m_strPrimaryFilter = key;
    m_strSecondFilter = value;
    m_bUnknown = unknown;
    if (!same)
        refilterAll();
}

void QACHistorySortModel::takePreparedKeys()
{
    if (!m_historySource)
        return;
    // This only walks rows whose records already hold a made-ahead text. It stops at the first
    // record without one and leaves the rest to the timer. A row without a record is taken anyway.
    const int rows = m_historySource->rowCount();
    while (m_preparedRows < rows) {
        const auto* record = static_cast<const QHistoryChunk*>(recordAt(m_preparedRows));
        if (record && record->preparedSearchText().isNull())
            break;
        searchKey(m_preparedRows++);
    }
}

void QACHistorySortModel::setSearchText(const QString& text)
{
    takePreparedKeys();
    // An empty text needs no keys, since searchAccepts keeps every row, so it is applied at once.
    if (text.isEmpty() || searchKeysReady()) {
        m_searchWaits = false;
        if (text != m_search)
            applySearch(text);
        return;
    }
    // Filtering now would make the missing keys all at once and hold the window meanwhile.
    m_waitingSearch = text;
    m_searchWaits = true;
    // A running preparation is left as it is. The parked text just waits for it to end.
    if (!m_prepare->isActive())
        m_prepare->start();
}

void QACHistorySortModel::applySearch(const QString& text)
{
    const QString folded = text.toCaseFolded();
    // Example: going from "ab" to "abc" narrows, going from "abc" to "ab" widens, and a text that
    // neither contains nor is contained in the other does neither.
    m_searchNarrows = folded.contains(m_searchFolded, Qt::CaseSensitive);
    m_searchWidens = m_searchFolded.contains(folded, Qt::CaseSensitive);
    // A new number makes every row's stored verdict belong to the previous search.
    ++m_searchNumber;
    m_search = text;
    m_searchFolded = folded;
    refilterAll();
}

bool QACHistorySortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return categoryAccepts(sourceRow, sourceParent) && searchAccepts(sourceRow, sourceParent)
        && toolkitAcceptsRow(sourceRow, sourceParent);
}

bool QACHistorySortModel::categoryAccepts(int sourceRow, const QModelIndex& sourceParent) const
{
    // Checked before any record is fetched, so a filter that keeps everything costs nothing per
    // row.
    if (keepsAll(m_strPrimaryFilter, m_strSecondFilter, m_bUnknown))
        return true;
    const QAbstractItemModel* source = sourceModel();
    auto* record = source ? static_cast<QHistoryChunk*>(
                                QBaseDetailsModel::chunkFromIndex(source->index(sourceRow, 0, sourceParent)))
                          : nullptr;
    // Rows without a record are kept.
    if (!record)
        return true;
    const QString value = record->Value(m_strPrimaryFilter).toQString();
    // The Unknown choice ignores the value and keeps rows where the key's value is empty.
    if (m_bUnknown)
        return value.isEmpty();
    return value == m_strSecondFilter;
}

bool QACHistorySortModel::searchAccepts(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_searchFolded.isEmpty())
        return true;
    // Child rows and negative rows are kept without a key.
    if (!sourceModel() || sourceParent.isValid() || sourceRow < 0)
        return true;
    SearchKey& key = searchKey(sourceRow);
    if (key.verdictOf == m_searchNumber)
        return key.accepted;
    // Only a verdict from exactly the previous search can settle a row. An older one, or 0 for a
    // fresh key, makes the row's text be read.
    const bool settled = key.verdictOf == m_searchNumber - 1
        && ((m_searchNarrows && !key.accepted) || (m_searchWidens && key.accepted));
    if (!settled)
        key.accepted = key.text.contains(m_searchFolded, Qt::CaseSensitive);
    key.verdictOf = m_searchNumber;
    return key.accepted;
}

const IBaseChunk* QACHistorySortModel::recordAt(int sourceRow) const
{
    // Every keystroke asks this of every row: a row model's index carries its record, without
    // the way through a variant.
    if (m_rowSource)
        return static_cast<const IBaseChunk*>(m_rowSource->index(sourceRow, 0).internalPointer());
    return QBaseDetailsModel::chunkFromIndex(sourceModel()->index(sourceRow, 0));
}

QACHistorySortModel::SearchKey& QACHistorySortModel::searchKey(int sourceRow) const
{
    const QAbstractItemModel* source = sourceModel();
    const IBaseChunk* record = recordAt(sourceRow);
    if (size_t(sourceRow) >= m_keys.size())
        m_keys.resize(std::max(size_t(sourceRow) + 1, size_t(source->rowCount())));
    SearchKey& key = m_keys[size_t(sourceRow)];
    // A fresh key has no record, and a changed pointer means the row now holds another record.
    // Either way the old text and verdict (reset to 0) no longer apply.
    if (!key.record || key.record != record) {
        key.record = record;
        key.verdictOf = 0;
        key.text = m_historySource ? m_historySource->searchTextAt(sourceRow, filterRole()) : QString();
        // An empty but non-null text from the History table is kept as is. Only a null one falls
        // back to reading the columns.
        if (!key.text.isNull())
            return key;
        // The columns' shown texts, apart, so that no match runs from one column into the next.
        QStringList columns;
        for (int column = 0, count = source->columnCount(); column < count; ++column)
            columns << source->index(sourceRow, column).data(filterRole()).toString();
        // Folded here once, so each search only runs a case-sensitive contains() on it.
        key.text = columns.join(QLatin1Char('\n')).toCaseFolded();
    }
    return key;
}
