/*
 * Copies keep only the sort id and the codec fields; the base's name, icon, parent, platform and
 * children stay at their defaults, and the copy constructor builds that empty base and then reuses
 * the assignment.
 */
#include "formats/records/VideoCodecInfo.h"

namespace MEDIA_FORMAT {

VideoCodecInfo::VideoCodecInfo(const VideoCodecInfo& other) : QFEBaseChunk(false)
{
    *this = other;
}

VideoCodecInfo& VideoCodecInfo::operator=(const VideoCodecInfo& other)
{
    setSortId(other.sortId());
    // The parameter pointers are copied as pointers, so both objects share the same codec,
    // frame-rate and resolution objects.
    codec = other.codec;
    frameRates = other.frameRates;
    resolutions = other.resolutions;
    ACode = other.ACode;
    quality = other.quality;
    useQuality = other.useQuality;
    useBitRate = other.useBitRate;
    return *this;
}

} // namespace MEDIA_FORMAT
