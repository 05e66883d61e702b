#pragma once

#include "platform/codec/Codrava.h"

#include <QColor>

// The canvas of a composition: the plain background pictures and the silence the system
// feeds the player through its two program-fed canvas tracks, and the functions that
// configure those tracks and refill them after every seek. Kept with the media engine,
// whose composition player view uses it as the timeline's playback does.
class QMediaFormatInfo
{
public:
    // Microseconds per frame; 0 without a frame rate.
    qint64 frameDuration() const;
    bool operator!=(const QMediaFormatInfo& other) const;

    static void InitVideoTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 duration);
    // A duration of -1 leaves the track's duration alone.
    static void InitAudioTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 duration);
    // Flushes the track and pushes a canvas picture at the start of the frame holding start,
    // another at the frame that ends the range and the end of the stream. extend reaches one
    // frame past end.
    static void seekVideoTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 start, qint64 end, bool extend);
    // As seekVideoTrack with silence; the last sound frame lies one frame further.
    static void seekAudioTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 start, qint64 end, bool extend);

    QColor mBackColor = QColor(0, 0, 0, 255);
    quint32 mVcodecTag = 0x4D524656; // 'VFRM'
    qint32 mVwidth = 1280;
    qint32 mVheight = 720;
    qint64 mReserved1 = 0;
    qint64 mReserved2 = 0;
    // 0 planar YUV 4:2:0, 35 the same with an alpha plane, 30 BGRA.
    qint32 mVframeFormat = 0;
    quint32 mAcodecTag = 0x4D524641; // 'AFRM'
    qint32 mAsampleRate = 44100;
    qint32 mAchannels = 2;
    qint32 mAsampleFormat = 2;
    qint32 mVparam = 1;
    qint32 mAparam = 1;
    quint32 mFrameRateNum = 25;
    quint32 mFrameRateDen = 1;

private:
    struct Range
    {
        qint64 start;
        qint64 videoEnd;
        qint64 audioEnd;
    };
    // The range's ends moved onto frame boundaries; unchanged without a frame rate.
    static Range align(const QMediaFormatInfo& info, qint64 start, qint64 end, bool extend);
};
