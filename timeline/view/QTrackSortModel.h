#pragma once

#include "widgets/views/QRNBaseSortModel.h"

class QTrackItemChunk;

// The sorted tracks as the views show them. Ascending: the reverse-empty track, the
// ordinary tracks by row, the empty track, the reverse track.
class QTrackSortModel : public QRNBaseSortModel
{
    Q_OBJECT

public:
    explicit QTrackSortModel(QObject* parent = nullptr);

    // The track of an index; null for an invalid one.
    QTrackItemChunk* dataForIndex(const QModelIndex& index) const;
    void InsertRefreshRow(int row);
    void RemoveRefeshRow(int row);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
