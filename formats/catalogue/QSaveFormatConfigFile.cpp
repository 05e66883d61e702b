/*
 * Serialises a preset tree in the catalogue layout by walking it depth first. getCategorieXml
 * writes one "Categories" item per top-level child and hands each child to getMediaTypeXml, which
 * writes that category's media types and hands each one to getEncodersXml. Media types and
 * encoders are flattened into single "MediaTypes" and "Encoders" lists beside "Categories". Each
 * of their items names its parents through "categorie" and "mediaType" so the tree can be
 * regrouped. Codec lists and defaults hang under each encoder item, and codec parameters are
 * stored by name only.
 */
#include "formats/catalogue/QSaveFormatConfigFile.h"

#include "formats/records/ChannelsParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/records/QResolutionsParam.h"
#include "foundation/xml/QXMLElement.h"

using namespace MEDIA_FORMAT;

namespace {

// Every element is created with an empty value; its content goes in afterwards as valued children
// added through addValue.
QXMLElement* appendElement(QXMLElement* parent, const char* name)
{
    return parent->AddChild(QLatin1String(name), QNodeValue(QNodeValue::NoneType));
}

// Returns the child that GetChild finds by name, or else a new one, so the per-category and
// per-media-type calls all share one list element.
QXMLElement* firstOrAppended(QXMLElement* parent, const char* name)
{
    if (QXMLElement* found = parent->GetChild(QLatin1String(name)))
        return found;
    return appendElement(parent, name);
}

void addValue(QXMLElement* element, const char* attribute, const QNodeValue& value)
{
    element->AddChild(QLatin1String(attribute), value);
}

// Wraps a single number as an element with one "value" entry, the shape used for the scalar
// defaults.
void addValueElement(QXMLElement* parent, const char* name, int value)
{
    addValue(appendElement(parent, name), "value", QNodeValue(value));
}

} // namespace

// A failed creation returns false before anything is written; once created, the document is
// released whether or not the export succeeds.
bool QSaveFormatConfigFile::saveConfigFile(const QString& path, QFEBaseChunk* root)
{
    QXMLElement* document = QXMLElement::CreateElementByName(QStringLiteral("root"));
    if (!document)
        return false;
    saveConfigFile(document, root);
    const bool written = document->ExportXmlFile(path);
    QXMLElement::ReleaseElement(document);
    return written;
}

void QSaveFormatConfigFile::saveConfigFile(QXMLElement* element, QFEBaseChunk* root)
{
    getCategorieXml(element, root);
}

// A null element or tree writes nothing. Each category's media types are written right after its
// item, so "MediaTypes" is created during the first category and reused for the rest.
void QSaveFormatConfigFile::getCategorieXml(QXMLElement* element, QFEBaseChunk* root)
{
    if (!element || !root)
        return;
    QXMLElement* categories = appendElement(element, "Categories");
    for (int i = 0; i < root->GetChildCount(); ++i) {
        QFEBaseChunk* category = root->GetChildByIndex(i);
        QXMLElement* item = appendElement(categories, "item");
        addValue(item, "name", QNodeValue(category->Name()));
        addValue(item, "srotId", QNodeValue(category->sortId()));
        addValue(item, "platform", QNodeValue(category->getSupportPlatform()));
        // Passes the document element, not the category item, because media types sit at document
        // level.
        getMediaTypeXml(element, category);
    }
}

void QSaveFormatConfigFile::getMediaTypeXml(QXMLElement* element, QFEBaseChunk* category)
{
    if (!element || !category)
        return;
    QXMLElement* mediaTypes = firstOrAppended(element, "MediaTypes");
    for (int i = 0; i < category->GetChildCount(); ++i) {
        QFEBaseChunk* node = category->GetChildByIndex(i);
        // Children that are not QMediaTypeChunk still get an item; their type-only fields are
        // written as empty strings and false.
        auto* type = dynamic_cast<QMediaTypeChunk*>(node);
        QXMLElement* item = appendElement(mediaTypes, "item");
        addValue(item, "name", QNodeValue(node->Name()));
        addValue(item, "icon", QNodeValue(node->Icon()));
        addValue(item, "subIcon", QNodeValue(type ? type->subIcon : QString()));
        addValue(item, "platform", QNodeValue(node->getSupportPlatform()));
        addValue(item, "categorie", QNodeValue(category->Name()));
        addValue(item, "srotId", QNodeValue(node->sortId()));
        // Written as a bool that is true only for a media type whose sourceFile is set.
        addValue(item, "sourceFile", QNodeValue(type && type->sourceFile));
        addValue(item, "format", QNodeValue(type ? type->format : QString()));
        addValue(item, "suffix", QNodeValue(type ? type->suffix : QString()));
        // The category is passed by name because encoder items record it as text.
        getEncodersXml(element, node, category->Name());
    }
}

