/*
 * Keeps the format catalogue tree read from an XML file, the custom and recent preset lists built
 * on its root, and the current preset. The constructor loads the catalogue first because both
 * lists take its root, and the recent list also takes the custom root. The stored current preset
 * is read last, so binding can search both. A preset names a category, media type and encoder, and
 * bindPreset ties it to a source chunk. Every change of the current preset goes out through
 * setFormatInfo. The filter and show methods only toggle node visibility in the tree.
 */
#include "formats/manager/QRNFormatManager.h"

#include "formats/catalogue/FormatChunkToFormatInfo.h"
#include "formats/catalogue/QMediaFormatList.h"
#include "formats/catalogue/QReadFormatConfigFile.h"
#include "formats/catalogue/QSaveFormatConfigFile.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "formats/user/QRecentFormatList.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"
#include "media/analysis/QXBBaseFormatSetting.h"

#include <QDir>

using namespace MEDIA_FORMAT;

namespace {

QString presetText(const QFEFormatChunk* preset)
{
    // Gives "category/mediaType/encoder", used in log lines.
    return QStringLiteral("%1/%2/%3").arg(preset->categorie, preset->mediaType, preset->encoder);
}

bool hiddenByFilter(const MediaEncoderChunk* encoder, int filter)
{
    // True when the filter has the bit that hides this encoder's edit model.
    return ((filter & QRNFormatManager::HideAudioAndVideo) && encoder->editModel == AudioAndVideoModel)
           || ((filter & QRNFormatManager::HideAudioOnly) && encoder->editModel == AudioOnlyModel)
           || ((filter & QRNFormatManager::HideVideoOnly) && encoder->editModel == VideoOnlyModel);
}

// Shows or hides the first supported child that passes the test.
template <typename Node, typename Test>
void showFirst(QFEBaseChunk* parent, bool show, Test test)
{
    for (QFEBaseChunk* child : parent->childNodes()) {
        auto* node = dynamic_cast<Node*>(child);
        // Chunks not supported on this platform are skipped. Only the first match changes; later
        // matches keep their visibility.
        if (node && node->isSupportPlatform() && test(node)) {
            node->setShow(show);
            return;
        }
    }
}

} // namespace

QRNFormatManager::QRNFormatManager(QObject* parent, FormatFilters filter, const QString& catalogueFile,
                                   const QString& customFile, const QString& recentFile, const QString& currentFile)
    : QXBBaseFromatManager(parent), m_formatList(new QMediaFormatList), m_filter(int(filter))
{
    InitSubject();
    loadData(catalogueFile);
    // This creates the app-data "format" folder, one level only, before the user files are read.
    const QString folder = QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/format");
    if (!QDir(folder).exists())
        QDir().mkdir(folder);
    m_costomList = new QFECostomFormatList(m_rootNode);
    m_costomList->readFile(customFile);
    m_recentList = new QRecentFormatList(m_rootNode, m_costomList->rootChunk());
    m_recentList->readFile(recentFile);
    // Saving is turned off for both lists so that their destruction leaves the user's files as
    // they are.
    if (!isCatalogueLoaded()) {
        // Nothing could be bound: rewriting the user's files would lose their presets.
        MMLog("[UI] Format catalogue not read, the preset files stay as they are: %s", qPrintable(m_catalogueFile));
        m_costomList->setSaveOnDestroy(false);
        m_recentList->setSaveOnDestroy(false);
    }
    readCurFormat(currentFile);
}

QRNFormatManager::~QRNFormatManager()
{
    // The empty path saves to m_currentFile, and only after a successful catalogue read.
    if (isCatalogueLoaded())
        saveCurFormat(QString());
    // The lists go before the root they were built on.
    delete m_recentList;
    delete m_costomList;
    delete m_rootNode;
    delete m_formatList;
    delete m_currentFormat;
}

void QRNFormatManager::loadData(QString path)
{
    QRNProjectPath::formatPath(path);
    // The path is remembered even when the read fails, so saveDate's default and the log line
    // still name it.
    m_catalogueFile = path;
    readDataNode(path);
}

void QRNFormatManager::readDataNode(const QString& path)
{
    QXMLElement* document = QXMLElement::CreateElementByFile(path);
    // An unreadable file leaves the tree as it was.
    if (!document)
        return;
    m_formatList->loadDatas(document);
    // The existing root is cleared and reused, so the lists keep a valid root pointer.
    if (m_rootNode)
        m_rootNode->ClearChilds(true);
    else
        m_rootNode = new QFEBaseChunk(false);
    QReadFormatConfigFile reader(m_formatList);
    // The filter is applied while the tree is read.
    reader.readConfigFile(document, m_rootNode, unsigned(m_filter));
    QXMLElement::ReleaseElement(document);
}

