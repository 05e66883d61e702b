/*
 * Supplies the application popup's cell data from the row object held in each index's internal
 * pointer. Only column 1 gets text, which is the row's title. Rows also get a fixed 13-pixel font,
 * the list background colour and no check box. Other roles, and indexes without a row, fall back
 * to the base model, except that they get no text.
 */
#include "capture/widgets/QAppInfoModel.h"

#include "widgets/views/IBaseChunk.h"

#include <QColor>
#include <QFont>

QAppInfoModel::QAppInfoModel(QObject* parent)
    : QBaseDetailsModel(parent)
{
}

QVariant QAppInfoModel::data(const QModelIndex& index, int role) const
{
    auto* row = index.isValid() ? static_cast<IBaseChunk*>(index.internalPointer()) : nullptr;
    if (!row)
        return role == Qt::DisplayRole ? QVariant() : QBaseDetailsModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 1 ? QVariant(QString::fromStdString(row->GetTitle())) : QVariant();
    case Qt::FontRole: {
        QFont font(QStringLiteral("helvetica neue"));
        font.setPixelSize(13);
        return font;
    }
    case Qt::BackgroundRole:
        return QColor(39, 41, 50);
    case Qt::CheckStateRole:
        return QVariant();
    default:
        return QBaseDetailsModel::data(index, role);
    }
}
