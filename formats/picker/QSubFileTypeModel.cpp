/*
 * Supplies the text of the encoder preset table: column 1 holds the preset's name, column 2 its
 * main parameter, and the other columns come from the base model.
 */
#include "formats/picker/QSubFileTypeModel.h"

#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECustomDefInfo.h"

#include <QCoreApplication>

using namespace MEDIA_FORMAT;

QSubFileTypeModel::QSubFileTypeModel(QObject* parent) : QFEPaneModel(parent)
{
    setHeaderList({QString(), QString(), QString(), QString()});
}

QString QSubFileTypeModel::mainParameterText(const MediaEncoderChunk& encoder)
{
    const QString automatic = QCoreApplication::translate("QSubFileTypeWgt", "Auto");
    // Presets marked sourceFile show Auto whatever their values are.
    if (encoder.sourceFile)
        return automatic;
    // Saved edits take precedence over the catalogue defaults.
    return mainParameterText(encoder.customDefInfo ? static_cast<const MediaDefInfo&>(*encoder.customDefInfo)
                                                   : encoder.Default);
}

QString QSubFileTypeModel::mainParameterText(const MediaDefInfo& values)
{
    const QString automatic = QCoreApplication::translate("QSubFileTypeWgt", "Auto");
    const FormatAutoFlags flags = values.UseAutoFlags;
    // The checks run in this order and the first fixed value wins. 1920x1080 without
    // AutoResolution gives "1920x1080"; with AutoResolution set and BitDepth 24 it gives "24 bit";
    // with nothing fixed it gives Auto.
    if (values.width >= 1 && values.height >= 1 && !flags.testFlag(AutoResolution))
        return QStringLiteral("%1x%2").arg(values.width).arg(values.height);
    if (values.BitDepth >= 1 && !flags.testFlag(AutoBitDepth))
        return QStringLiteral("%1 bit").arg(values.BitDepth);
    if (values.ABitRate >= 1 && !flags.testFlag(AutoAudioBitRate))
        return QStringLiteral("%1 kbps").arg(values.ABitRate);
    return automatic;
}

QVariant QSubFileTypeModel::displayData(const QModelIndex& index) const
{
    auto* encoder = dynamic_cast<MediaEncoderChunk*>(chunkAt(index.row()));
    if (!encoder)
        return QVariant();
    if (index.column() == 1) {
        // The source-following "Same as source" preset is renamed to the translated "Automatic"
        // only under the "Automatic" sign.
        if (m_stringSign == QLatin1String("Automatic") && encoder->sourceFile
            && encoder->Name() == QLatin1String("Same as source"))
            return QCoreApplication::translate("QSubFileTypeWgt", "Automatic");
        return encoder->showName();
    }
    if (index.column() == 2)
        return mainParameterText(*encoder);
    return QBaseDetailsModel::data(index, Qt::DisplayRole);
}
