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
};
