#pragma once

#include "widgets/views/QBaseDetailsModel.h"

// Custom presets: icon, the name the user gave, main parameter and the row buttons' column.
class QFECostomFormatModel : public QBaseDetailsModel
{
public:
    explicit QFECostomFormatModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
