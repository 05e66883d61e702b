#pragma once

#include "formats/records/MediaDefInfo.h"

#include <vector>

class QFEBaseChunk;
class QXMLElement;

namespace MEDIA_FORMAT {
class AudioCodecInfo;
class QFEFormatChunk;
class VideoCodecInfo;
}

// Writes a preset tree in the catalogue's layout: "Categories", "MediaTypes" and
// "Encoders", each value an attribute in a fixed order.
class QSaveFormatConfigFile
{
public:
    // Writes the tree under a new "root" element to the file; the result is the write's.
    bool saveConfigFile(const QString& path, QFEBaseChunk* root);
    // Writes the tree under the given element.
    void saveConfigFile(QXMLElement* element, QFEBaseChunk* root);

    void getCategorieXml(QXMLElement* element, QFEBaseChunk* root);
    void getMediaTypeXml(QXMLElement* element, QFEBaseChunk* category);
    void getEncodersXml(QXMLElement* element, QFEBaseChunk* mediaType, const QString& category);

    // Appends "Current" with one "format" naming the preset; nothing for a null argument.
    static void saveCurrentFormatInfo(QXMLElement* root, const MEDIA_FORMAT::QFEFormatChunk* preset);

    static void getDefEncoderInfo(QXMLElement* parent, MEDIA_FORMAT::MediaDefInfo info);
    void getVCodeXml(QXMLElement* parent, const std::vector<MEDIA_FORMAT::VideoCodecInfo>& codecs);
    void getACodeXml(QXMLElement* parent, const std::vector<MEDIA_FORMAT::AudioCodecInfo>& codecs);
};
