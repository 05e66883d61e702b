#pragma once

#include "formats/records/MediaFormatDefines.h"

#include <QList>
#include <QString>

class QXMLElement;

namespace MEDIA_FORMAT {
class QMediaFormatsParam;
}

// The named value lists the catalogue's presets choose from, and the two codec lists.
// The lists own their entries; presets and other entries only point at them, so the
// lists outlive everything built from them.
class QMediaFormatList
{
public:
    using ParamList = QList<MEDIA_FORMAT::QMediaFormatsParam*>;

    QMediaFormatList() = default;
    ~QMediaFormatList();
    QMediaFormatList(const QMediaFormatList&) = delete;
    QMediaFormatList& operator=(const QMediaFormatList&) = delete;

    // Replaces the six value lists with those of a catalogue document and builds each
    // codec list that is still empty.
    void loadDatas(QXMLElement* root);
    void loadDatas(const QString& path);

    void readVideoBitRateList(QXMLElement* root);
    void readAudioBitRateList(QXMLElement* root);
    void readResolutionList(QXMLElement* root);
    void readSampleList(QXMLElement* root);
    void readFrameRateList(QXMLElement* root);
    void readChannelList(QXMLElement* root);

    // Appends the six sections, each also when its list is empty.
    void saveDatas(QXMLElement* parent);
    void saveVideoBitRateList(QXMLElement* parent);
    void saveAudioBitRateList(QXMLElement* parent);
    void saveResolutionList(QXMLElement* parent);
    void saveSampleList(QXMLElement* parent);
    void saveFrameRateList(QXMLElement* parent);
    void saveChannelList(QXMLElement* parent);

    // The first entry of that name; null for an empty name or an unknown selector.
    MEDIA_FORMAT::QMediaFormatsParam* getFormatParam(const QString& name, MEDIA_FORMAT::FormatList list) const;
    ParamList* getFormatList(MEDIA_FORMAT::FormatList list);
    QString getUniqueName(const QString& base, MEDIA_FORMAT::FormatList list) const;

    void clearList(MEDIA_FORMAT::FormatList list);
    // Empties the six value lists; the codec lists stay.
    void clearAllList();
    static void releaseList(ParamList* list);

    // One codec entry per row of the encoder table: key as name, display name as title.
    void readCodecList(bool video);
    void readPreDefine();

private:
    const ParamList* listOf(MEDIA_FORMAT::FormatList list) const;
    void readBitRates(QXMLElement* root, const QString& section, const QString& entry, ParamList& into,
                      bool withQualities);
    void saveBitRates(QXMLElement* parent, const QString& section, const QString& entry, const ParamList& from,
                      bool withQualities);

    ParamList m_videoBitRates;
    ParamList m_audioBitRates;
    ParamList m_resolutions;
    ParamList m_sampleRates;
    ParamList m_frameRates;
    ParamList m_channels;
    ParamList m_videoCodecs;
    ParamList m_audioCodecs;
};
