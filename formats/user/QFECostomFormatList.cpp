/*
 * Loads, keeps and writes the user's presets and edited encoder defaults. readFile parses the XML
 * and reads the defaults, then InitCustomChunk binds each default to a catalogue encoder.
 * readCostom then reads the presets, and InitRootChunk rebuilds the Custom tree from the
 * catalogue's media types, filing each preset under its media type's copy and keeping unmatched
 * ones in m_unboundPresets. All matching goes by category, media type and encoder names, so the
 * catalogue tree must be filled before readFile. saveFile writes tree presets, then unbound ones,
 * then the defaults, into a single Custom element.
 */
#include "formats/user/QFECostomFormatList.h"

#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/catalogue/QSaveFormatConfigFile.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QMediaTypeChunk.h"
#include "foundation/log/MMLog.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"

#include <QCoreApplication>

using namespace MEDIA_FORMAT;

namespace {

QString textOf(const QXMLElement* element, const char* attribute)
{
    return element->GetChildValue(QLatin1String(attribute)).toQString();
}

QXMLElement* appendElement(QXMLElement* parent, const char* name)
{
    return parent->AddChild(QLatin1String(name), QNodeValue(QNodeValue::NoneType));
}

void addText(QXMLElement* element, const char* attribute, const QString& text)
{
    element->AddChild(QLatin1String(attribute), QNodeValue(text));
}

} // namespace

// The Custom root is created and owned here; the catalogue root is only read, and the destructor
// never frees it.
QFECostomFormatList::QFECostomFormatList(QFEBaseChunk* catalogueRoot)
    : m_rootChunk(new QFEBaseChunk(false)), m_catalogueRoot(catalogueRoot)
{
    m_rootChunk->setName(QStringLiteral("Custom"));
}

QFECostomFormatList::~QFECostomFormatList()
{
    // A list that never had a file has nowhere to write.
    if (m_saveOnDestroy && !m_filePath.isEmpty())
        saveFile(m_filePath);
    delete m_rootChunk;
    qDeleteAll(m_customDefInfos);
    qDeleteAll(m_unboundPresets);
}

bool QFECostomFormatList::readFile(const QString& path)
{
    // The path is stored before parsing, so even an unreadable file is rewritten at the same path
    // when the list is destroyed.
    m_filePath = path;
    QXMLElement* document = QXMLElement::CreateElementByFile(path);
    if (!document) {
        DamagedFile::keepAside(path);
        m_rootChunk->ClearChilds(true);
        // With no presets, InitRootChunk still adds a copy of every catalogue media type, so the
        // Custom tree mirrors the catalogue with nothing under it.
        InitRootChunk(m_catalogueRoot, {});
        return false;
    }
    // Without a Custom element, readCostom(nullptr) still clears and rebuilds the tree with no
    // presets, and no defaults are read.
    QXMLElement* custom = document->GetChild(QStringLiteral("Custom"));
    if (custom) {
        readCustomDefInfo(custom->GetChild(QStringLiteral("CustomDefInfos")));
        // The defaults are bound before the presets are read; the list is passed by value, so the
        // entries InitCustomChunk removes stay in m_customDefInfos.
        InitCustomChunk(m_catalogueRoot, m_customDefInfos);
    }
    readCostom(custom);
    QXMLElement::ReleaseElement(document);
    return true;
}

void QFECostomFormatList::readCustomDefInfo(QXMLElement* element)
{
    if (!element)
        return;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        QXMLElement* item = element->GetChildAt(i);
        // Only children named "item" (blanks trimmed) count; any other child is skipped.
        if (item->GetName().trimmed() != QLatin1String("item"))
            continue;
        auto* info = new QFECustomDefInfo;
        info->categorie = textOf(item, "categorie");
        info->mediaType = textOf(item, "mediaType");
        info->encoder = textOf(item, "encoder");
        QReadFormatConfigFile::readDefEncoderInfo(item->GetChild(QStringLiteral("Default")), *info);
        m_customDefInfos.append(info);
    }
}

void QFECostomFormatList::InitCustomChunk(QFEBaseChunk* catalogueRoot, QList<QFECustomDefInfo*> infos)
{
    if (!catalogueRoot || infos.isEmpty() || catalogueRoot->GetChildCount() == 0)
        return;
    for (QFEBaseChunk* category : catalogueRoot->childNodes()) {
        for (QFEBaseChunk* node : category->childNodes()) {
            // A node that is not a media type gives a null pointer here, and getSubFileChunk then
            // finds nothing, even when the names agree.
            auto* mediaType = dynamic_cast<QMediaTypeChunk*>(node);
            // i advances only on a miss because removeAt moves the next entry into slot i: with A,
            // B and C where B matches, A is skipped, B is bound and removed, and C is checked next
            // at 1.
            for (int i = 0; i < infos.size();) {
                QFECustomDefInfo* info = infos.at(i);
                auto* encoder = info->categorie == category->Name() && info->mediaType == node->Name()
                                    ? dynamic_cast<MediaEncoderChunk*>(getSubFileChunk(info->encoder, mediaType))
                                    : nullptr;
                if (!encoder) {
                    ++i;
                    continue;
                }
                // The later of two settings for one encoder ends up bound.
                encoder->customDefInfo = info;
                infos.removeAt(i);
            }
            // The scan stops once every setting is bound; unmatched settings stay in
            // m_customDefInfos and are still saved.
            if (infos.isEmpty())
                return;
        }
    }
}

