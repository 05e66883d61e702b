#include "formats/picker/QMainFileTypeModel.h"

#include "formats/records/QFEBaseChunk.h"

#include <QColor>

QMainFileTypeModel::QMainFileTypeModel(QObject* parent) : QBaseDetailsModel(parent)
{
    setHeaderList({QString(), QString()});
}

QVariant QMainFileTypeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QBaseDetailsModel::data(index, role);
    if (role == Qt::CheckStateRole)
        return QVariant();
    if (role == Qt::BackgroundRole)
        return QColor(Qt::white);
    if (role != Qt::DisplayRole)
        return QBaseDetailsModel::data(index, role);
    auto* node = dynamic_cast<QFEBaseChunk*>(chunkAt(index.row()));
    if (!node)
        return QVariant();
    if (index.column() == 1)
        return node->showName();
    if (index.column() == 0) {
        QString names;
        for (QFEBaseChunk* child : node->childNodes()) {
            if (child)
                names += QStringLiteral("%1\n").arg(child->Name());
        }
        return names;
    }
    return QBaseDetailsModel::data(index, role);
}
