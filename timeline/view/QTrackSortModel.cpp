/*
 * Orders the track rows for the views and gives callers a shown index's track. lessThan places
 * tracks by their kind flags first and their IDs last; other columns and rows without a track fall
 * back to the base sort.
 */
#include "timeline/view/QTrackSortModel.h"

#include "timeline/model/QTrackItemChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

namespace {

QTrackItemChunk* trackOf(const QModelIndex& index)
{
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

} // namespace

QTrackSortModel::QTrackSortModel(QObject* parent)
    : QRNBaseSortModel(parent)
{
}

QTrackItemChunk* QTrackSortModel::dataForIndex(const QModelIndex& index) const
{
    // An index without a model is treated like an invalid one and gives null.
    if (!index.isValid() || !index.model())
        return nullptr;
    return trackOf(index);
}

void QTrackSortModel::InsertRefreshRow(int row)
{
    // Begin and end are sent back to back; no data changes between them here.
    beginInsertRows(QModelIndex(), row, row);
    endInsertRows();
}

void QTrackSortModel::RemoveRefeshRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    endRemoveRows();
}

bool QTrackSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    QTrackItemChunk* a = trackOf(left);
    QTrackItemChunk* b = trackOf(right);
    if (left.column() != 0 || !a || !b)
        return QRNBaseSortModel::lessThan(left, right);
    // Example: ordinary a and reverse b give true, so the reverse track sorts after every other
    // kind; the next check puts the reverse-empty track first, the empty track follows the
    // ordinary ones, and ordinary tracks tie-break by GetID.
    if (a->getIsReverseTrack() != b->getIsReverseTrack())
        return b->getIsReverseTrack();
    if (a->getIsReverseEmptyTrack() != b->getIsReverseEmptyTrack())
        return a->getIsReverseEmptyTrack();
    if (a->getIsEmptyTrack() != b->getIsEmptyTrack())
        return b->getIsEmptyTrack();
    return a->GetID() < b->GetID();
}
