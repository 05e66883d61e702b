/*
 * Orders and filters history rows for the views. A column's first key picks how its values
 * compare, and the category filter, once set, keeps only records whose trimmed category equals it.
 * Rows without a record are left to the toolkit's filter rules. In sorting, a missing header
 * manager, header or record makes the two rows tie.
 */
#include "history/QHistorySortModel.h"

#include "history/QHistoryChunk.h"
#include "history/QHistoryHeader.h"
#include "history/QHistoryHeaderManager.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QHash>

namespace {

QHistoryChunk* recordOf(const QModelIndex& index)
{
    return static_cast<QHistoryChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

enum class Rule { Text, Count, Number, Resolution, AudioQuality };

Rule ruleFor(const QString& key)
{
    // Keys not in the table compare as text; counts compare as unsigned 64-bit numbers and the
    // Number keys as int.
    static const QHash<QString, Rule> rules = {
        {QStringLiteral("FileSize"), Rule::Count},
        {QStringLiteral("Duration"), Rule::Count},
        {QStringLiteral("CreateTime"), Rule::Count},
        {QStringLiteral("PlayPosition"), Rule::Count},
        {QStringLiteral("BitRate"), Rule::Count},
        {QStringLiteral("SampleRate"), Rule::Count},
        {QStringLiteral("Width"), Rule::Number},
        {QStringLiteral("Height"), Rule::Number},
        {QStringLiteral("Channels"), Rule::Number},
        {QStringLiteral("Resolution"), Rule::Resolution},
        {QStringLiteral("AudioQuality"), Rule::AudioQuality},
    };
    return rules.value(key, Rule::Text);
}

// Compares by the first key, then by the second when the first ties.
bool pairLess(const QHistoryChunk& left, const QHistoryChunk& right, const char* first, const char* second)
{
    // For example, under Resolution, 1920 x 1080 sorts before 1920 x 1200: the widths tie, so the
    // heights decide.
    const int l1 = left.Value(QLatin1String(first)).toInt();
    const int r1 = right.Value(QLatin1String(first)).toInt();
    if (l1 != r1)
        return l1 < r1;
    return left.Value(QLatin1String(second)).toInt() < right.Value(QLatin1String(second)).toInt();
}

} // namespace

QHistorySortModel::QHistorySortModel(QObject* parent)
    : QRNBaseSortModel(parent)
{
}

void QHistorySortModel::setHeaderManager(QHistoryHeaderManager* manager) { m_pHeaderManager = manager; }

void QHistorySortModel::setFilterCategory(QString category)
{
    // Setting a category also turns the filter on; setFilterEnable(false) turns it off but keeps
    // the category.
    m_strFilterCategory = category;
    m_bFilterEnable = true;
}

void QHistorySortModel::setFilterEnable(bool enable) { m_bFilterEnable = enable; }

bool QHistorySortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Returning false both ways makes such rows tie.
    if (!left.isValid() || !right.isValid() || !m_pHeaderManager)
        return false;
    const QHistoryChunk* l = recordOf(left);
    const QHistoryChunk* r = recordOf(right);
    // The header comes from the left index's column, the column being sorted.
    const QHistoryHeader* header = m_pHeaderManager->atColumn(left.column());
    if (!l || !r || !header || header->keyCount() == 0)
        return false;
    // A column that shows several keys uses the base model's comparison.
    if (header->keyCount() >= 2)
        return QRNBaseSortModel::lessThan(left, right);
    // The key is trimmed before the lookup, so a key with stray spaces still finds its rule.
    const QString key = header->key(0).trimmed();
    switch (ruleFor(key)) {
    case Rule::Count:
        return l->Value(key).toQUInt64() < r->Value(key).toQUInt64();
    case Rule::Number:
        return l->Value(key).toInt() < r->Value(key).toInt();
    case Rule::Resolution:
        return pairLess(*l, *r, "Width", "Height");
    case Rule::AudioQuality:
        return pairLess(*l, *r, "SampleRate", "Channels");
    case Rule::Text:
        break;
    }
    return QRNBaseSortModel::lessThan(left, right);
}

bool QHistorySortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // With the filter off, only the toolkit's own row rules apply.
    if (!m_bFilterEnable)
        return toolkitAcceptsRow(sourceRow, sourceParent);
    const QAbstractItemModel* source = sourceModel();
    // The record is read from column 0 of the source row.
    const QHistoryChunk* record = source ? recordOf(source->index(sourceRow, 0, sourceParent)) : nullptr;
    if (!record)
        return toolkitAcceptsRow(sourceRow, sourceParent);
    // The comparison is exact, so case matters, and an empty filter category keeps only records
    // whose category is empty or blank.
    return record->Value(QStringLiteral("Category")).toQString().trimmed() == m_strFilterCategory
        && toolkitAcceptsRow(sourceRow, sourceParent);
}
