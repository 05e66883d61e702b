#pragma once

#include "formats/picker/QFEPaneModel.h"

// Custom presets: icon, the name the user gave, main parameter and the row buttons' column.
class QFECostomFormatModel : public QFEPaneModel
{
public:
    explicit QFECostomFormatModel(QObject* parent = nullptr);

protected:
    QVariant displayData(const QModelIndex& index) const override;
};
