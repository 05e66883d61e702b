#pragma once

#include "media/codec/QCodecRef.h"
#include "media/player/QBaseMediaWKParam.h"
#include "media/player/QBasePlayWidget.h"
#include "media/player/QMediaFormatInfo.h"

#include <QMutex>

// A player view that plays a composition instead of a file: the codec library draws a blank
// canvas that this view feeds through two tracks, and one media file lies over it as the
// video layer, the sound layer or both.
class QWatermarkPlayWidget : public QBasePlayWidget
{
    Q_OBJECT

public:
    explicit QWatermarkPlayWidget(QWidget* parent = nullptr, bool finishNotice = false);
    ~QWatermarkPlayWidget() override;

    // Stored for the next reopenWkPlay; alpha forced opaque, pixel format 35 taken as 0.
    void setMediaFormatInfo(const QMediaFormatInfo& format);
    QMediaFormatInfo getMediaFormatInfo();
    QMediaFormatInfo getMediaFormatQualityInfo();
    // Divisor of the play format's size (0 is taken as 1).
    void setQualityDivisor(int divisor);
    int qualityDivisor() const;

    virtual void setWkPlayFile(QBaseMediaWKParam* request);
    virtual CodecWatermarkObject getWatermarkObject();
    virtual CodecAudioBgObject getAudioBackgroundObject();
    bool isHaveVideoAudio(bool video) override;
    qlonglong playDuration() override;

    void InitPlay();
    void reopenWkPlay();
    void initVideoTrack(qint64 time);
    void initAudioTrack(qint64 time);
    void transPlayMediaFormatInfo();
    void releasePlayer();

    CodecPlayer compositionPlayer() const { return m_composition; }
    CodecTrack videoTrack() const { return m_videoTrack; }
    CodecTrack audioTrack() const { return m_audioTrack; }
    qint64 compositionDuration() const;

    // Called by the codec library whenever the composition needs canvas frames from a time.
    static int seekCallback(void* context, int64_t time);

public slots:
    void OnPlayDurationChange(qlonglong duration);

private:
    QCodecPlayerRef m_composition;
    QCodecTrackRef m_videoTrack;
    QCodecTrackRef m_audioTrack;
    // The play format, duration and tracks are read by the seek callback on the library's
    // thread while the interface thread changes them: the callback copies them under this lock.
    mutable QMutex m_formatMutex;
    QMediaFormatInfo m_mediaFormat;
    QMediaFormatInfo m_playFormat;
    int m_qualityDivisor = 1;
    qint64 m_duration = 0;
};
