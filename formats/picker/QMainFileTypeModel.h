#pragma once

#include "formats/picker/QFEPaneModel.h"

// Media types: column 1 their translated names, column 0 their encoders' names, which only the search reads.
class QMainFileTypeModel : public QFEPaneModel
{
public:
    explicit QMainFileTypeModel(QObject* parent = nullptr);

protected:
    QVariant displayData(const QModelIndex& index) const override;
};
