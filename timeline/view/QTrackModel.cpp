/*
 * Serves the track list as a flat, one-column item model over a private copy of the track
 * pointers. setDatas records the shared list, and takeRows copies it when a reset begins or when a
 * single row is announced, so the rows views see change only between a begin and an end call.
 * index carries each row's chunk as its internal pointer, which data reads back to answer track
 * roles and headerData uses for row heights.
 */
#include "timeline/view/QTrackModel.h"

#include "timeline/model/QTrackItemChunk.h"

#include <QSize>

namespace {
// Custom role answered with the track's name; any role not handled below goes to the base model.
const int kTrackNameRole = 261;
}

QTrackModel::QTrackModel(QObject* parent)
    : QBaseDetailsModel(parent)
{
    // A reset announced through the base model re-copies the rows at its start, so the copy
    // already matches the new list when views read again after the reset.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, &QTrackModel::takeRows);
}

void QTrackModel::setDatas(std::vector<IBaseChunk*>* datas)
{
    // Set before the base call, so a reset started inside that call copies the new list and not
    // the previous one.
    m_source = datas;
    QBaseDetailsModel::setDatas(datas);
}

void QTrackModel::takeRows()
{
    // Copies pointers only; the tracks are not owned here. A null source leaves zero rows.
    if (m_source)
        m_rows = *m_source;
    else
        m_rows.clear();
}

QModelIndex QTrackModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    // The row's chunk travels as the index's internal pointer, which data casts back.
    return createIndex(row, column, m_rows[size_t(row)]);
}

int QTrackModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int QTrackModel::columnCount(const QModelIndex&) const { return 1; }

QVariant QTrackModel::data(const QModelIndex& index, int role) const
{
    // Rows that are not tracks get the base model's answers for every role.
    auto* track = index.isValid() ? dynamic_cast<QTrackItemChunk*>(static_cast<IBaseChunk*>(index.internalPointer()))
                                  : nullptr;
    if (!track)
        return QBaseDetailsModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(track->GetTitle());
    case Qt::CheckStateRole:
        // An empty value keeps views from drawing a check box for the row.
        return QVariant();
    case kTrackNameRole:
        return QString::fromStdString(track->getTrackName());
    default:
        return QBaseDetailsModel::data(index, role);
    }
}

QVariant QTrackModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row heights come from the vertical header's size hint: the track's stored item height, or 80
    // for a section out of range or not a track; the width is a fixed 10.
    if (orientation == Qt::Vertical && role == Qt::SizeHintRole) {
        auto* track = section >= 0 && section < rowCount()
                          ? dynamic_cast<QTrackItemChunk*>(m_rows[size_t(section)])
                          : nullptr;
        return QSize(10, track ? track->getItemHeight() : 80);
    }
    return QBaseDetailsModel::headerData(section, orientation, role);
}

Qt::ItemFlags QTrackModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return QBaseDetailsModel::flags(index);
}

void QTrackModel::InsertRefreshRow(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    // Copied between begin and end, once the source list already holds the new track at row, as
    // the model protocol expects.
    takeRows();
    endInsertRows();
}

void QTrackModel::RemoveRefeshRow(int row)
{
    RemoveRefeshRow(row, [] {});
}

void QTrackModel::RemoveRefeshRow(int row, const std::function<void()>& change)
{
    beginRemoveRows(QModelIndex(), row, row);
    // The change runs after views were told and before the copy is retaken, so until then the copy
    // still holds the departing track's pointer.
    change();
    takeRows();
    endRemoveRows();
}
