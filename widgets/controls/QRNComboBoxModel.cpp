/*
 * Item model that forces fixed colours on every valid item.
 */
#include "widgets/controls/QRNComboBoxModel.h"

#include <QBrush>

QRNComboBoxModel::QRNComboBoxModel(QObject* parent)
    : QStandardItemModel(parent)
{
}

QRNComboBoxModel::QRNComboBoxModel(int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent)
{
}

QRNComboBoxModel::~QRNComboBoxModel() = default;

QVariant QRNComboBoxModel::data(const QModelIndex& index, int role) const
{
    // Black text on white for each valid index, overriding any per-item colour; other roles and
    // invalid indexes fall to the base model.
    if (index.isValid()) {
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(0, 0, 0));
        if (role == Qt::BackgroundRole)
            return QBrush(QColor(255, 255, 255));
    }
    return QStandardItemModel::data(index, role);
}
