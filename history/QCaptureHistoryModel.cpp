/*
 * Turns a history record into the texts of the recorder's history table. The same column texts
 * feed data() for display, the delegate's drawing and the search key, so what the search matches
 * is exactly what the table shows.
 */
#include "history/QCaptureHistoryModel.h"

#include "capture/utils/QACUtils.h"
#include "history/QHistoryChunk.h"

#include <QBrush>
#include <QFont>

namespace {
// Must follow the table's column order. columnText, searchText and the column-count test in
// searchTextAt all rely on it.
enum Column { CoverColumn = 0, TitleColumn = 1, ArtistColumn = 2, AlbumColumn = 3, DurationColumn = 4,
              DateColumn = 5, ButtonsColumn = 6, ColumnCount = 7 };
}

QCaptureHistoryModel::QCaptureHistoryModel(QObject* parent)
    : QBaseDetailsModel(parent)
{
}

QString QCaptureHistoryModel::columnText(QHistoryChunk* record, int column)
{
    if (!record)
        return QString();
    switch (column) {
    case TitleColumn:
        return record->Value(QStringLiteral("Title")).toQString();
    case ArtistColumn:
        return record->Value(QStringLiteral("Artist")).toQString();
    case AlbumColumn:
        return record->Value(QStringLiteral("Album")).toQString();
    case DurationColumn:
        // Duration is formatted as hours, minutes and seconds through the record's display
        // formatter.
        return record->Value(QStringLiteral("Duration"), HD_TimeHourMinuteSecond);
    case DateColumn:
        return QACUtils::dateToString(record->Value(QStringLiteral("CreateTime")).toQUInt64());
    default:
        return QString();
    }
}

QString QCaptureHistoryModel::searchText(QHistoryChunk* record)
{
    if (!record)
        return QString();
    QStringList columns;
    columns.reserve(ColumnCount);
    // The cover and buttons columns give empty lines. A key therefore has seven lines, the first
    // and last of them empty.
    for (int column = 0; column < ColumnCount; ++column)
        columns << columnText(record, column);
    return columns.join(QLatin1Char('\n')).toCaseFolded();
}

void QCaptureHistoryModel::prepareSearchText(QHistoryChunk* record)
{
    if (record)
        record->setPreparedSearchText(searchText(record));
}

QString QCaptureHistoryModel::searchTextAt(int row, int role) const
{
    // A null result makes the sort model build the key from the cells instead.
    if (role != Qt::DisplayRole || columnCount() != ColumnCount)
        return QString();
    auto* record = static_cast<QHistoryChunk*>(chunkAt(row));
    if (!record)
        return QString();
    const QString& prepared = record->preparedSearchText();
    // An empty but non-null made-ahead text is used as it stands.
    return prepared.isNull() ? searchText(record) : prepared;
}

QVariant QCaptureHistoryModel::data(const QModelIndex& index, int role) const
{
    // Invalid indexes are left to the base.
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QBaseDetailsModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole: {
        auto* record = static_cast<QHistoryChunk*>(static_cast<IBaseChunk*>(index.internalPointer()));
        // The cover and buttons columns show no text.
        if (!record || index.column() < TitleColumn || index.column() > DateColumn)
            return QVariant();
        return columnText(record, index.column());
    }
    case Qt::FontRole: {
        QFont font(QStringLiteral("helvetica neue"));
        font.setPixelSize(13);
        return font;
    }
    case Qt::BackgroundRole:
        // Each cell reports a white background.
        return QBrush(QColor(255, 255, 255));
    case Qt::CheckStateRole:
        return QVariant();
    default:
        return QBaseDetailsModel::data(index, role);
    }
}
