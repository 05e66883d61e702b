#pragma once

#include <QStandardItemModel>

// A standard item model whose rows are black on white.
class QRNComboBoxModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit QRNComboBoxModel(QObject* parent = nullptr);
    QRNComboBoxModel(int rows, int columns, QObject* parent = nullptr);
    ~QRNComboBoxModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
