/*
 * Builds and refills the two system-fed canvas tracks of a composition player. InitVideoTrack and
 * InitAudioTrack set a track's tag, size or sound format, and duration, then enable it. The seek
 * functions flush a track, build one background frame (a colour fill, or one sample of silence)
 * and push it at the aligned start and again at the aligned end. A third push carries no data.
 * alignedTimes snaps the requested times to frame boundaries of the frame rate, and both seek
 * functions take their times from it.
 */
#include "media/player/QMediaFormatInfo.h"

#include <QDebug>

#include <vector>

bool QMediaFormatInfo::operator!=(const QMediaFormatInfo& o) const
{
    return mBackColor != o.mBackColor || mVcodecTag != o.mVcodecTag || mVwidth != o.mVwidth || mVheight != o.mVheight
           || mVframeFormat != o.mVframeFormat || mAsampleRate != o.mAsampleRate || mAchannels != o.mAchannels
           || mAsampleFormat != o.mAsampleFormat || mVparam != o.mVparam || mAparam != o.mAparam
           || mFrameRateNum != o.mFrameRateNum || mFrameRateDen != o.mFrameRateDen;
}

void QMediaFormatInfo::InitVideoTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t duration)
{
    if (!track)
        return;
    Track_SetCodecTag(track, info.mVcodecTag);
    Track_SetVideoSize(track, info.mVwidth, info.mVheight);
    Track_SetFormat(track, info.mVframeFormat);
    Track_Enable(track, 1);
    Track_SetDuration(track, duration);
}

void QMediaFormatInfo::InitAudioTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t duration)
{
    if (!track)
        return;
    Track_SetCodecTag(track, info.mAcodecTag);
    Track_SetSampleRate(track, info.mAsampleRate);
    Track_SetChannels(track, info.mAchannels);
    Track_SetFormat(track, info.mAsampleFormat);
    Track_Enable(track, 1);
    if (duration != -1)
        Track_SetDuration(track, duration);
}

QMediaFormatInfo::AlignedTimes QMediaFormatInfo::alignedTimes(const QMediaFormatInfo& info, int64_t start, int64_t end, bool extend)
{
    // Without a frame rate the times pass through unchanged, and both ends are end.
    if (info.mFrameRateNum == 0 || info.mFrameRateDen == 0)
        return {start, end, end};
    const int64_t n = info.mFrameRateNum;
    // Scaled time is t·n, and frame boundaries in it fall on multiples of p = den·1,000,000, so
    // one frame lasts p/n microseconds (25/1 gives 40,000).
    const int64_t p = int64_t(uint32_t(info.mFrameRateDen * 1000000u));
    const int64_t s = start * n;
    // With extend, end moves one frame length plus one past itself. Without it, an end above 1
    // steps back by one, so an end lying on a boundary stays in the frame before.
    const int64_t a = extend ? p / n + 1 : (end > 1 ? -1 : 0);
    const int64_t x = (end + a) * n;
    // Worked example at 25/1 with start 50,000, end 100,000 and extend. s is 1,250,000, which
    // floors to 40,000. x is 140,001·25 = 3,500,025, which floors to 3,000,000, so videoEnd is
    // 120,000. audioEnd is (3+1)·1,000,000/25 = 160,000, one frame after videoEnd.
    return {(s - s % p) / n, (x - x % p) / n, ((x / p) + 1) * p / n};
}

