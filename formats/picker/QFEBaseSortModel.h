#pragma once

#include "widgets/views/QRNBaseSortModel.h"

// Keeps preset rows in the order of their sort ids.
class QFEBaseSortModel : public QRNBaseSortModel
{
    Q_OBJECT
public:
    explicit QFEBaseSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