void QSaveFormatConfigFile::getEncodersXml(QXMLElement* element, QFEBaseChunk* mediaType, const QString& category)
{
    if (!element || !mediaType)
        return;
    QXMLElement* encoders = firstOrAppended(element, "Encoders");
    for (int i = 0; i < mediaType->GetChildCount(); ++i) {
        // Children of any other type are skipped and get no item.
        auto* encoder = dynamic_cast<MediaEncoderChunk*>(mediaType->GetChildByIndex(i));
        if (!encoder)
            continue;
        QXMLElement* item = appendElement(encoders, "Encoder");
        addValue(item, "isFinish", QNodeValue(encoder->isFinish));
        addValue(item, "format", QNodeValue(encoder->format));
        addValue(item, "suffix", QNodeValue(encoder->suffix));
        // Enums are stored as their int values.
        addValue(item, "editModel", QNodeValue(int(encoder->editModel)));
        addValue(item, "formatAuto", QNodeValue(int(encoder->formatAuto)));
        addValue(item, "lossless", QNodeValue(encoder->lossless));
        addValue(item, "sourceFile", QNodeValue(encoder->sourceFile));
        addValue(item, "srotId", QNodeValue(encoder->sortId()));
        // The defaults go in here as a "Default" child, between "srotId" and "name", which keeps
        // the fixed order.
        getDefEncoderInfo(item, encoder->Default);
        addValue(item, "name", QNodeValue(encoder->Name()));
        addValue(item, "categorie", QNodeValue(category));
        addValue(item, "mediaType", QNodeValue(mediaType->Name()));
        addValue(item, "platform", QNodeValue(encoder->getSupportPlatform()));
        // The editor's codec lists: video codecs (each with its audio codecs) for
        // presets with video, the encoder's own audio codecs for audio-only ones.
        if (encoder->editModel == AudioAndVideoModel || encoder->editModel == VideoOnlyModel)
            getVCodeXml(item, encoder->VCode);
        else if (encoder->editModel == AudioOnlyModel)
            getACodeXml(item, encoder->ACode);
    }
}

// Each call appends a new "Current". The reader takes the first "Current", so a second call on the
// same element does not change what is read back.
void QSaveFormatConfigFile::saveCurrentFormatInfo(QXMLElement* root, const QFEFormatChunk* preset)
{
    if (!root || !preset)
        return;
    QXMLElement* format = appendElement(appendElement(root, "Current"), "format");
    addValue(format, "categorie", QNodeValue(preset->categorie));
    addValue(format, "mediaType", QNodeValue(preset->mediaType));
    addValue(format, "encoder", QNodeValue(preset->encoder));
}

