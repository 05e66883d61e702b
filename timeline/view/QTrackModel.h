#pragma once

#include "widgets/views/QBaseDetailsModel.h"

#include <functional>
#include <vector>

// One column, one row per track of the track manager; role 259 gives the row's track.
// The rows are a copy of the track list taken when a change is announced, so that views
// see the list change between the announcement's begin and end, as the item model
// protocol asks.
class QTrackModel : public QBaseDetailsModel
{
    Q_OBJECT

public:
    explicit QTrackModel(QObject* parent = nullptr);

    void setDatas(std::vector<IBaseChunk*>* datas) override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Announce one row inserted or removed at that position of the track list.
    void InsertRefreshRow(int row);
    void RemoveRefeshRow(int row);
    // Announces the row's removal around the change that removes (and may delete) its
    // track, so that views read the row while its track still exists.
    void RemoveRefeshRow(int row, const std::function<void()>& change);

private:
    void takeRows();

    std::vector<IBaseChunk*>* m_source = nullptr;
    std::vector<IBaseChunk*> m_rows;
};
