/*
 * Keeps the recently used presets as QFEFormatChunk children of a root chunk it owns, and stores
 * them as XML: a "root" element holding "recent", whose "item" elements carry srotId, categorie,
 * mediaType and encoder. Reading resolves each item's three names to a preset under the catalogue
 * or custom tree through bindSourceChunk, and deletes items that no longer resolve. addFormat
 * merges an entry equal by its joined names into the existing one and gives that one a fresh sort
 * id. The path of the last read or save is where the destructor writes, unless
 * setSaveOnDestroy(false) was called.
 */
#include "formats/user/QRecentFormatList.h"

#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "foundation/log/MMLog.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"

using namespace MEDIA_FORMAT;

namespace {

// The three names joined with no separator; getExistChild compares entries by this.
QString keyOf(const QFEFormatChunk* entry)
{
    return entry->categorie + entry->mediaType + entry->encoder;
}

} // namespace

// Only the root chunk is created and deleted here; the two trees are only looked up by
// bindSourceChunk and never freed by this class.
QRecentFormatList::QRecentFormatList(QFEBaseChunk* catalogueRoot, QFEBaseChunk* customRoot)
    : m_rootChunk(new QFEBaseChunk(false)), m_catalogueRoot(catalogueRoot), m_customRoot(customRoot)
{
    m_rootChunk->setName(QStringLiteral("Recent"));
}

QRecentFormatList::~QRecentFormatList()
{
    // A list that never had a file has nowhere to write.
    if (m_saveOnDestroy && !m_filePath.isEmpty())
        saveFile(m_filePath);
    delete m_rootChunk;
}

bool QRecentFormatList::bindSourceChunk(QFEFormatChunk* entry, QFEBaseChunk* catalogueRoot, QFEBaseChunk* customRoot)
{
    if (!entry || !catalogueRoot || !customRoot || entry->categorie.isEmpty() || entry->mediaType.isEmpty()
        || entry->encoder.isEmpty())
        return false;
    // When the category equals the custom root's name, the lookup goes customRoot, mediaType,
    // encoder; otherwise it goes catalogueRoot, categorie, mediaType, encoder. Any missing level
    // makes the next one null and the call return false.
    QFEBaseChunk* category =
        entry->categorie == customRoot->Name() ? customRoot : catalogueRoot->getChildByName(entry->categorie);
    QFEBaseChunk* mediaType = category ? category->getChildByName(entry->mediaType) : nullptr;
    QFEBaseChunk* bound = mediaType ? mediaType->getChildByName(entry->encoder) : nullptr;
    if (!bound)
        return false;
    entry->sourceChunk = bound;
    // A media type level that is not a QMediaTypeChunk gives the entry an empty icon.
    auto* type = dynamic_cast<QMediaTypeChunk*>(mediaType);
    entry->setIcon(type ? type->subIcon : QString());
    entry->setName(bound->Name());
    return true;
}

bool QRecentFormatList::readFile(const QString& path)
{
    // Kept before reading, so a failed read still leaves the destructor a path to write.
    m_filePath = path;
    QXMLElement* document = QXMLElement::CreateElementByFile(path);
    if (!document) {
        DamagedFile::keepAside(path);
        return false;
    }
    // A document without a "recent" child loads nothing, as readRecentFormat returns on null.
    readRecentFormat(document->GetChild(QStringLiteral("recent")));
    QXMLElement::ReleaseElement(document);
    return true;
}

void QRecentFormatList::readRecentFormat(QXMLElement* element)
{
    if (!element)
        return;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const QXMLElement* item = element->GetChildAt(i);
        if (item->GetName() != QLatin1String("item"))
            continue;
        auto* entry = new QFEFormatChunk;
        entry->categorie = item->GetChildValue(QStringLiteral("categorie")).toQString();
        entry->mediaType = item->GetChildValue(QStringLiteral("mediaType")).toQString();
        entry->encoder = item->GetChildValue(QStringLiteral("encoder")).toQString();
        // The tag is spelled as saveRecentFormat writes it, so a saved sort id reads back.
        entry->setSortId(item->GetChildValue(QStringLiteral("srotId")).toInt());
        if (bindSourceChunk(entry, m_catalogueRoot, m_customRoot))
            m_rootChunk->AddChild(entry, false);
        else
            delete entry;
    }
}

QFEFormatChunk* QRecentFormatList::getExistChild(const QFEFormatChunk* entry) const
{
    if (!entry)
        return nullptr;
    const QString key = keyOf(entry);
    for (QFEBaseChunk* child : m_rootChunk->childNodes()) {
        auto* existing = dynamic_cast<QFEFormatChunk*>(child);
        if (existing && keyOf(existing) == key)
            return existing;
    }
    return nullptr;
}

bool QRecentFormatList::addFormat(QFEFormatChunk* entry)
{
    if (!entry)
        return false;
    // The existing entry takes the given binding when there is one, and a fresh sort id from the
    // root chunk; the given entry is then freed.
    if (QFEFormatChunk* existing = getExistChild(entry)) {
        if (entry->sourceChunk)
            existing->sourceChunk = entry->sourceChunk;
        existing->setSortId(m_rootChunk->createChildSortId());
        delete entry;
        return false;
    }
    m_rootChunk->AddChild(entry, true);
    return true;
}

void QRecentFormatList::deleteFormat(QFEBaseChunk* entry)
{
    if (entry)
        m_rootChunk->RemoveChild(entry, true);
}

void QRecentFormatList::deleteCostomFormat(QFEBaseChunk* preset)
{
    if (!preset)
        return;
    // Walks from the end so that removing index i does not shift the indices still to be visited.
    for (int i = m_rootChunk->GetChildCount() - 1; i >= 0; --i) {
        auto* entry = dynamic_cast<QFEFormatChunk*>(m_rootChunk->GetChildByIndex(i));
        if (entry && entry->sourceChunk == preset)
            m_rootChunk->RemoveChildAt(i);
    }
}

bool QRecentFormatList::saveFile(const QString& path)
{
    QXMLElement* document = QXMLElement::CreateElementByName(QStringLiteral("root"));
    if (!document)
        return false;
    saveRecentFormat(document->AddChild(QStringLiteral("recent"), QNodeValue(QNodeValue::NoneType)));
    // Stored even when the export fails, so the destructor tries this path again.
    m_filePath = path;
    const bool written = document->ExportXmlFile(path);
    QXMLElement::ReleaseElement(document);
    if (!written)
        MMLog("[UI] Recent presets not saved: %s", qPrintable(path));
    return written;
}

void QRecentFormatList::saveRecentFormat(QXMLElement* element)
{
    // Children that are not QFEFormatChunk are skipped, as in getExistChild.
    for (QFEBaseChunk* child : m_rootChunk->childNodes()) {
        auto* entry = dynamic_cast<QFEFormatChunk*>(child);
        if (!entry)
            continue;
        QXMLElement* item = element->AddChild(QStringLiteral("item"), QNodeValue(QNodeValue::NoneType));
        item->AddChild(QStringLiteral("srotId"), QNodeValue(entry->sortId()));
        item->AddChild(QStringLiteral("categorie"), QNodeValue(entry->categorie));
        item->AddChild(QStringLiteral("mediaType"), QNodeValue(entry->mediaType));
        item->AddChild(QStringLiteral("encoder"), QNodeValue(entry->encoder));
    }
}
