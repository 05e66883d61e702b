/*
 * A play view whose composition player draws a background canvas from two system-fed tracks, with
 * one media file laid over it as a watermark, a background sound, or both. m_mediaFormat is the
 * requested canvas. transPlayMediaFormatInfo derives m_playFormat by dividing its size by the
 * quality divisor. Formats, duration and tracks are guarded by m_formatMutex, because seekCallback
 * reads them when the library seeks. setWkPlayFile builds the player on first use, attaches the
 * file, stores the duration and moves the view to the requested position.
 */
#include "media/player/QWatermarkPlayWidget.h"

#include "media/analysis/QRNMediaInterface.h"
#include "media/codec/QCodecRef.h"

QWatermarkPlayWidget::QWatermarkPlayWidget(QWidget* parent, bool finishNotice) : QBasePlayWidget(parent, finishNotice)
{
    m_mediaFormat.mBackColor = QColor(0, 0, 0, 255);
    m_mediaFormat.mVframeFormat = 0;
    transPlayMediaFormatInfo();
}

QWatermarkPlayWidget::~QWatermarkPlayWidget()
{
    releasePlayer();
}

void QWatermarkPlayWidget::setMediaFormatInfo(const QMediaFormatInfo& format)
{
    QMutexLocker lock(&m_formatMutex);
    m_mediaFormat = format;
    // Alpha is forced to 255 and format 35 is turned into 0, so this canvas is always opaque and
    // has no alpha plane.
    m_mediaFormat.mBackColor.setAlpha(255);
    if (m_mediaFormat.mVframeFormat == 35)
        m_mediaFormat.mVframeFormat = 0;
    // Unlocked first, because transPlayMediaFormatInfo locks m_formatMutex itself.
    lock.unlock();
    transPlayMediaFormatInfo();
}

QMediaFormatInfo QWatermarkPlayWidget::getMediaFormatInfo()
{
    QMutexLocker lock(&m_formatMutex);
    m_mediaFormat.mBackColor.setAlpha(255);
    return m_mediaFormat;
}

QMediaFormatInfo QWatermarkPlayWidget::getMediaFormatQualityInfo()
{
    QMutexLocker lock(&m_formatMutex);
    return m_playFormat;
}

void QWatermarkPlayWidget::setQualityDivisor(int divisor)
{
    {
        QMutexLocker lock(&m_formatMutex);
        m_qualityDivisor = divisor;
    }
    // The tracks pick up the new divisor at their next seek or reopen.
    transPlayMediaFormatInfo();
}

int QWatermarkPlayWidget::qualityDivisor() const
{
    QMutexLocker lock(&m_formatMutex);
    return m_qualityDivisor;
}

void QWatermarkPlayWidget::transPlayMediaFormatInfo()
{
    QMutexLocker lock(&m_formatMutex);
    m_playFormat = m_mediaFormat;
    // A divisor of 0 becomes 1 to avoid dividing by zero. Example: 1920×1080 gives 960×540 with a
    // divisor of 2 and 640×360 with 3.
    if (m_qualityDivisor == 0)
        m_qualityDivisor = 1;
    m_playFormat.mVwidth = m_mediaFormat.mVwidth / m_qualityDivisor;
    m_playFormat.mVheight = m_mediaFormat.mVheight / m_qualityDivisor;
}

qint64 QWatermarkPlayWidget::compositionDuration() const
{
    QMutexLocker lock(&m_formatMutex);
    return m_duration;
}

// Copies the format and duration and retains both tracks under the lock, then refills outside it.
// The retained references keep the tracks alive even if releasePlayer clears the members
// meanwhile. Every path returns 2.
int QWatermarkPlayWidget::seekCallback(void* context, int64_t time)
{
    auto* self = static_cast<QWatermarkPlayWidget*>(context);
    if (!self)
        return 2;
    QMutexLocker lock(&self->m_formatMutex);
    const QMediaFormatInfo format = self->m_playFormat;
    const qint64 duration = self->m_duration;
    QCodecTrackRef video = QCodecTrackRef::retained(self->m_videoTrack);
    QCodecTrackRef audio = QCodecTrackRef::retained(self->m_audioTrack);
    lock.unlock();
    if (video) {
        QMediaFormatInfo::seekVideoTrack(video, format, time, duration, true);
        video.clear();
    }
    if (audio) {
        QMediaFormatInfo::seekAudioTrack(audio, format, time, duration, true);
        audio.clear();
    }
    return 2;
}

void QWatermarkPlayWidget::InitPlay()
{
    const QMediaFormatInfo format = getMediaFormatQualityInfo();
    {
        QMutexLocker lock(&m_formatMutex);
        // Tracks are created only when missing; releasePlayer clears them, so a reopen makes new
        // ones.
        if (!m_videoTrack)
            m_videoTrack = QCodecTrackRef::adopted(Track_Create(1));
        if (!m_audioTrack)
            m_audioTrack = QCodecTrackRef::adopted(Track_Create(2));
    }
    // Duration 1 for now; the fills from alignedTimes give the real span.
    QMediaFormatInfo::InitVideoTrack(m_videoTrack, format, 1);
    Track_SetSeekCallback(m_videoTrack, &QWatermarkPlayWidget::seekCallback, this);
    Track_EnableCallback(m_videoTrack, 1);
    QMediaFormatInfo::InitAudioTrack(m_audioTrack, format, 1);
    Track_SetSeekCallback(m_audioTrack, &QWatermarkPlayWidget::seekCallback, this);
    m_composition = QCodecPlayerRef::adopted(Player_Create(-10241));
    Player_OpenTracks(m_composition, m_videoTrack, m_audioTrack, 0, 0, 0, 0, 0);
    Player_SetValue01(m_composition, format.mVparam);
    Player_SetValue02(m_composition, format.mAparam);
    Player_SetFrameRate(m_composition, int(format.mFrameRateNum), int(format.mFrameRateDen));
    Player_SetValue03(m_composition, 0);
    Player_SetValue04(m_composition, 1);
}