void QRNFormatManager::readCurFormat(QString path)
{
    QRNProjectPath::formatPath(path);
    m_currentFile = path;
    QXMLElement* document = QXMLElement::CreateElementByFile(path);
    if (!document) {
        // A missing or unreadable file is set aside and the current preset stays unchanged.
        DamagedFile::keepAside(path);
        return;
    }
    QFEFormatChunk* stored = QReadFormatConfigFile::readCurrentFormatInfo(document);
    QXMLElement::ReleaseElement(document);
    if (!stored)
        return;
    if (!bindPreset(stored)) {
        // Recording in an unbound preset would fail at every start; the default applies.
        MMLog("[UI] Stored format preset no longer exists: %s", qPrintable(presetText(stored)));
        delete stored;
        return;
    }
    delete m_currentFormat;
    m_currentFormat = stored;
    broadcastCurrent();
}

bool QRNFormatManager::saveCurFormat(QString path)
{
    // The destructor passes an empty path to get m_currentFile.
    if (path.isEmpty())
        path = m_currentFile;
    QXMLElement* document = QXMLElement::CreateElementByName(QStringLiteral("root"));
    if (!document)
        return false;
    QSaveFormatConfigFile::saveCurrentFormatInfo(document, m_currentFormat);
    // A failed write returns false and is logged.
    const bool written = document->ExportXmlFile(path);
    QXMLElement::ReleaseElement(document);
    if (!written)
        MMLog("[UI] Current format preset not saved: %s", qPrintable(path));
    return written;
}

bool QRNFormatManager::saveDate(QString path)
{
    if (path.isEmpty())
        path = m_catalogueFile;
    QXMLElement* document = QXMLElement::CreateElementByName(QStringLiteral("root"));
    if (!document)
        return false;
    QSaveFormatConfigFile writer;
    // The tree and the format list go into one document, by default the catalogue file itself.
    writer.saveConfigFile(document, m_rootNode);
    m_formatList->saveDatas(document);
    const bool written = document->ExportXmlFile(path);
    QXMLElement::ReleaseElement(document);
    if (!written)
        MMLog("[UI] Format catalogue not saved: %s", qPrintable(path));
    return written;
}

QFECostomFormatList* QRNFormatManager::CostomList()
{
    // Created on demand over m_rootNode. RecentList builds this one first because it needs the
    // custom root.
    if (!m_costomList)
        m_costomList = new QFECostomFormatList(m_rootNode);
    return m_costomList;
}

QRecentFormatList* QRNFormatManager::RecentList()
{
    if (!m_recentList)
        m_recentList = new QRecentFormatList(m_rootNode, CostomList()->rootChunk());
    return m_recentList;
}

bool QRNFormatManager::bindPreset(QFEFormatChunk* preset)
{
    // Binding searches the catalogue tree and the custom presets.
    return QRecentFormatList::bindSourceChunk(preset, m_rootNode, CostomList()->rootChunk());
}

void QRNFormatManager::broadcastCurrent()
{
    setFormatInfo(FormatChunkToFormatInfo(m_currentFormat));
}

void QRNFormatManager::setInitCurrentFormat(const QString& categorie, const QString& mediaType,
                                            const QString& encoder)
{
    // An existing current preset, such as one read at construction, wins over the default. An
    // unbound default is still installed and broadcast, with a log line.
    if (m_currentFormat)
        return;
    m_currentFormat = new QFEFormatChunk;
    m_currentFormat->categorie = categorie;
    m_currentFormat->mediaType = mediaType;
    m_currentFormat->encoder = encoder;
    if (!bindPreset(m_currentFormat))
        MMLog("[UI] Default format preset not in the catalogue: %s", qPrintable(presetText(m_currentFormat)));
    broadcastCurrent();
}

bool QRNFormatManager::setCurrentFormat(const QString& categorie, const QString& mediaType, const QString& encoder)
{
    auto* preset = new QFEFormatChunk;
    preset->categorie = categorie;
    preset->mediaType = mediaType;
    preset->encoder = encoder;
    // A preset that cannot be bound leaves the current one in place and returns false.
    if (!bindPreset(preset)) {
        delete preset;
        return false;
    }
    delete m_currentFormat;
    m_currentFormat = preset;
    broadcastCurrent();
    return true;
}

void QRNFormatManager::setCurrentFormat(const QFEFormatChunk& preset)
{
    // With no current preset this does nothing. The copy skips binding and takes the given source
    // chunk as it is.
    if (!m_currentFormat)
        return;
    static_cast<QFEBaseChunk&>(*m_currentFormat) = preset;
    m_currentFormat->categorie = preset.categorie;
    m_currentFormat->mediaType = preset.mediaType;
    m_currentFormat->encoder = preset.encoder;
    m_currentFormat->sourceChunk = preset.sourceChunk;
    broadcastCurrent();
}

