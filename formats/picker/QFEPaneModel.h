#pragma once

#include "widgets/views/QBaseDetailsModel.h"

// The picker's panes paint their own rows: no check boxes, a white base, and display text
// that each pane gives for its own kind of row.
class QFEPaneModel : public QBaseDetailsModel
{
public:
    using QBaseDetailsModel::QBaseDetailsModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    // Called for the display role of a valid index only.
    virtual QVariant displayData(const QModelIndex& index) const = 0;
};
