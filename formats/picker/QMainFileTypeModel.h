#pragma once

#include "widgets/views/QBaseDetailsModel.h"

// Media types: column 1 their translated names, column 0 their encoders' names, which only the search reads.
class QMainFileTypeModel : public QBaseDetailsModel
{
public:
    explicit QMainFileTypeModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
