/*
 * Gives media type rows their display text: the shown name in column 1, and the newline-joined
 * names of their encoders in column 0.
 */
#include "formats/picker/QMainFileTypeModel.h"

#include "formats/records/QFEBaseChunk.h"


QMainFileTypeModel::QMainFileTypeModel(QObject* parent) : QFEPaneModel(parent)
{
    setHeaderList({QString(), QString()});
}

QVariant QMainFileTypeModel::displayData(const QModelIndex& index) const
{
    auto* node = dynamic_cast<QFEBaseChunk*>(chunkAt(index.row()));
    if (!node)
        return QVariant();
    if (index.column() == 1)
        return node->showName();
    if (index.column() == 0) {
        // Encoders A and B give "A\nB\n". Null children are skipped, and a type with no children
        // gives an empty string.
        QString names;
        for (QFEBaseChunk* child : node->childNodes()) {
            if (child)
                names += QStringLiteral("%1\n").arg(child->Name());
        }
        return names;
    }
    return QBaseDetailsModel::data(index, Qt::DisplayRole);
}
