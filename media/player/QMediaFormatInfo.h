#pragma once

#include "platform/codec/Codrava.h"

#include <QColor>
#include <cstdint>

// The canvas of a composition player: frame size, pixel format, colour, sound format and
// frame rate; its static functions set up the two system-fed canvas tracks and refill them
// from a time after every seek. (It serves the timeline's playback too, which builds on the
// media engine.)
class QMediaFormatInfo
{
public:
    QColor mBackColor = QColor(0, 0, 0, 255);
    uint32_t mVcodecTag = 0x4D524656; // 'VFRM'
    int32_t mVwidth = 1280;
    int32_t mVheight = 720;
    int64_t mReserved1 = 0;
    int64_t mReserved2 = 0;
    int32_t mVframeFormat = 0; // 0 YUV 4:2:0, 35 with an alpha plane, 30 BGRA
    uint32_t mAcodecTag = 0x4D524641; // 'AFRM'
    int32_t mAsampleRate = 44100;
    int32_t mAchannels = 2;
    int32_t mAsampleFormat = 2;
    int32_t mVparam = 1;
    int32_t mAparam = 1;
    uint32_t mFrameRateNum = 25;
    uint32_t mFrameRateDen = 1;

    // Compares every field but the two reserved ones and the audio frame tag.
    bool operator!=(const QMediaFormatInfo& other) const;
    bool operator==(const QMediaFormatInfo& other) const { return !(*this != other); }

    static void InitVideoTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t duration);
    // A duration of -1 leaves the track's duration unset.
    static void InitAudioTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t duration);
    // Replace what the track holds with the background from the frame holding start to the
    // frame holding end (one frame more with extend); then the end of the stream.
    static void seekVideoTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t start, int64_t end, bool extend);
    static void seekAudioTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t start, int64_t end, bool extend);

    // The frame-aligned times a seek pushes: start, video end and audio end.
    struct AlignedTimes {
        int64_t start;
        int64_t videoEnd;
        int64_t audioEnd;
    };
    static AlignedTimes alignedTimes(const QMediaFormatInfo& info, int64_t start, int64_t end, bool extend);
};
