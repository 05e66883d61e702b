#pragma once

namespace RN_MEDIA_COM {

// Video encoding of a conversion's output.
struct QVideoEncParam
{
    int m_videoCodecId = 0; // -1: the output has no video
    int m_width = 0; // handed over only with a height
    int m_height = 0;
    int m_frameRateX100 = 0; // wins over the fraction when set
    int m_frameRateNum = 0;
    int m_frameRateDen = 0;
    int m_videoBitrate = 0;
    int m_videoQuality = 0; // other than 0 and -1: quality instead of the bit rate
};

} // namespace RN_MEDIA_COM
