#pragma once

#include "formats/records/QFEBaseChunk.h"

#include <QVector>

namespace MEDIA_FORMAT {

class ChannelsParam;
class CodecParam;
class QMediaFormatsParam;

// One audio codec an encoder preset (or one of its video codecs) offers. Every pointer
// leads into the value lists, which own the entries.
class AudioCodecInfo : public QFEBaseChunk
{
public:
    AudioCodecInfo() : QFEBaseChunk(false) {}
    // Copies and assignments carry the sort id and the codec fields; the node's name,
    // icon, platform, show flag and children keep their defaults.
    AudioCodecInfo(const AudioCodecInfo& other);
    AudioCodecInfo& operator=(const AudioCodecInfo& other);

    CodecParam* codec = nullptr;
    CodecParam* videoCodec = nullptr; // the video codec it was listed under, if any
    QMediaFormatsParam* sampleRates = nullptr;
    QVector<ChannelsParam*> channels;
    QVector<int> bitDepths;
    bool useBitDepth = false;
    bool useBitRate = true;
};

} // namespace MEDIA_FORMAT