void QFECostomFormatList::readCostom(QXMLElement* element)
{
    // The presets are built before anything is cleared, so the old tree is replaced only after the
    // XML has been read.
    QList<QFECostomEncoder*> presets;
    if (element) {
        for (int i = 0; i < element->GetChildCount(); ++i) {
            QXMLElement* item = element->GetChildAt(i);
            if (item->GetName().trimmed() != QLatin1String("item"))
                continue;
            auto* preset = new QFECostomEncoder;
            preset->customInfo.categorie = textOf(item, "categorie");
            preset->customInfo.mediaType = textOf(item, "mediaType");
            preset->customInfo.encoder = textOf(item, "encoder");
            preset->setName(textOf(item, "name"));
            QReadFormatConfigFile::readDefEncoderInfo(item->GetChild(QStringLiteral("Default")), preset->customInfo);
            presets.append(preset);
        }
    }
    // Every preset from an earlier read is deleted here, those in the tree and the unbound ones
    // alike, along with the old media type copies.
    m_rootChunk->ClearChilds(true);
    qDeleteAll(m_unboundPresets);
    m_unboundPresets.clear();
    InitRootChunk(m_catalogueRoot, presets);
}

void QFECostomFormatList::InitRootChunk(QFEBaseChunk* catalogueRoot, QList<QFECostomEncoder*> presets)
{
    if (catalogueRoot) {
        for (QFEBaseChunk* category : catalogueRoot->childNodes()) {
            for (QFEBaseChunk* node : category->childNodes()) {
                auto* mediaType = dynamic_cast<QMediaTypeChunk*>(node);
                if (!mediaType)
                    continue;
                // A copy of the catalogue's media type; its presets stay the catalogue's.
                auto* copy = new QMediaTypeChunk(*mediaType);
                copy->categorie = category->Name();
                m_rootChunk->AddChild(copy, true);
                for (int i = 0; i < presets.size();) {
                    QFECostomEncoder* preset = presets.at(i);
                    // A preset matches when its platform is this system's, its category and media
                    // type names equal this node's, and the catalogue media type holds an encoder
                    // of its encoder name.
                    auto* encoder = preset->isSupportPlatform() && preset->customInfo.categorie == category->Name()
                                            && preset->customInfo.mediaType == mediaType->Name()
                                        ? dynamic_cast<MediaEncoderChunk*>(
                                            getSubFileChunk(preset->customInfo.encoder, mediaType))
                                        : nullptr;
                    if (!encoder) {
                        ++i;
                        continue;
                    }
                    // Binding clears the three names and fills them again from the encoder's place
                    // in the catalogue tree, and also takes the encoder's platform and edit model.
                    BindCostomEncoder(preset, encoder, true);
                    presets.removeAt(i);
                    // Each media type copy numbers its presets 1, 2, 3 in file order.
                    copy->AddChild(preset, true);
                }
            }
        }
    }
    for (QFECostomEncoder* preset : presets)
        MMLog("[UI] Custom preset kept aside, its encoder is not in the catalogue: %s",
              qPrintable(QStringLiteral("%1/%2/%3 (%4)")
                             .arg(preset->customInfo.categorie, preset->customInfo.mediaType,
                                  preset->customInfo.encoder, preset->Name())));
    // The presets left over failed the platform, name or encoder match; they stay unbound and
    // saveFile writes them back with the names read.
    m_unboundPresets.append(presets);
}

QFEBaseChunk* QFECostomFormatList::getSubFileChunk(const QString& encoder, QMediaTypeChunk* mediaType)
{
    // A media type for another system counts as having no encoders, so presets filed under it stay
    // unbound.
    if (!mediaType || encoder.isEmpty() || !mediaType->isSupportPlatform() || mediaType->GetChildCount() == 0)
        return nullptr;
    return mediaType->getChildByName(encoder);
}

