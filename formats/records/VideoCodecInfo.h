#pragma once

#include "formats/records/AudioCodecInfo.h"

#include <vector>

namespace MEDIA_FORMAT {

class FrameRateParam;
class QResolutionsParam;

// One video codec an encoder preset offers, with the audio codecs allowed beside it.
class VideoCodecInfo : public QFEBaseChunk
{
public:
    VideoCodecInfo() : QFEBaseChunk(false) {}
    // Like AudioCodecInfo: the sort id and the codec fields, the audio codecs copied.
    VideoCodecInfo(const VideoCodecInfo& other);
    VideoCodecInfo& operator=(const VideoCodecInfo& other);

    CodecParam* codec = nullptr;
    FrameRateParam* frameRates = nullptr;
    QVector<QResolutionsParam*> resolutions;
    std::vector<AudioCodecInfo> ACode;
    int quality = 0; // percent; the catalogue gives none
    bool useQuality = false;
    bool useBitRate = true;
};

} // namespace MEDIA_FORMAT
