#pragma once

#include <QtGlobal>

// The encoding asked of an export: codecs, picture size and rate, bit rates or qualities.
// Zero leaves a value to the container's default.
class QTLConverterOutputParam
{
public:
    void reset() { *this = QTLConverterOutputParam(); }

    qint32 mVideoCodec = 0;
    qint32 mWidth = 0;
    qint32 mHeight = 0;
    // The rate times 100; when 0 the numerator and denominator below are used instead.
    qint32 mFrameRate100 = 0;
    qint32 mVideoValue01 = 1;
    qint32 mFrameRateNum = 0;
    qint32 mFrameRateDen = 0;
    qint32 mVideoBitrate = 0;
    qint32 mVideoQuality = 0;
    qint32 mVideoProfile = -99;
    qint32 mAudioCodec = 0;
    qint32 mSampleRate = 0;
    qint32 mChannels = 0;
    qint64 mChannelLayout = 0;
    qint32 mAudioBitrate = 0;
    qint32 mAudioQuality = 0;
    qint32 mAudioValue01 = -99;
};
