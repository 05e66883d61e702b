/*
 * Holds the catalogue's named value lists (video and audio bit rates, resolutions, sample rates,
 * frame rates, channel layouts) plus the video and audio codec lists, and moves them to and from
 * an XML tree. Loading clears the six value lists. It reads bit rates before the resolution and
 * channel lists that link to them by name. It then fills each codec list from the encoder table
 * only if that list is empty. Saving writes the six sections in the same order and stores each
 * link as its target's name. Every lookup goes through listOf, which maps a FormatList selector to
 * one member list.
 */
#include "formats/catalogue/QMediaFormatList.h"

#include "formats/records/ChannelsParam.h"
#include "formats/records/CodecParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/QResolutionsParam.h"
#include "foundation/xml/QXMLElement.h"
#include "media/analysis/QFormatAnalysisManager.h"

using namespace MEDIA_FORMAT;

namespace {

QString textOf(const QXMLElement* element, const char* attribute)
{
    return element->GetChildValue(QLatin1String(attribute)).toQString();
}

int intOf(const QXMLElement* element, const char* attribute)
{
    return element->GetChildValue(QLatin1String(attribute)).toInt();
}

// Adds an empty container element, used for every section, entry and item this file writes.
QXMLElement* appendElement(QXMLElement* parent, const char* name)
{
    return parent->AddChild(QLatin1String(name), QNodeValue(QNodeValue::NoneType));
}

// The children of `section` named `entry` whose "name" is not empty.
QList<QXMLElement*> namedEntries(QXMLElement* root, const QString& section, const QString& entry)
{
    QList<QXMLElement*> found;
    // A null root or a missing section gives an empty result rather than an error.
    const QXMLElement* list = root ? root->GetChild(section) : nullptr;
    if (!list)
        return found;
    // Entries with an empty or missing name are skipped, so no list ever holds an unnamed entry
    // from a document.
    for (QXMLElement* element : list->GetChildren(entry))
        if (!textOf(element, "name").isEmpty())
            found.append(element);
    return found;
}

} // namespace

QMediaFormatList::~QMediaFormatList()
{
    // Deletes the entries of all eight lists, the codec lists included, which clearAllList leaves
    // alone.
    for (ParamList* list : {&m_videoBitRates, &m_audioBitRates, &m_resolutions, &m_sampleRates, &m_frameRates,
                            &m_channels, &m_videoCodecs, &m_audioCodecs}) {
        qDeleteAll(*list);
        list->clear();
    }
}

void QMediaFormatList::loadDatas(QXMLElement* root)
{
    // Clearing first makes a reload replace the old entries instead of appending; it deletes them,
    // so nothing may keep using pointers taken from the previous load.
    clearAllList();
    // Bit rates first: resolutions and channel layouts link to them by name.
    readVideoBitRateList(root);
    readAudioBitRateList(root);
    readResolutionList(root);
    readSampleList(root);
    readFrameRateList(root);
    readChannelList(root);
    // Codec lists survive reloads, including codecs added while presets were read; the table is
    // consulted only when a list is empty.
    if (m_videoCodecs.isEmpty())
        readCodecList(true);
    if (m_audioCodecs.isEmpty())
        readCodecList(false);
}

void QMediaFormatList::loadDatas(const QString& path)
{
    QXMLElement* root = QXMLElement::CreateElementByFile(path);
    // An unreadable file leaves the six value lists empty and the codec lists untouched.
    if (!root) {
        clearAllList();
        return;
    }
    loadDatas(root);
    // The entries keep no pointers into the tree, so it is released as soon as it has been read.
    QXMLElement::ReleaseElement(root);
}

// Shared by the video bit rate, audio bit rate and sample rate lists. Each entry's "item" children
// become its values in document order. withQualities also reads lowData, highData and midData,
// which the sample rate entries do not carry.
void QMediaFormatList::readBitRates(QXMLElement* root, const QString& section, const QString& entry,
                                    ParamList& into, bool withQualities)
{
    for (QXMLElement* element : namedEntries(root, section, entry)) {
        auto* param = new QMediaFormatsParam;
        param->setName(textOf(element, "name"));
        if (withQualities) {
            param->lowData = intOf(element, "lowData");
            param->highData = intOf(element, "highData");
            param->midData = intOf(element, "midData");
        }
        for (QXMLElement* item : element->GetChildren(QStringLiteral("item")))
            param->values.append(intOf(item, "value"));
        into.append(param);
    }
}

void QMediaFormatList::readVideoBitRateList(QXMLElement* root)
{
    readBitRates(root, QStringLiteral("VideoBitRateList"), QStringLiteral("BitRate"), m_videoBitRates, true);
}

void QMediaFormatList::readAudioBitRateList(QXMLElement* root)
{
    readBitRates(root, QStringLiteral("AudioBitRateList"), QStringLiteral("BitRate"), m_audioBitRates, true);
}

void QMediaFormatList::readSampleList(QXMLElement* root)
{
    readBitRates(root, QStringLiteral("SampleRateList"), QStringLiteral("SampleRate"), m_sampleRates, false);
}

