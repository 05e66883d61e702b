/*
 * Reads a format catalogue document into a tree of chunks: categories from "Categories", each
 * holding the media types of "MediaTypes" that name it, each holding the "Encoders" presets that
 * name both. Presets resolve codecs, frame rates, resolutions, channel layouts and sample rates by
 * name against a shared QMediaFormatList, whose value lists must already be loaded; unknown codec
 * names are appended to it. The flags given to readConfigFile can drop presets by edit model, keep
 * only source-file media types, and prune groups left with only source or lossless entries. Any
 * group left empty is removed. Matched "Encoder" elements are removed from the document as they
 * are consumed.
 */
#include "formats/catalogue/QReadFormatConfigFile.h"

#include "formats/catalogue/QMediaFormatList.h"
#include "formats/records/ChannelsParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QCategorieChunk.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/records/QResolutionsParam.h"
#include "foundation/xml/QXMLElement.h"

using namespace MEDIA_FORMAT;

namespace {

// Values are text: a missing attribute reads as an empty one.
QNodeValue valueOf(const QXMLElement* element, const char* attribute)
{
    return element->GetChildValue(QLatin1String(attribute));
}

QString textOf(const QXMLElement* element, const char* attribute)
{
    return valueOf(element, attribute).toQString();
}

bool has(const QXMLElement* element, const char* child)
{
    return element->GetChild(QLatin1String(child)) != nullptr;
}

// The element's attributes in document order.
QList<QXMLElement*> attributesOf(const QXMLElement* element)
{
    // Only attribute children are taken, so nested elements such as "Default" or "VCode" never
    // reach the attribute loops.
    QList<QXMLElement*> attributes;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        QXMLElement* child = element->GetChildAt(i);
        if (child->IsAttribute())
            attributes.append(child);
    }
    return attributes;
}

bool allChildren(const QFEBaseChunk* node, bool (*test)(const QFEBaseChunk*))
{
    // A childless node passes the test, but the callers remove childless nodes anyway.
    for (int i = 0; i < node->GetChildCount(); ++i)
        if (!test(node->GetChildByIndex(i)))
            return false;
    return true;
}

bool isSourceFileType(const QFEBaseChunk* node)
{
    auto* type = dynamic_cast<const QMediaTypeChunk*>(node);
    return type && type->sourceFile;
}

bool isLosslessOrSourcePreset(const QFEBaseChunk* node)
{
    auto* encoder = dynamic_cast<const MediaEncoderChunk*>(node);
    return encoder && (encoder->lossless || encoder->sourceFile);
}

} // namespace

// The format lists are not owned here; with a null pointer readVCode and readACode return at once
// and no codecs are read.
QReadFormatConfigFile::QReadFormatConfigFile(QMediaFormatList* formatLists) : m_formatLists(formatLists) {}

QReadFormatConfigFile::~QReadFormatConfigFile() = default;

bool QReadFormatConfigFile::readConfigFile(QXMLElement* root, QFEBaseChunk* target, unsigned int flags)
{
    if (!root)
        return false;
    // The flags stay stored for the whole read; filtersEditModels and the per-preset filter
    // consult them.
    m_flags = flags;
    // A null target still returns true, though nothing is read.
    if (target)
        readCategorie(root, target);
    return true;
}

bool QReadFormatConfigFile::readConfigFile(const QString& path, QFEBaseChunk* target, unsigned int flags)
{
    // A missing file and an unparsable file both return false without touching the target.
    if (!QFile::exists(path))
        return false;
    QXMLElement* root = QXMLElement::CreateElementByFile(path);
    if (!root)
        return false;
    const bool read = readConfigFile(root, target, flags);
    QXMLElement::ReleaseElement(root);
    return read;
}

bool QReadFormatConfigFile::filtersEditModels() const
{
    // True when any of bits 4, 8 or 16 is set: flags 4 or 20 give true, while 2 or 32 give false.
    return m_flags != 2 && (m_flags & (4 | 8 | 16)) != 0;
}

