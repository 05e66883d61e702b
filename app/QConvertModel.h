#pragma once

#include "widgets/views/QBaseDetailsModel.h"

// The capture list's cells: 0 cover, 1 title, 2 artist, 3 album, 4 duration, 5 date added,
// 6 tools. Only the text columns have display text; the cover and tools are painted.
class QConvertModel : public QBaseDetailsModel
{
    Q_OBJECT
public:
    explicit QConvertModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
