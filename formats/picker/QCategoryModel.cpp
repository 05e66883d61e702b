/*
 * Presents category nodes as one column of selectable, enabled items showing their showName texts.
 * Every item is sized by the base model's itemSize. Other roles, and rows that are not
 * QFEBaseChunk, fall back to QBaseDetailsModel.
 */
#include "formats/picker/QCategoryModel.h"

#include "formats/records/QFEBaseChunk.h"

QCategoryModel::QCategoryModel(QObject* parent) : QBaseDetailsModel(parent) {}

QVariant QCategoryModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid()) {
        if (auto* node = dynamic_cast<QFEBaseChunk*>(chunkAt(index.row()))) {
            switch (role) {
            case Qt::DisplayRole:
                return node->showName();
            case Qt::DecorationRole:
            // An empty string for these roles, and an invalid QVariant for the check state, give
            // the item no icon data and no check box.
            case Qt::UserRole:
                return QString();
            case Qt::CheckStateRole:
                return QVariant();
            case Qt::SizeHintRole:
                return itemSize();
            default:
                break;
            }
        }
    }
    return QBaseDetailsModel::data(index, role);
}

int QCategoryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

Qt::ItemFlags QCategoryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