void QReadFormatConfigFile::readCategorie(QXMLElement* root, QFEBaseChunk* target)
{
    if (!root || !target)
        return;
    const QXMLElement* categories = root->GetChild(QStringLiteral("Categories"));
    if (!categories)
        return;
    // Every media type looks its presets up here instead of walking all "Encoder" elements.
    EncoderIndex index;
    // Elements are grouped by their categorie and mediaType text in document order, so each group
    // matches what the linear scan in encodersOf would build.
    if (const QXMLElement* encoders = root->GetChild(QStringLiteral("Encoders"))) {
        for (int i = 0; i < encoders->GetChildCount(); ++i) {
            QXMLElement* element = encoders->GetChildAt(i);
            if (element->GetName() == QLatin1String("Encoder"))
                index[{textOf(element, "categorie"), textOf(element, "mediaType")}].append(element);
        }
    }
    // The index is a local, so this pointer is valid only during this call and is reset to null
    // before returning.
    m_encoderIndex = &index;
    // Categories are read from the "item" children of "Categories" by position.
    const int count = categories->GetChildArraySize(QStringLiteral("item"));
    for (int i = 0; i < count; ++i) {
        const QXMLElement* item = categories->GetChildArrayIndexOf(QStringLiteral("item"), i);
        auto* category = new QCategorieChunk;
        category->setName(textOf(item, "name"));
        category->setSortId(valueOf(item, "srotId").toInt());
        category->setSupportPlatform(textOf(item, "platform"), false);
        readMediaType(root, category);
        // The category is added before the checks below and taken out again if it ends up with no
        // media types.
        target->AddChild(category, false);
        // Under edit-model filtering, a category whose every media type is a source-file type is
        // emptied and then removed.
        if (filtersEditModels() && allChildren(category, isSourceFileType))
            category->ClearChilds(true);
        if (category->GetChildCount() == 0)
            target->RemoveChild(category, true);
    }
    m_encoderIndex = nullptr;
}

void QReadFormatConfigFile::readMediaType(QXMLElement* root, QFEBaseChunk* category)
{
    // An unnamed category can match no media type, so nothing is read for it.
    if (!root || !category || category->Name().isEmpty())
        return;
    const QXMLElement* mediaTypes = root->GetChild(QStringLiteral("MediaTypes"));
    if (!mediaTypes)
        return;
    for (const QXMLElement* item : mediaTypes->GetChildren(QStringLiteral("item"))) {
        if (textOf(item, "categorie") != category->Name())
            continue;
        const bool sourceFile = valueOf(item, "sourceFile").toBool();
        // Bit 32 keeps only media types marked sourceFile.
        if (!sourceFile && (m_flags & 32))
            continue;
        auto* type = new QMediaTypeChunk;
        // Unknown attributes are ignored; a repeated attribute overwrites the earlier value.
        for (QXMLElement* attribute : attributesOf(item)) {
            const QString name = attribute->GetName();
            QNodeValue value = attribute->GetValue();
            if (name == QLatin1String("platform"))
                type->setSupportPlatform(value.toQString(), false);
            else if (name == QLatin1String("name"))
                type->setName(value.toQString());
            else if (name == QLatin1String("icon"))
                type->setIcon(value.toQString());
            else if (name == QLatin1String("subIcon"))
                type->subIcon = value.toQString();
            else if (name == QLatin1String("srotId"))
                type->setSortId(value.toInt());
            else if (name == QLatin1String("format"))
                type->format = value.toQString();
            else if (name == QLatin1String("suffix"))
                type->suffix = value.toQString();
        }
        // sourceFile is not among the attributes the loop handles, so it is set from the value
        // read above.
        type->sourceFile = sourceFile;
        // Appended before its presets are read: they find their category through it.
        category->AddChild(type, false);
        readEncoders(root, type);
        // Source-file types are never pruned; other types are emptied under edit-model filtering
        // when every preset is lossless or same-as-source.
        if (!type->sourceFile && filtersEditModels() && allChildren(type, isLosslessOrSourcePreset))
            type->ClearChilds(true);
        if (type->GetChildCount() == 0)
            category->RemoveChild(type, true);
    }
}

