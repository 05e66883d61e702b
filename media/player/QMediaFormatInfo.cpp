#include "media/player/QMediaFormatInfo.h"

#include <QDebug>

#include <vector>

namespace {
enum PixelFormat { Yuv420 = 0, Bgra = 30, Yuv420Alpha = 35 };
enum ColorSpace { Bt709 = 1, Bt601 = 5 };
// Taller canvases are high definition.
const int kLastStandardHeight = 576;
} // namespace

qint64 QMediaFormatInfo::frameDuration() const
{
    if (mFrameRateNum == 0)
        return 0;
    // In 64 bits: a denominator above 4294 overflowed 32.
    return qint64(quint64(mFrameRateDen) * 1000000u / mFrameRateNum);
}

bool QMediaFormatInfo::operator!=(const QMediaFormatInfo& other) const
{
    return mBackColor != other.mBackColor || mVcodecTag != other.mVcodecTag || mVwidth != other.mVwidth
           || mVheight != other.mVheight || mVframeFormat != other.mVframeFormat
           || mAsampleRate != other.mAsampleRate || mAchannels != other.mAchannels
           || mAsampleFormat != other.mAsampleFormat || mVparam != other.mVparam || mAparam != other.mAparam
           || mFrameRateNum != other.mFrameRateNum || mFrameRateDen != other.mFrameRateDen;
}

QMediaFormatInfo::Range QMediaFormatInfo::align(const QMediaFormatInfo& info, qint64 start, qint64 end, bool extend)
{
    if (info.mFrameRateNum == 0 || info.mFrameRateDen == 0)
        return {start, end, end};
    const qint64 n = info.mFrameRateNum;
    const qint64 p = qint64(info.mFrameRateDen) * 1000000;
    const qint64 s = start * n;
    const qint64 a = extend ? p / n + 1 : end > 1 ? -1 : 0;
    const qint64 x = (end + a) * n;
    return {(s - s % p) / n, (x - x % p) / n, (x / p + 1) * p / n};
}

void QMediaFormatInfo::InitVideoTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 duration)
{
    if (!track)
        return;
    Track_SetCodecTag(track, info.mVcodecTag);
    Track_SetVideoSize(track, info.mVwidth, info.mVheight);
    Track_SetFormat(track, info.mVframeFormat);
    Track_Enable(track, 1);
    Track_SetDuration(track, duration);
}

void QMediaFormatInfo::InitAudioTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 duration)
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

void QMediaFormatInfo::seekVideoTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 start, qint64 end, bool extend)
{
    if (!track)
        return;
    Track_Flush(track);
    CodecFrame frame = MediaFrame_Create();
    // Planes of even size; the frame keeps the canvas's own size.
    const int width = info.mVwidth + (info.mVwidth & 1);
    const int height = info.mVheight + (info.mVheight & 1);
    const int half = width / 2;
    const size_t l = size_t(qMax(width, 0)) * size_t(qMax(height, 0));
    const quint32 argb = info.mBackColor.rgba();
    std::vector<quint8> buffer;

    switch (info.mVframeFormat) {
    case Yuv420:
    case Yuv420Alpha: {
        buffer.resize(3 * l);
        const int space = info.mVheight <= kLastStandardHeight ? Bt601 : Bt709;
        CodecColor color = Color_FromRgba(argb, space, 0);
        quint8* y = buffer.data();
        std::fill(y, y + l, quint8(Color_GetY(color)));
        std::fill(y + l, y + l + l / 2, quint8(Color_GetU(color)));
        std::fill(y + l + l / 2, y + 2 * l, quint8(Color_GetV(color)));
        MediaFrame_SetColorSpace(frame, space);
        MediaFrame_SetSize(frame, info.mVwidth, info.mVheight);
        MediaFrame_SetPixelFormat(frame, info.mVframeFormat);
        MediaFrame_SetPlane(frame, 0, y, width);
        MediaFrame_SetPlane(frame, 1, y + l, half);
        MediaFrame_SetPlane(frame, 2, y + l + l / 2, half);
        if (info.mVframeFormat == Yuv420Alpha) {
            std::fill(y + 2 * l, y + 3 * l, quint8(qAlpha(argb)));
            MediaFrame_SetPlane(frame, 3, y + 2 * l, width);
        }
        break;
    }
    case Bgra: {
        buffer.resize(4 * l);
        const quint8 pixel[4] = {quint8(argb), quint8(argb >> 8), quint8(argb >> 16), quint8(argb >> 24)};
        for (size_t i = 0; i < l; ++i)
            std::copy(pixel, pixel + 4, buffer.data() + 4 * i);
        MediaFrame_SetSize(frame, info.mVwidth, info.mVheight);
        MediaFrame_SetPixelFormat(frame, Bgra);
        MediaFrame_SetPlane(frame, 0, buffer.data(), half * 8);
        break;
    }
    default:
        qDebug() << "info.mVframeFormat is no support";
        MediaFrame_Release(frame);
        return;
    }

    const Range range = align(info, start, end, extend);
    MediaFrame_SetTime(frame, range.start);
    Track_PushFrame(track, frame);
    MediaFrame_SetTime(frame, range.videoEnd);
    Track_PushFrame(track, frame);
    MediaFrame_SetPlane(frame, 0, nullptr, 0);
    Track_PushFrame(track, frame);
    MediaFrame_Release(frame);
}

void QMediaFormatInfo::seekAudioTrack(CodecTrack track, const QMediaFormatInfo& info, qint64 start, qint64 end, bool extend)
{
    if (!track)
        return;
    Track_Flush(track);
    // One sample of silence in any layout the track may carry (up to 16 channels of 8-byte
    // samples), not only the 8 bytes of stereo 32-bit: the track copies a whole sample.
    static const quint8 silence[16 * 8] = {};
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleRate(frame, info.mAsampleRate);
    MediaFrame_SetChannels(frame, info.mAchannels);
    MediaFrame_SetSampleFormat(frame, info.mAsampleFormat);
    MediaFrame_SetSamples(frame, silence, 1);
    const Range range = align(info, start, end, extend);
    MediaFrame_SetTime(frame, range.start);
    Track_PushFrame(track, frame);
    MediaFrame_SetTime(frame, range.audioEnd);
    Track_PushFrame(track, frame);
    MediaFrame_SetSamples(frame, nullptr, 0);
    Track_PushFrame(track, frame);
    MediaFrame_Release(frame);
}