void QMediaFormatList::readResolutionList(QXMLElement* root)
{
    for (QXMLElement* element : namedEntries(root, QStringLiteral("ResolutionList"), QStringLiteral("Resolution"))) {
        auto* param = new QResolutionsParam;
        param->setName(textOf(element, "name"));
        param->width = intOf(element, "width");
        param->height = intOf(element, "height");
        // The link is resolved by name against the video bit rates read just before; an empty or
        // unknown name leaves it null.
        param->bitRate = getFormatParam(textOf(element, "bitRate"), VideoBitRateList);
        m_resolutions.append(param);
    }
}

void QMediaFormatList::readFrameRateList(QXMLElement* root)
{
    for (QXMLElement* element : namedEntries(root, QStringLiteral("FrameRateList"), QStringLiteral("FrameRate"))) {
        auto* param = new FrameRateParam;
        param->setName(textOf(element, "name"));
        for (QXMLElement* item : element->GetChildren(QStringLiteral("item"))) {
            FrameRate rate;
            // The float value is kept beside the integer fps and scale pair, e.g. 29.97 with 30000
            // and 1001.
            rate.value = item->GetChildValue(QStringLiteral("value")).toFloat();
            rate.fps = intOf(item, "fps");
            rate.scale = intOf(item, "scale");
            param->frameRates.append(rate);
        }
        m_frameRates.append(param);
    }
}

void QMediaFormatList::readChannelList(QXMLElement* root)
{
    for (QXMLElement* element : namedEntries(root, QStringLiteral("ChannelsList"), QStringLiteral("Channels"))) {
        auto* param = new ChannelsParam;
        param->setName(textOf(element, "name"));
        param->channels = intOf(element, "value");
        // Resolved against the audio bit rates already read; an unknown name leaves the link null.
        param->bitRate = getFormatParam(textOf(element, "bitRate"), AudioBitRateList);
        m_channels.append(param);
    }
}

// Writes the same six sections loadDatas reads, in the same order; the codec lists are not
// written.
void QMediaFormatList::saveDatas(QXMLElement* parent)
{
    saveVideoBitRateList(parent);
    saveAudioBitRateList(parent);
    saveResolutionList(parent);
    saveSampleList(parent);
    saveFrameRateList(parent);
    saveChannelList(parent);
}

void QMediaFormatList::saveBitRates(QXMLElement* parent, const QString& section, const QString& entry,
                                    const ParamList& from, bool withQualities)
{
    if (!parent)
        return;
    QXMLElement* list = parent->AddChild(section, QNodeValue(QNodeValue::NoneType));
    for (QMediaFormatsParam* param : from) {
        QXMLElement* element = list->AddChild(entry, QNodeValue(QNodeValue::NoneType));
        element->AddChild(QStringLiteral("name"), QNodeValue(param->Name()));
        if (withQualities) {
            element->AddChild(QStringLiteral("lowData"), QNodeValue(param->lowData));
            element->AddChild(QStringLiteral("highData"), QNodeValue(param->highData));
            element->AddChild(QStringLiteral("midData"), QNodeValue(param->midData));
        }
        // Each value gets its own "item" element, the layout readBitRates reads back.
        for (int value : param->values)
            appendElement(element, "item")->AddChild(QStringLiteral("value"), QNodeValue(value));
    }
}

void QMediaFormatList::saveVideoBitRateList(QXMLElement* parent)
{
    saveBitRates(parent, QStringLiteral("VideoBitRateList"), QStringLiteral("BitRate"), m_videoBitRates, true);
}

void QMediaFormatList::saveAudioBitRateList(QXMLElement* parent)
{
    saveBitRates(parent, QStringLiteral("AudioBitRateList"), QStringLiteral("BitRate"), m_audioBitRates, true);
}

void QMediaFormatList::saveSampleList(QXMLElement* parent)
{
    saveBitRates(parent, QStringLiteral("SampleRateList"), QStringLiteral("SampleRate"), m_sampleRates, false);
}

void QMediaFormatList::saveResolutionList(QXMLElement* parent)
{
    if (!parent)
        return;
    QXMLElement* list = appendElement(parent, "ResolutionList");
    for (QMediaFormatsParam* entry : m_resolutions) {
        // The static cast relies on the resolution list holding only QResolutionsParam entries, as
        // readResolutionList builds it.
        auto* param = static_cast<QResolutionsParam*>(entry);
        QXMLElement* element = appendElement(list, "Resolution");
        element->AddChild(QStringLiteral("name"), QNodeValue(param->Name()));
        element->AddChild(QStringLiteral("width"), QNodeValue(static_cast<unsigned int>(param->width)));
        element->AddChild(QStringLiteral("height"), QNodeValue(static_cast<unsigned int>(param->height)));
        // A null link writes no bitRate child, which reads back as an empty name and so again as a
        // null link.
        if (param->bitRate)
            element->AddChild(QStringLiteral("bitRate"), QNodeValue(param->bitRate->Name()));
    }
}

