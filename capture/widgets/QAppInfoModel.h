#pragma once

#include "widgets/views/QBaseDetailsModel.h"

// The application popup's rows: an empty icon column and the name column.
class QAppInfoModel : public QBaseDetailsModel
{
    Q_OBJECT

public:
    explicit QAppInfoModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
