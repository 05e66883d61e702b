#pragma once

#include "media/records/QVEBaseObserverSubject.h"

#include <QSize>

class QBaseVEMediaSetting;
class QVEMediaSettingObserver;

// The subject of one media setting, with one notification per edit aspect. Each
// notification tells every attached observer but the sender (null excludes nobody),
// in attach order. It owns neither the setting nor its observers.
class QVEMediaSettingSubject : public QVEBaseObserverSubject
{
public:
    QVEMediaSettingSubject();
    ~QVEMediaSettingSubject() override;

    // Every observer first pushes the new setting to its player, then refreshes.
    virtual void setMediaSetting(QBaseVEMediaSetting* setting);
    virtual QBaseVEMediaSetting* getMediaSetting();
    // The size of the picture area the video is shown in; tells nobody.
    virtual void setFrameVideoFrame(QSize size);
    virtual QSize getFrameVideoFrame();
    virtual void updateCropSubject(QVEBaseObserver* sender);
    virtual void updateEffectSubject(QVEBaseObserver* sender);
    virtual void updateWatermarkSubject(QVEBaseObserver* sender);
    virtual void updateSubtitleSubject(QVEBaseObserver* sender);
    virtual void updateAudioSubject(QVEBaseObserver* sender);
    virtual void updateSpeedSubject(QVEBaseObserver* sender);
    virtual void updateSettingPlayerDataSubject(QVEBaseObserver* sender);

private:
    void tellOthers(QVEBaseObserver* sender, void (QVEMediaSettingObserver::*hook)());

    QBaseVEMediaSetting* m_mediaSetting;
    QSize m_frameVideoSize;
};
