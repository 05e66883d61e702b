#include "formats/picker/QFECostomFormatModel.h"

#include "formats/picker/QSubFileTypeModel.h"
#include "formats/records/QFECostomEncoder.h"

#include <QColor>

using namespace MEDIA_FORMAT;

QFECostomFormatModel::QFECostomFormatModel(QObject* parent) : QBaseDetailsModel(parent)
{
    setHeaderList({QString(), QString(), QString(), QString()});
}

QVariant QFECostomFormatModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QBaseDetailsModel::data(index, role);
    if (role == Qt::CheckStateRole)
        return QVariant();
    if (role == Qt::BackgroundRole)
        return QColor(Qt::white);
    if (role != Qt::DisplayRole)
        return QBaseDetailsModel::data(index, role);
    auto* preset = dynamic_cast<QFECostomEncoder*>(chunkAt(index.row()));
    if (!preset)
        return QVariant();
    if (index.column() == 1)
        return preset->Name();
    if (index.column() == 2)
        return QSubFileTypeModel::mainParameterText(preset->customInfo);
    return QBaseDetailsModel::data(index, role);
}
