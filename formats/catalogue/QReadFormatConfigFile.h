#pragma once

#include "formats/records/MediaDefInfo.h"

#include <QHash>
#include <QPair>
#include <QThread>
#include <QVector>

#include <vector>

class QMediaFormatList;
class QXMLElement;

namespace MEDIA_FORMAT {
class AudioCodecInfo;
class CodecParam;
class QFEFormatChunk;
class VideoCodecInfo;
}

// Reads the format catalogue into a preset tree, filtering it by the format manager's
// flags while it reads. Works synchronously on the caller's thread: it is never started.
// Reading consumes the matched "Encoder" elements of the document it is given.
class QReadFormatConfigFile : public QThread
{
    Q_OBJECT

public:
    // The value lists into which codec, rate, resolution and channel references resolve
    // (the format manager's). Without them no codec list is read.
    explicit QReadFormatConfigFile(QMediaFormatList* formatLists);
    ~QReadFormatConfigFile() override;

    // False for a null element; otherwise reads the categories into the target (nothing
    // without one) and returns true.
    bool readConfigFile(QXMLElement* root, QFEBaseChunk* target, unsigned int flags);
    // False when the file is missing or does not parse; the target is then unchanged.
    bool readConfigFile(const QString& path, QFEBaseChunk* target, unsigned int flags);

    void readCategorie(QXMLElement* root, QFEBaseChunk* target);
    void readMediaType(QXMLElement* root, QFEBaseChunk* category);
    void readEncoders(QXMLElement* root, QFEBaseChunk* mediaType);

    // The preset named by the first "format" of the first "Current", unbound; null
    // without either. The caller owns it.
    static MEDIA_FORMAT::QFEFormatChunk* readCurrentFormatInfo(QXMLElement* root);

    static void readDefEncoderInfo(QXMLElement* element, MEDIA_FORMAT::MediaDefInfo& info);
    void readVCode(QXMLElement* element, std::vector<MEDIA_FORMAT::VideoCodecInfo>& codecs);
    void readACode(QXMLElement* element, std::vector<MEDIA_FORMAT::AudioCodecInfo>& codecs,
                   MEDIA_FORMAT::CodecParam* videoCodec);

private:
    // The "Encoder" elements of a document by category and media type, in document order.
    using EncoderIndex = QHash<QPair<QString, QString>, QVector<QXMLElement*>>;

    bool filtersEditModels() const;
    // The "Encoder" elements not yet consumed that name the category and the media type.
    QVector<QXMLElement*> encodersOf(const QXMLElement* encoders, const QString& category,
                                     const QString& mediaType) const;
    MEDIA_FORMAT::CodecParam* codecFor(const QXMLElement* item, MEDIA_FORMAT::FormatList list);

    QMediaFormatList* m_formatLists = nullptr;
    unsigned int m_flags = 2;
    // Set while readCategorie reads a whole document.
    EncoderIndex* m_encoderIndex = nullptr;
};
