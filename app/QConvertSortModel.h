#pragma once

#include "widgets/views/QRNFlatSortModel.h"

// Sorts the capture list so that recordings still being captured stay on top in both orders;
// "Date added" sorts by creation time, the other columns by their text.
class QConvertSortModel : public QRNFlatSortModel
{
    Q_OBJECT
public:
    explicit QConvertSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
