#pragma once

#include "widgets/views/QBaseDetailsModel.h"

// One column of category nodes, shown by their translated names.
class QCategoryModel : public QBaseDetailsModel
{
    Q_OBJECT
public:
    explicit QCategoryModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
