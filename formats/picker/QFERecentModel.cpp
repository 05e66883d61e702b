/*
 * Gives recent format entries their display text: media type, encoder and main parameter.
 * mainParameterText finds the values of the preset that an entry is bound to. It shows the
 * resolution first, then the audio bit rate, and otherwise the translated "Auto".
 */
#include "formats/picker/QFERecentModel.h"

#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"

#include <QCoreApplication>

using namespace MEDIA_FORMAT;

QFERecentModel::QFERecentModel(QObject* parent) : QFEPaneModel(parent)
{
    setHeaderList({QString(), QString(), QString(), QString(), QString()});
}

QString QFERecentModel::mainParameterText(const QFEFormatChunk& entry)
{
    // Looking the word up in the QSubFileTypeWgt context lets it share that pane's translation.
    const QString automatic = QCoreApplication::translate("QSubFileTypeWgt", "Auto");
    const MediaDefInfo* values = nullptr;
    // A custom entry reads its preset's customInfo. A catalogue encoder reads customDefInfo when
    // it is set and its Default otherwise. An encoder that has a sourceFile always shows "Auto".
    if (entry.categorie == QLatin1String("Custom")) {
        if (auto* preset = dynamic_cast<QFECostomEncoder*>(entry.sourceChunk))
            values = &preset->customInfo;
    } else if (auto* encoder = dynamic_cast<MediaEncoderChunk*>(entry.sourceChunk)) {
        if (encoder->sourceFile)
            return automatic;
        values = encoder->customDefInfo ? static_cast<const MediaDefInfo*>(encoder->customDefInfo) : &encoder->Default;
    }
    if (!values)
        return automatic;
    // Width 1920 and height 1080 give "1920x1080". With width 0 and ABitRate 320 the text is "320
    // kbps". With both at 0 it is "Auto".
    if (values->width >= 1 && values->height >= 1)
        return QStringLiteral("%1x%2").arg(values->width).arg(values->height);
    if (values->ABitRate >= 1)
        return QStringLiteral("%1 kbps").arg(values->ABitRate);
    return automatic;
}

QVariant QFERecentModel::displayData(const QModelIndex& index) const
{
    auto* entry = dynamic_cast<QFEFormatChunk*>(chunkAt(index.row()));
    if (!entry)
        return QVariant();
    switch (index.column()) {
    case 1:
        return entry->mediaType;
    case 2:
        // Custom encoder names are the user's own and are shown untranslated; catalogue names go
        // through getTranslateText.
        return entry->categorie == QLatin1String("Custom") ? entry->encoder
                                                           : QFEBaseChunk::getTranslateText(entry->encoder);
    case 3:
        // An entry that is bound to no preset shows an empty parameter.
        return entry->sourceChunk ? mainParameterText(*entry) : QString();
    case 4:
        return QString();
    default:
        return QBaseDetailsModel::data(index, Qt::DisplayRole);
    }
}
