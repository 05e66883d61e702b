/*
 * Sorts preset rows by ascending sortId.
 */
#include "formats/picker/QFEBaseSortModel.h"

#include "formats/records/QFEBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"

QFEBaseSortModel::QFEBaseSortModel(QObject* parent) : QRNBaseSortModel(parent) {}

bool QFEBaseSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Invalid indexes and rows without a chunk never compare as less, so they are treated as equal
    // to any row.
    if (!left.isValid() || !right.isValid())
        return false;
    auto* l = dynamic_cast<QFEBaseChunk*>(QBaseDetailsModel::chunkFromIndex(left));
    auto* r = dynamic_cast<QFEBaseChunk*>(QBaseDetailsModel::chunkFromIndex(right));
    if (!l || !r)
        return false;
    return l->sortId() < r->sortId();
}