void QRNFormatManager::releaseCurFormat()
{
    delete m_currentFormat;
    // Afterwards setInitCurrentFormat can install a default again.
    m_currentFormat = nullptr;
}

bool QRNFormatManager::getFormatInfo(QXBFormatInfo& info, const QString& categorie, const QString& mediaType,
                                     const QString& encoder)
{
    CostomList();
    if (!m_rootNode)
        return false;
    // A local preset is bound so the lookup doesn't touch the current one.
    QFEFormatChunk preset;
    preset.categorie = categorie;
    preset.mediaType = mediaType;
    preset.encoder = encoder;
    if (!bindPreset(&preset))
        return false;
    info = FormatChunkToFormatInfo(&preset);
    return true;
}

bool QRNFormatManager::getMediaChunk(MediaEncoderChunk& encoder, const QString& categorie, const QString& mediaType,
                                     const QString& encoderName)
{
    CostomList();
    // A category literally named "Custom" always gives false, and only an encoder chunk from the
    // catalogue is copied out.
    if (!m_rootNode || categorie == QLatin1String("Custom"))
        return false;
    QFEFormatChunk preset;
    preset.categorie = categorie;
    preset.mediaType = mediaType;
    preset.encoder = encoderName;
    if (!bindPreset(&preset))
        return false;
    auto* found = dynamic_cast<MediaEncoderChunk*>(preset.sourceChunk);
    if (!found)
        return false;
    encoder = *found;
    return true;
}

bool QRNFormatManager::FileTypeChunkFilter(QMediaTypeChunk* mediaType, FormatFilters filter)
{
    // A null or childless media type counts as having nothing to show.
    if (!mediaType || mediaType->GetChildCount() == 0)
        return true;
    int count = 0;
    for (QFEBaseChunk* node : mediaType->childNodes()) {
        auto* encoder = dynamic_cast<MediaEncoderChunk*>(node);
        // Lossless encoders are counted as hidden without being hidden. Filtered encoders are
        // hidden as they are counted. Three children, one lossless and two audio-only under
        // HideAudioOnly, give 3 of 3 and return true.
        if (!encoder || encoder->lossless) {
            ++count;
        } else if (hiddenByFilter(encoder, int(filter))) {
            encoder->setShow(false);
            ++count;
        }
    }
    return count == mediaType->GetChildCount();
}

void QRNFormatManager::setFormatFilter(FormatFilters filter)
{
    if (int(filter) == m_filter || !m_rootNode)
        return;
    m_filter = int(filter);
    // Switching to NoFilter only stores the value; no visibility changes.
    if (m_filter == NoFilter)
        return;
    for (QFEBaseChunk* category : m_rootNode->childNodes()) {
        if (!category->isSupportPlatform())
            continue;
        int count = 0;
        for (QFEBaseChunk* node : category->childNodes()) {
            auto* mediaType = dynamic_cast<QMediaTypeChunk*>(node);
            // Source-file types are shown but still counted. A category is shown only if some
            // child is neither a source-file type nor fully filtered: a source-file type plus one
            // fully filtered type gives 2 of 2 and hides the category.
            if (mediaType && mediaType->sourceFile) {
                mediaType->setShow(true);
                ++count;
            } else if (FileTypeChunkFilter(mediaType, filter)) {
                node->setShow(false);
                ++count;
            }
        }
        category->setShow(count != category->GetChildCount());
    }
}

void QRNFormatManager::setUseSourceFile(bool show)
{
    if (!m_rootNode)
        return;
    for (QFEBaseChunk* category : m_rootNode->childNodes())
        showFirst<QMediaTypeChunk>(category, show, [](const QMediaTypeChunk* type) { return type->sourceFile; });
}

void QRNFormatManager::setUseLossless(bool show)
{
    if (!m_rootNode)
        return;
    for (QFEBaseChunk* category : m_rootNode->childNodes())
        for (QFEBaseChunk* mediaType : category->childNodes())
            showFirst<MediaEncoderChunk>(mediaType, show, [](const MediaEncoderChunk* e) { return e->lossless; });
}

void QRNFormatManager::setUseSameAsSource(bool show)
{
    if (!m_rootNode)
        return;
    for (QFEBaseChunk* category : m_rootNode->childNodes())
        for (QFEBaseChunk* mediaType : category->childNodes())
            showFirst<MediaEncoderChunk>(mediaType, show, [](const MediaEncoderChunk* e) { return e->sourceFile; });
}

void QRNFormatManager::clearMediaDatas()
{
    if (m_rootNode)
        m_rootNode->ClearChilds(true);
}

QXBBaseFormatSetting* QRNFormatManager::createFormatSetting()
{
    // Returns a new object on each call; the manager keeps no pointer to it.
    return new QXBBaseFormatSetting;
}

void QRNFormatManager::InitFormatSetting() {}
