#pragma once

#include "widgets/views/QBaseDetailsModel.h"

class QHistoryChunk;

// The recorder's history table: 0 cover, 1 title, 2 artist, 3 album, 4 duration, 5 date added,
// 6 the Remove and Open buttons. Only the text columns have display data.
class QCaptureHistoryModel : public QBaseDetailsModel
{
    Q_OBJECT
public:
    explicit QCaptureHistoryModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The text of a column of the table for a record; empty for the columns without text.
    static QString columnText(QHistoryChunk* record, int column);
    // What the History page's search looks in: the texts of the table's seven columns, a line
    // each so that no match runs from one into the next, case-folded. Safe on any thread that
    // alone holds the record.
    static QString searchText(QHistoryChunk* record);
    // Gives a record its search text ahead, on the thread that reads it.
    static void prepareSearchText(QHistoryChunk* record);
    // The search text of the record at `row` as the search reads `role` (made ahead or now);
    // null when this table's columns or `role` are not the ones it is made of.
    QString searchTextAt(int row, int role) const;
};