void QReadFormatConfigFile::readEncoders(QXMLElement* root, QFEBaseChunk* mediaType)
{
    if (!root || !mediaType)
        return;
    const QFEBaseChunk* category = mediaType->parentNode();
    // Both names must be non-empty because matching is by exact text on both.
    if (!category || category->Name().isEmpty() || mediaType->Name().isEmpty())
        return;
    QXMLElement* encoders = root->GetChild(QStringLiteral("Encoders"));
    if (!encoders)
        return;
    // Each element of the returned group is turned into at most one preset.
    const QVector<QXMLElement*> matched = encodersOf(encoders, category->Name(), mediaType->Name());
    for (QXMLElement* element : matched) {
        auto* encoder = new MediaEncoderChunk;
        for (QXMLElement* attribute : attributesOf(element)) {
            const QString name = attribute->GetName();
            QNodeValue value = attribute->GetValue();
            if (name == QLatin1String("isFinish"))
                encoder->isFinish = value.toBool();
            else if (name == QLatin1String("format"))
                encoder->format = value.toQString();
            else if (name == QLatin1String("suffix"))
                encoder->suffix = value.toQString();
            else if (name == QLatin1String("lossless"))
                encoder->lossless = value.toBool();
            else if (name == QLatin1String("sourceFile"))
                encoder->sourceFile = value.toBool();
            else if (name == QLatin1String("formatAuto"))
                encoder->formatAuto = FormatAutoFlags(value.toInt());
            else if (name == QLatin1String("editModel"))
                encoder->editModel = static_cast<EnCoderEditModel>(value.toInt());
        }
        const int model = encoder->editModel;
        // Bit 4 drops edit model 0, bit 8 model 1 and bit 16 model 2; e.g. flags 12 keep only
        // presets of model 2 and of other values.
        const bool dropped = m_flags != 2
                             && (((m_flags & 4) && model == 0) || ((m_flags & 8) && model == 1)
                                 || ((m_flags & 16) && model == 2));
        if (dropped) {
            // A dropped preset is deleted before anything else is read, and its element is still
            // removed from the document below.
            delete encoder;
            continue;
        }
        readDefEncoderInfo(element->GetChild(QStringLiteral("Default")), encoder->Default);
        encoder->setName(textOf(element, "name"));
        encoder->setSortId(valueOf(element, "srotId").toInt());
        encoder->setSupportPlatform(textOf(element, "platform"), false);
        mediaType->AddChild(encoder, false);
        readVCode(element->GetChild(QStringLiteral("VCode")), encoder->VCode);
        // The preset's own audio codecs belong to no video codec, so their link is null.
        readACode(element->GetChild(QStringLiteral("ACode")), encoder->ACode, nullptr);
    }
    // A matched element yields at most one preset: later media types never see it.
    for (QXMLElement* element : matched)
        encoders->RemoveChild(element, true);
}

QVector<QXMLElement*> QReadFormatConfigFile::encodersOf(const QXMLElement* encoders, const QString& category,
                                                        const QString& mediaType) const
{
    if (m_encoderIndex)
        return m_encoderIndex->take({category, mediaType});
    // Without an index, when called outside readCategorie, the children are scanned in document
    // order.
    QVector<QXMLElement*> matched;
    for (int i = 0; i < encoders->GetChildCount(); ++i) {
        QXMLElement* element = encoders->GetChildAt(i);
        if (element->GetName() == QLatin1String("Encoder") && textOf(element, "categorie") == category
            && textOf(element, "mediaType") == mediaType)
            matched.append(element);
    }
    return matched;
}