void QMediaFormatList::saveFrameRateList(QXMLElement* parent)
{
    if (!parent)
        return;
    QXMLElement* list = appendElement(parent, "FrameRateList");
    for (QMediaFormatsParam* entry : m_frameRates) {
        auto* param = static_cast<FrameRateParam*>(entry);
        QXMLElement* element = appendElement(list, "FrameRate");
        element->AddChild(QStringLiteral("name"), QNodeValue(param->Name()));
        for (const FrameRate& rate : param->frameRates) {
            QXMLElement* item = appendElement(element, "item");
            item->AddChild(QStringLiteral("value"), QNodeValue(double(rate.value)));
            item->AddChild(QStringLiteral("fps"), QNodeValue(rate.fps));
            item->AddChild(QStringLiteral("scale"), QNodeValue(rate.scale));
        }
    }
}

void QMediaFormatList::saveChannelList(QXMLElement* parent)
{
    if (!parent)
        return;
    QXMLElement* list = appendElement(parent, "ChannelsList");
    for (QMediaFormatsParam* entry : m_channels) {
        auto* param = static_cast<ChannelsParam*>(entry);
        QXMLElement* element = appendElement(list, "Channels");
        element->AddChild(QStringLiteral("name"), QNodeValue(param->Name()));
        element->AddChild(QStringLiteral("value"), QNodeValue(param->channels));
        if (param->bitRate)
            element->AddChild(QStringLiteral("bitRate"), QNodeValue(param->bitRate->Name()));
    }
}

// Maps a selector to its member list; a value outside the enum falls through to null.
const QMediaFormatList::ParamList* QMediaFormatList::listOf(FormatList list) const
{
    switch (list) {
    case VideoBitRateList: return &m_videoBitRates;
    case AudioBitRateList: return &m_audioBitRates;
    case ResolutionList: return &m_resolutions;
    case SampleRateList: return &m_sampleRates;
    case FrameRateList: return &m_frameRates;
    case VideoCodecList: return &m_videoCodecs;
    case AudioCodecList: return &m_audioCodecs;
    case ChannelsList: return &m_channels;
    }
    return nullptr;
}

QMediaFormatsParam* QMediaFormatList::getFormatParam(const QString& name, FormatList list) const
{
    const ParamList* entries = listOf(list);
    if (name.isEmpty() || !entries)
        return nullptr;
    // Linear search by exact name; with duplicate names the earliest entry wins.
    for (QMediaFormatsParam* param : *entries)
        if (param->Name() == name)
            return param;
    return nullptr;
}

QMediaFormatList::ParamList* QMediaFormatList::getFormatList(FormatList list)
{
    // Reuses listOf; dropping const is possible because the member lists themselves are not const.
    return const_cast<ParamList*>(listOf(list));
}

QString QMediaFormatList::getUniqueName(const QString& base, FormatList list) const
{
    QString candidate = base.isEmpty() ? QStringLiteral("Custom Item") : base;
    // Example: base "HD" with "HD" and "HD_1" taken tries "HD_1", then returns "HD_2".
    for (int n = 1; getFormatParam(candidate, list); ++n)
        candidate = QStringLiteral("%1_%2").arg(base).arg(n);
    return candidate;
}

void QMediaFormatList::clearList(FormatList list)
{
    if (ParamList* entries = getFormatList(list)) {
        // The list is emptied after deleting, so it holds no pointer to a freed entry.
        qDeleteAll(*entries);
        entries->clear();
    }
}

void QMediaFormatList::clearAllList()
{
    for (FormatList list :
         {VideoBitRateList, AudioBitRateList, ResolutionList, SampleRateList, FrameRateList, ChannelsList})
        clearList(list);
}

void QMediaFormatList::releaseList(ParamList* list)
{
    // For a list allocated on the heap elsewhere: deletes each entry and then the list itself;
    // null is ignored.
    if (!list)
        return;
    qDeleteAll(*list);
    delete list;
}

void QMediaFormatList::readCodecList(bool video)
{
    // A local manager is built only to read its encoder table; each row's key and display name are
    // converted from UTF-8.
    QFormatAnalysisManager vocabulary;
    const RNEncoder* table = nullptr;
    const int rows = vocabulary.getEncoderArray(&table, video);
    // A failed or empty table leaves the list empty, so the next loadDatas or readPreDefine tries
    // again.
    if (rows <= 0 || !table)
        return;
    ParamList& into = video ? m_videoCodecs : m_audioCodecs;
    for (int i = 0; i < rows; ++i)
        into.append(new CodecParam(QString::fromUtf8(table[i].key), QString::fromUtf8(table[i].displayName)));
}

void QMediaFormatList::readPreDefine()
{
    // Builds only the codec lists that are missing, so repeated calls add no duplicate entries.
    if (m_videoCodecs.isEmpty())
        readCodecList(true);
    if (m_audioCodecs.isEmpty())
        readCodecList(false);
}