// Writes the defaults as fixed children in a fixed order: codec names with their titles, width and
// height as unsigned values, the frame rate as value, fps and scale, and each scalar through
// addValueElement.
void QSaveFormatConfigFile::getDefEncoderInfo(QXMLElement* parent, MediaDefInfo info)
{
    if (!parent)
        return;
    QXMLElement* defaults = appendElement(parent, "Default");
    QXMLElement* video = appendElement(defaults, "VCode");
    addValue(video, "title", QNodeValue(info.VCode.title));
    addValue(video, "name", QNodeValue(info.VCode.Name()));
    QXMLElement* size = appendElement(defaults, "Resolution");
    addValue(size, "width", QNodeValue(static_cast<unsigned int>(info.width)));
    addValue(size, "height", QNodeValue(static_cast<unsigned int>(info.height)));
    QXMLElement* rate = appendElement(defaults, "FrameRate");
    addValue(rate, "value", QNodeValue(double(info.frameRate.value)));
    addValue(rate, "fps", QNodeValue(info.frameRate.fps));
    addValue(rate, "scale", QNodeValue(info.frameRate.scale));
    addValueElement(defaults, "VBitRate", info.VBitRate);
    QXMLElement* audio = appendElement(defaults, "ACode");
    addValue(audio, "name", QNodeValue(info.ACode.Name()));
    addValue(audio, "title", QNodeValue(info.ACode.title));
    addValueElement(defaults, "Channels", info.Channels);
    addValueElement(defaults, "SampleRate", info.SampleRate);
    addValueElement(defaults, "ABitRate", info.ABitRate);
    addValueElement(defaults, "BitDepth", info.BitDepth);
    addValueElement(defaults, "Quality", info.Quality);
    addValueElement(defaults, "Compression", info.Compression);
    // The set model and the auto flags are stored as ints.
    addValueElement(defaults, "SetModel", int(info.SetModel));
    addValueElement(defaults, "UseAutoFlags", int(info.UseAutoFlags));
}

// A null parent writes nothing; an empty vector still writes an empty "VCode".
void QSaveFormatConfigFile::getVCodeXml(QXMLElement* parent, const std::vector<VideoCodecInfo>& codecs)
{
    if (!parent)
        return;
    QXMLElement* list = appendElement(parent, "VCode");
    for (const VideoCodecInfo& codec : codecs) {
        // Entries without a codec are skipped, so the written list can be shorter than the vector.
        if (!codec.codec)
            continue;
        QXMLElement* item = appendElement(list, "item");
        addValue(item, "codecName", QNodeValue(codec.codec->Name()));
        addValue(item, "codecTitle", QNodeValue(codec.codec->title));
        addValue(item, "srotId", QNodeValue(codec.sortId()));
        // The frame-rate list is stored by name, and only when one is set. Resolutions are stored
        // by name under a "Resolution" element that is written even when empty.
        if (codec.frameRates)
            addValue(appendElement(item, "FrameRate"), "name", QNodeValue(codec.frameRates->Name()));
        QXMLElement* sizes = appendElement(item, "Resolution");
        for (const QResolutionsParam* size : codec.resolutions)
            addValue(appendElement(sizes, "item"), "value", QNodeValue(size->Name()));
        addValue(item, "useQuality", QNodeValue(codec.useQuality));
        addValue(item, "useBitRate", QNodeValue(codec.useBitRate));
        // Each video codec carries its own audio codec list, nested as "ACode" inside its item.
        getACodeXml(item, codec.ACode);
    }
}

// Mirrors getVCodeXml for audio: entries without a codec pointer are skipped, and channel layouts
// and the sample-rate list are stored by name.
void QSaveFormatConfigFile::getACodeXml(QXMLElement* parent, const std::vector<AudioCodecInfo>& codecs)
{
    if (!parent)
        return;
    QXMLElement* list = appendElement(parent, "ACode");
    for (const AudioCodecInfo& codec : codecs) {
        if (!codec.codec)
            continue;
        QXMLElement* item = appendElement(list, "item");
        addValue(item, "codecName", QNodeValue(codec.codec->Name()));
        addValue(item, "codecTitle", QNodeValue(codec.codec->title));
        addValue(item, "srotId", QNodeValue(codec.sortId()));
        QXMLElement* layouts = appendElement(item, "Channels");
        for (const ChannelsParam* layout : codec.channels)
            addValue(appendElement(layouts, "item"), "value", QNodeValue(layout->Name()));
        // "SampleRate" appears only when a list is set and "BitDepth" only when there are depths,
        // while "Channels" is always written.
        if (codec.sampleRates)
            addValue(appendElement(item, "SampleRate"), "name", QNodeValue(codec.sampleRates->Name()));
        if (!codec.bitDepths.isEmpty()) {
            QXMLElement* depths = appendElement(item, "BitDepth");
            for (int depth : codec.bitDepths)
                addValue(appendElement(depths, "item"), "value", QNodeValue(depth));
        }
        addValue(item, "useBitDepth", QNodeValue(codec.useBitDepth));
        addValue(item, "useBitRate", QNodeValue(codec.useBitRate));
    }
}
