/*
 * Orders the capture list for the sorting proxy. Rows still being captured come before the rest in
 * either direction and keep their source order among themselves. The date column compares creation
 * times, and every other column falls back to the base comparison.
 */
#include "app/QConvertSortModel.h"

#include "capture/records/QCaptureMediaChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

namespace {
QCaptureMediaChunk* recordingOf(const QModelIndex& index)
{
    // Null when the chunk is not a recording; lessThan then treats the pair as equal.
    return dynamic_cast<QCaptureMediaChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}
}

QConvertSortModel::QConvertSortModel(QObject* parent)
    : QRNFlatSortModel(parent)
{
}

bool QConvertSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    QCaptureMediaChunk* l = recordingOf(left);
    QCaptureMediaChunk* r = recordingOf(right);
    if (!l || !r)
        return false;
    // The toolkit swaps the operands for a descending sort, so each answer depends on the order.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const bool leftCapturing = l->state() == QCaptureMediaChunk::Capturing;
    const bool rightCapturing = r->state() == QCaptureMediaChunk::Capturing;
    if (leftCapturing && rightCapturing) {
        // Two live rows keep their order of arrival.
        return ascending ? left.row() < right.row() : left.row() > right.row();
    }
    // In a descending sort the toolkit passes the pair swapped. Returning the order flag here, and
    // its negation below, keeps the live row first either way.
    if (leftCapturing)
        return ascending;
    if (rightCapturing)
        return !ascending;
    if (left.column() == 5)
        return l->createTime() < r->createTime();
    return QRNFlatSortModel::lessThan(left, right);
}
