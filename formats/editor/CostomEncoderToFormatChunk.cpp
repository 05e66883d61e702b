/*
 * Turns a custom preset into a selection: the target takes the preset's base chunk fields, is then
 * detached from the preset's parent, and is bound to the preset.
 */
#include "formats/editor/CostomEncoderToFormatChunk.h"

#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"

using namespace MEDIA_FORMAT;

void CostomEncoderToFormatChunk(QFEFormatChunk& target, QFECostomEncoder* preset)
{
    if (!preset)
        return;
    static_cast<QFEBaseChunk&>(target) = *preset;
    target.setParentNode(nullptr);
    target.sourceChunk = preset;
    target.categorie = QStringLiteral("Custom");
    target.mediaType = preset->customInfo.mediaType;
    target.encoder = preset->Name();
    target.setSupportPlatform(preset->getSupportPlatform(), false);
    target.setName(preset->Name());
}
