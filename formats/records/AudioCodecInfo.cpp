/*
 * Copies an audio codec entry field by field. The copy constructor builds a fresh base node and
 * then runs the assignment, so both paths share one list of copied fields.
 */
#include "formats/records/AudioCodecInfo.h"

namespace MEDIA_FORMAT {

AudioCodecInfo::AudioCodecInfo(const AudioCodecInfo& other) : QFEBaseChunk(false)
{
    *this = other;
}

AudioCodecInfo& AudioCodecInfo::operator=(const AudioCodecInfo& other)
{
    setSortId(other.sortId());
    codec = other.codec;
    videoCodec = other.videoCodec;
    sampleRates = other.sampleRates;
    channels = other.channels;
    bitDepths = other.bitDepths;
    useBitDepth = other.useBitDepth;
    useBitRate = other.useBitRate;
    return *this;
}

} // namespace MEDIA_FORMAT
