/*
 * Gives custom preset rows their display text: the user's name in column 1 and the main parameter
 * in column 2.
 */
#include "formats/picker/QFECostomFormatModel.h"

#include "formats/picker/QSubFileTypeModel.h"
#include "formats/records/QFECostomEncoder.h"


using namespace MEDIA_FORMAT;

QFECostomFormatModel::QFECostomFormatModel(QObject* parent) : QFEPaneModel(parent)
{
    // Four empty headers make four columns.
    setHeaderList({QString(), QString(), QString(), QString()});
}

QVariant QFECostomFormatModel::displayData(const QModelIndex& index) const
{
    auto* preset = dynamic_cast<QFECostomEncoder*>(chunkAt(index.row()));
    if (!preset)
        return QVariant();
    if (index.column() == 1)
        return preset->Name();
    if (index.column() == 2)
        return QSubFileTypeModel::mainParameterText(preset->customInfo);
    // Columns 0 and 3 fall back to the base model's display data.
    return QBaseDetailsModel::data(index, Qt::DisplayRole);
}