void QFECostomFormatList::BindCostomEncoder(QFECostomEncoder* preset, MediaEncoderChunk* encoder, bool copyNames)
{
    if (!preset)
        return;
    // The names are cleared before the check, so a null encoder or copyNames false leaves the
    // preset with three empty names.
    preset->sourceEncoder = encoder;
    preset->customInfo.encoder.clear();
    preset->customInfo.mediaType.clear();
    preset->customInfo.categorie.clear();
    if (!encoder || !copyNames)
        return;
    preset->customInfo.encoder = encoder->Name();
    // Not recursive; an empty encoder platform leaves the preset's own platform unchanged.
    preset->setSupportPlatform(encoder->getSupportPlatform(), false);
    preset->editModel = encoder->editModel;
    // The names come from the encoder's parents in the catalogue tree; an encoder without a parent
    // leaves the media type and category empty.
    if (QFEBaseChunk* mediaType = encoder->parentNode()) {
        preset->customInfo.mediaType = mediaType->Name();
        if (QFEBaseChunk* category = mediaType->parentNode())
            preset->customInfo.categorie = category->Name();
    }
}

QFEBaseChunk* QFECostomFormatList::mediaTypeNode(const QFECostomEncoder* preset) const
{
    // Only the Custom tree's copies are searched; the copy must match both the media type name and
    // the category stored on it, since two categories can hold media types of the same name.
    for (QFEBaseChunk* node : m_rootChunk->childNodes()) {
        auto* mediaType = dynamic_cast<QMediaTypeChunk*>(node);
        if (mediaType && mediaType->isSupportPlatform() && mediaType->Name() == preset->customInfo.mediaType
            && mediaType->categorie == preset->customInfo.categorie)
            return mediaType;
    }
    return nullptr;
}

void QFECostomFormatList::addChunk(QFECostomEncoder* preset)
{
    if (!preset || !m_rootChunk)
        return;
    // Example: a preset still named after its encoder "H.264" becomes "H.264 Custom" (translated),
    // and then "H.264 Custom_1" if that name is taken.
    if (preset->Name() == preset->customInfo.encoder)
        preset->setName(preset->customInfo.encoder + QLatin1Char(' ')
                        + QCoreApplication::translate("QObject", "Custom"));
    QFEBaseChunk* node = mediaTypeNode(preset);
    if (!node)
        return;
    preset->setName(node->getUniqueChildName(preset->Name()));
    node->AddChild(preset, true);
}

void QFECostomFormatList::deleteChunk(QFECostomEncoder* preset)
{
    // A preset for another system is ignored; one that is not under its media type's node is not
    // deleted and stays the caller's.
    if (!preset || !m_rootChunk || !preset->isSupportPlatform())
        return;
    if (QFEBaseChunk* node = mediaTypeNode(preset))
        node->RemoveChild(preset, true);
}

void QFECostomFormatList::addCustomDefInfo(QFECustomDefInfo* info)
{
    // A null setting is ignored, so the list never holds null.
    if (info)
        m_customDefInfos.append(info);
}

bool QFECostomFormatList::saveFile(const QString& path)
{
    QXMLElement* document = QXMLElement::CreateElementByName(QStringLiteral("root"));
    if (!document)
        return false;
    QXMLElement* custom = appendElement(document, "Custom");
    saveCostom(custom, m_rootChunk);
    // Unbound presets follow the tree's, in the order they were read.
    for (QFECostomEncoder* preset : m_unboundPresets)
        saveCostomEncoder(custom, preset);
    QXMLElement* settings = appendElement(custom, "CustomDefInfos");
    for (QFECustomDefInfo* info : m_customDefInfos)
        saveCustomDefInfo(settings, info);
    // The path is kept even when writing fails, so the destructor tries the same path again.
    m_filePath = path;
    const bool written = document->ExportXmlFile(path);
    QXMLElement::ReleaseElement(document);
    if (!written)
        MMLog("[UI] Custom presets not saved: %s", qPrintable(path));
    return written;
}

void QFECostomFormatList::saveCostom(QXMLElement* element, QFEBaseChunk* root)
{
    if (!element || !root)
        return;
    // Only the two levels under the root are walked, and only QFECostomEncoder children are
    // written.
    for (QFEBaseChunk* mediaType : root->childNodes())
        for (QFEBaseChunk* node : mediaType->childNodes())
            if (auto* preset = dynamic_cast<QFECostomEncoder*>(node))
                saveCostomEncoder(element, preset);
}

void QFECostomFormatList::saveCostomEncoder(QXMLElement* element, QFECostomEncoder* preset)
{
    QXMLElement* item = appendElement(element, "item");
    addText(item, "name", preset->Name());
    addText(item, "categorie", preset->customInfo.categorie);
    addText(item, "mediaType", preset->customInfo.mediaType);
    addText(item, "encoder", preset->customInfo.encoder);
    // The preset's values are written beside its names, for
    // QReadFormatConfigFile::readDefEncoderInfo to read back on the next load.
    QSaveFormatConfigFile::getDefEncoderInfo(item, preset->customInfo);
}

void QFECostomFormatList::saveCustomDefInfo(QXMLElement* element, QFECustomDefInfo* info)
{
    QXMLElement* item = appendElement(element, "item");
    addText(item, "categorie", info->categorie);
    addText(item, "mediaType", info->mediaType);
    addText(item, "encoder", info->encoder);
    QSaveFormatConfigFile::getDefEncoderInfo(item, *info);
}