void QMediaFormatInfo::seekVideoTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t start, int64_t end, bool extend)
{
    if (!track)
        return;
    // The flush comes first, so the pushes below replace what the track held; even an unsupported
    // format leaves it flushed and empty.
    Track_Flush(track);
    const int format = info.mVframeFormat;
    if (format != 0 && format != 35 && format != 30) {
        qDebug() << "info.mVframeFormat is no support";
        return;
    }
    // Sizes are rounded up to even so the 4:2:0 chroma planes come out whole. For example, a width
    // of 1279 becomes 1280, with half 640.
    const int w = info.mVwidth + (info.mVwidth & 1), half = w / 2;
    const int h = info.mVheight + (info.mVheight & 1);
    const int64_t l = int64_t(w) * h;
    if (w <= 0 || h <= 0)
        return;
    CodecFrame frame = MediaFrame_Create();
    std::vector<uint8_t> buffer;
    const uint32_t argb = info.mBackColor.rgba();
    if (format == 30) {
        // rgba() is 0xAARRGGBB, so writing it lowest byte first gives B, G, R, A per pixel. The
        // stride half·8 equals w·4 bytes.
        buffer.resize(size_t(l) * 4);
        for (int64_t i = 0; i < l; ++i)
            for (int b = 0; b < 4; ++b)
                buffer[size_t(i * 4 + b)] = uint8_t(argb >> (8 * b));
        MediaFrame_SetSize(frame, info.mVwidth, info.mVheight);
        MediaFrame_SetPixelFormat(frame, 30);
        MediaFrame_SetPlane(frame, 0, buffer.data(), half * 8);
    } else {
        // Three times L: room for the alpha plane of format 35 after the chroma planes.
        buffer.resize(size_t(3 * l));
        const int space = info.mVheight < 577 ? 5 : 1;
        const CodecColor c = Color_FromRgba(argb, space, 0);
        // Plane layout: Y covers [0, l), U covers [l, l+l/4), V covers [l+l/4, l+l/2) and alpha
        // covers [2l, 3l). At 1280×720, l is 921,600, V starts at 1,152,000 and alpha at
        // 1,843,200.
        std::fill(buffer.begin(), buffer.begin() + l, uint8_t(Color_GetY(c)));
        std::fill(buffer.begin() + l, buffer.begin() + l + l / 4, uint8_t(Color_GetU(c)));
        std::fill(buffer.begin() + l + l / 4, buffer.begin() + l + l / 2, uint8_t(Color_GetV(c)));
        std::fill(buffer.begin() + 2 * l, buffer.end(), uint8_t(argb >> 24));
        MediaFrame_SetColorSpace(frame, space);
        MediaFrame_SetSize(frame, info.mVwidth, info.mVheight);
        MediaFrame_SetPixelFormat(frame, format);
        MediaFrame_SetPlane(frame, 0, buffer.data(), w);
        MediaFrame_SetPlane(frame, 1, buffer.data() + l, half);
        MediaFrame_SetPlane(frame, 2, buffer.data() + l + l / 4, half);
        if (format == 35)
            MediaFrame_SetPlane(frame, 3, buffer.data() + 2 * l, w);
    }
    // The same frame is pushed twice, so the background spans start to videoEnd. The buffer and
    // frame stay alive until after the third push.
    const AlignedTimes t = alignedTimes(info, start, end, extend);
    MediaFrame_SetTime(frame, t.start);
    Track_PushFrame(track, frame);
    MediaFrame_SetTime(frame, t.videoEnd);
    Track_PushFrame(track, frame);
    MediaFrame_SetPlane(frame, 0, nullptr, 0);
    Track_PushFrame(track, frame);
    MediaFrame_Release(frame);
}

void QMediaFormatInfo::seekAudioTrack(CodecTrack track, const QMediaFormatInfo& info, int64_t start, int64_t end, bool extend)
{
    if (!track)
        return;
    Track_Flush(track);
    // One sample of silence in any layout the track may carry (up to 16 channels of
    // 8-byte samples), not only the 8 bytes of stereo 32-bit: the track copies a whole sample.
    static const uint8_t silence[16 * 8] = {};
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleRate(frame, info.mAsampleRate);
    MediaFrame_SetChannels(frame, info.mAchannels);
    MediaFrame_SetSampleFormat(frame, info.mAsampleFormat);
    // A single sample of silence; its time stamps alone set how long the silence lasts.
    MediaFrame_SetSamples(frame, silence, 1);
    const AlignedTimes t = alignedTimes(info, start, end, extend);
    MediaFrame_SetTime(frame, t.start);
    Track_PushFrame(track, frame);
    // With extend, audio runs one frame past videoEnd (see the worked times in alignedTimes).
    MediaFrame_SetTime(frame, t.audioEnd);
    Track_PushFrame(track, frame);
    MediaFrame_SetSamples(frame, nullptr, 0);
    Track_PushFrame(track, frame);
    MediaFrame_Release(frame);
}