void QWatermarkPlayWidget::reopenWkPlay()
{
    releasePlayer();
    InitPlay();
    // Fills both tracks from time 0 with the duration stored so far.
    initVideoTrack(0);
    initAudioTrack(0);
}

void QWatermarkPlayWidget::initVideoTrack(qint64 time)
{
    if (m_videoTrack)
        QMediaFormatInfo::seekVideoTrack(m_videoTrack, getMediaFormatQualityInfo(), time, compositionDuration(), true);
}

void QWatermarkPlayWidget::initAudioTrack(qint64 time)
{
    if (m_audioTrack)
        QMediaFormatInfo::seekAudioTrack(m_audioTrack, getMediaFormatQualityInfo(), time, compositionDuration(), true);
}

void QWatermarkPlayWidget::setWkPlayFile(QBaseMediaWKParam* request)
{
    // The player is built even when request is null.
    if (!m_composition)
        reopenWkPlay();
    if (!request)
        return;
    if (request->asVideoLayer) {
        // One layer, at index 0, in each branch.
        PlayerWatermark_SetCount(m_composition, 1);
        PlayerWatermark_SelectIndex(m_composition, 0);
        {
            const QCodecStreamRef stream = QCodecStreamRef::adopted(QRNMediaInterface::createDecryptStream(request->path, 0));
            if (request->reversed)
                PlayerWatermark_SetReverseSource(m_composition, stream, 1, 0);
            else
                PlayerWatermark_SetSourceStream(m_composition, stream);
        }
        PlayerWatermark_SetTimeRange(m_composition, 0, request->duration);
        PlayerWatermark_SetPosition(m_composition, 0.0, 0.0);
        PlayerWatermark_SetSize(m_composition, 1.0, 1.0);
    }
    if (request->asAudioLayer) {
        PlayerAudioBg_SetCount(m_composition, 1);
        PlayerAudioBg_SelectIndex(m_composition, 0);
        {
            const QCodecStreamRef stream = QCodecStreamRef::adopted(QRNMediaInterface::createDecryptStream(request->path, 0));
            if (request->reversed)
                PlayerAudioBg_SetReverseSource(m_composition, stream, 1, 0);
            else
                PlayerAudioBg_SetSourceStream(m_composition, stream);
        }
        PlayerAudioBg_SetTimeRange(m_composition, 0, request->duration);
    }
    {
        QMutexLocker lock(&m_formatMutex);
        // Stored before setPlayObject, because the seeks it triggers run seekCallback, which reads
        // m_duration.
        m_duration = request->duration;
    }
    // The view's rewind and seek make the library ask for the canvas of the new length.
    setPlayObject(m_composition, request->position);
    OnPlayDurationChange(compositionDuration());
    const qint64 duration = compositionDuration();
    // Example: position 5,000,000 in 20,000,000 gives 25.0; a zero duration gives 0.
    setCtrlProgress(duration != 0 ? double(request->position) * 100.0 / double(duration) : 0.0);
    seekPlayerTime(request->position);
    showTime(request->position);
}

CodecWatermarkObject QWatermarkPlayWidget::getWatermarkObject()
{
    return m_composition ? PlayerWatermark_Get(m_composition, 0) : nullptr;
}

CodecAudioBgObject QWatermarkPlayWidget::getAudioBackgroundObject()
{
    return m_composition ? PlayerAudioBg_Get(m_composition, 0) : nullptr;
}

bool QWatermarkPlayWidget::isHaveVideoAudio(bool video)
{
    return QBasePlayWidget::isHaveVideoAudio(video);
}

qlonglong QWatermarkPlayWidget::playDuration()
{
    const qint64 duration = compositionDuration();
    // Falls back to the base view's duration until a positive composition length is stored.
    return duration > 0 ? duration : QBasePlayWidget::playDuration();
}

void QWatermarkPlayWidget::OnPlayDurationChange(qlonglong duration)
{
    if (!m_composition)
        return;
    const qlonglong current = getPlayerCurrentTime();
    setCtrlProgress(duration != 0 ? double(current) * 100.0 / double(duration) : 0.0);
    showTime(current);
}

void QWatermarkPlayWidget::releasePlayer()
{
    if (m_composition) {
        // Stopped and closed before the reference is dropped. The tracks are cleared under the
        // lock that seekCallback takes.
        Player_Stop(m_composition);
        Player_Close(m_composition);
        m_composition.clear();
    }
    QMutexLocker lock(&m_formatMutex);
    m_videoTrack.clear();
    m_audioTrack.clear();
}