QFEFormatChunk* QReadFormatConfigFile::readCurrentFormatInfo(QXMLElement* root)
{
    const QXMLElement* current = root ? root->GetChild(QStringLiteral("Current")) : nullptr;
    const QXMLElement* format = current ? current->GetChild(QStringLiteral("format")) : nullptr;
    // Null when "Current" or its "format" child is missing; otherwise the caller owns the new
    // preset, which holds only the three names.
    if (!format)
        return nullptr;
    auto* preset = new QFEFormatChunk;
    preset->categorie = textOf(format, "categorie");
    preset->mediaType = textOf(format, "mediaType");
    preset->encoder = textOf(format, "encoder");
    return preset;
}

void QReadFormatConfigFile::readDefEncoderInfo(QXMLElement* element, MediaDefInfo& info)
{
    if (!element)
        return;
    // Each section is applied only when its child exists, so a missing one leaves that field at
    // its previous value.
    auto read = [element](const char* child, auto apply) {
        if (const QXMLElement* found = element->GetChild(QLatin1String(child)))
            apply(found);
    };
    read("VCode", [&](const QXMLElement* e) {
        info.VCode.title = textOf(e, "title");
        info.VCode.setName(textOf(e, "name"));
    });
    read("Resolution", [&](const QXMLElement* e) {
        info.width = valueOf(e, "width").toInt();
        info.height = valueOf(e, "height").toInt();
    });
    read("FrameRate", [&](const QXMLElement* e) {
        // The float value is stored beside the integer pair and is not checked against fps divided
        // by scale.
        info.frameRate.value = valueOf(e, "value").toFloat();
        info.frameRate.fps = valueOf(e, "fps").toInt();
        info.frameRate.scale = valueOf(e, "scale").toInt();
    });
    read("VBitRate", [&](const QXMLElement* e) { info.VBitRate = valueOf(e, "value").toInt(); });
    read("ACode", [&](const QXMLElement* e) {
        info.ACode.setName(textOf(e, "name"));
        info.ACode.title = textOf(e, "title");
    });
    read("Channels", [&](const QXMLElement* e) { info.Channels = valueOf(e, "value").toInt(); });
    read("SampleRate", [&](const QXMLElement* e) { info.SampleRate = valueOf(e, "value").toInt(); });
    read("ABitRate", [&](const QXMLElement* e) { info.ABitRate = valueOf(e, "value").toInt(); });
    read("BitDepth", [&](const QXMLElement* e) { info.BitDepth = valueOf(e, "value").toInt(); });
    read("Quality", [&](const QXMLElement* e) { info.Quality = valueOf(e, "value").toInt(); });
    read("Compression", [&](const QXMLElement* e) { info.Compression = valueOf(e, "value").toInt(); });
    read("SetModel",
         [&](const QXMLElement* e) { info.SetModel = static_cast<FormatSetModel>(valueOf(e, "value").toInt()); });
    read("UseAutoFlags",
         [&](const QXMLElement* e) { info.UseAutoFlags = FormatAutoFlags(valueOf(e, "value").toInt()); });
}

CodecParam* QReadFormatConfigFile::codecFor(const QXMLElement* item, FormatList list)
{
    const QString name = textOf(item, "codecName");
    // A known name is shared, so every preset naming the same codec points at one entry; the
    // static cast assumes the codec lists hold only CodecParam.
    if (auto* known = static_cast<CodecParam*>(m_formatLists->getFormatParam(name, list)))
        return known;
    // An unknown name becomes a new entry owned by the shared codec list, titled from this item
    // only.
    auto* added = new CodecParam(name, textOf(item, "codecTitle"));
    m_formatLists->getFormatList(list)->append(added);
    return added;
}

void QReadFormatConfigFile::readVCode(QXMLElement* element, std::vector<VideoCodecInfo>& codecs)
{
    if (!element || element->GetName() != QLatin1String("VCode") || !m_formatLists)
        return;
    for (const QXMLElement* item : element->GetChildren(QStringLiteral("item"))) {
        const QString name = textOf(item, "codecName");
        // No encoder for WMV3 exists: presets that name it exactly are left out.
        if (name.isEmpty() || name.trimmed() == QLatin1String("WMV3"))
            continue;
        VideoCodecInfo codec;
        codec.setSortId(valueOf(item, "srotId").toInt());
        codec.codec = codecFor(item, VideoCodecList);
        // A missing frame-rate name leaves a null link.
        if (const QXMLElement* rates = item->GetChild(QStringLiteral("FrameRate")))
            codec.frameRates =
                static_cast<FrameRateParam*>(m_formatLists->getFormatParam(textOf(rates, "name"), FrameRateList));
        if (const QXMLElement* sizes = item->GetChild(QStringLiteral("Resolution"))) {
            // Unknown resolution names are skipped, so the list keeps only the names that resolve.
            for (const QXMLElement* size : sizes->GetChildren(QStringLiteral("item")))
                if (auto* found = m_formatLists->getFormatParam(textOf(size, "value"), ResolutionList))
                    codec.resolutions.append(static_cast<QResolutionsParam*>(found));
        }
        // has() tells a missing flag, which keeps the codec's initial value, apart from one that
        // is present and false.
        if (has(item, "useQuality"))
            codec.useQuality = valueOf(item, "useQuality").toBool();
        if (has(item, "useBitRate"))
            codec.useBitRate = valueOf(item, "useBitRate").toBool();
        // Nested audio codecs link to this video codec, which sets them apart from the preset's
        // top-level audio codecs.
        if (QXMLElement* audio = item->GetChild(QStringLiteral("ACode")))
            readACode(audio, codec.ACode, codec.codec);
        codecs.push_back(codec);
    }
}

void QReadFormatConfigFile::readACode(QXMLElement* element, std::vector<AudioCodecInfo>& codecs,
                                      CodecParam* videoCodec)
{
    if (!element || element->GetName() != QLatin1String("ACode") || !m_formatLists)
        return;
    for (const QXMLElement* item : element->GetChildren(QStringLiteral("item"))) {
        const QString name = textOf(item, "codecName");
        // WMA3 is skipped by the same exact-name rule as WMV3 in readVCode.
        if (name.isEmpty() || name.trimmed() == QLatin1String("WMA3"))
            continue;
        AudioCodecInfo codec;
        codec.codec = codecFor(item, AudioCodecList);
        codec.setSortId(valueOf(item, "srotId").toInt());
        const QXMLElement* layouts = item->GetChild(QStringLiteral("Channels"));
        // An audio codec without a "Channels" child is not kept, though codecFor above has already
        // added an unknown name to the codec list.
        if (!layouts)
            continue;
        for (const QXMLElement* layout : layouts->GetChildren(QStringLiteral("item")))
            if (auto* found = m_formatLists->getFormatParam(textOf(layout, "value"), ChannelsList))
                codec.channels.append(static_cast<ChannelsParam*>(found));
        // Bit depths are plain integers, unlike the channel and sample rate links, which are
        // resolved by name.
        if (const QXMLElement* depths = item->GetChild(QStringLiteral("BitDepth")))
            for (const QXMLElement* depth : depths->GetChildren(QStringLiteral("item")))
                codec.bitDepths.append(valueOf(depth, "value").toInt());
        if (const QXMLElement* rates = item->GetChild(QStringLiteral("SampleRate")))
            codec.sampleRates = m_formatLists->getFormatParam(textOf(rates, "name"), SampleRateList);
        if (has(item, "useBitDepth"))
            codec.useBitDepth = valueOf(item, "useBitDepth").toBool();
        if (has(item, "useBitRate"))
            codec.useBitRate = valueOf(item, "useBitRate").toBool();
        codec.videoCodec = videoCodec;
        codecs.push_back(codec);
    }
}
