/*
 * Subject that holds one media setting, which it does not own, and the size of the video's picture
 * area. Each update method runs one aspect hook on every attached media-setting observer except
 * the sender. A new setting first reaches every player and then goes through the base's notify().
 */
#include "media/records/QVEMediaSettingSubject.h"

#include "media/records/QVEMediaSettingObserver.h"

// No setting and a 0 x 0 picture area until they are set.
QVEMediaSettingSubject::QVEMediaSettingSubject()
    : m_mediaSetting(nullptr)
    , m_frameVideoSize(0, 0)
{
}

QVEMediaSettingSubject::~QVEMediaSettingSubject() = default;

void QVEMediaSettingSubject::setMediaSetting(QBaseVEMediaSetting* setting)
{
    // The pointer is stored as given; null is accepted and later makes every observer's
    // getMediaSetting return null.
    m_mediaSetting = setting;
    // Null sender: every observer, including any that triggered the change, pushes the new setting
    // to its player before notify() runs.
    updateSettingPlayerDataSubject(nullptr);
    notify();
}

QBaseVEMediaSetting* QVEMediaSettingSubject::getMediaSetting()
{
    return m_mediaSetting;
}

void QVEMediaSettingSubject::setFrameVideoFrame(QSize size)
{
    m_frameVideoSize = size;
}

QSize QVEMediaSettingSubject::getFrameVideoFrame()
{
    return m_frameVideoSize;
}

void QVEMediaSettingSubject::updateCropSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedCropInfoUi);
}

void QVEMediaSettingSubject::updateEffectSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedEffectInfoUi);
}

void QVEMediaSettingSubject::updateWatermarkSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedWatermarkInfoUi);
}

void QVEMediaSettingSubject::updateSubtitleSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedSubtitleInfoUi);
}

void QVEMediaSettingSubject::updateAudioSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedAudioInfoUi);
}

void QVEMediaSettingSubject::updateSpeedSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedSpeedInfoUi);
}

void QVEMediaSettingSubject::updateSettingPlayerDataSubject(QVEBaseObserver* sender)
{
    tellOthers(sender, &QVEMediaSettingObserver::updatedPlayerSettingUi);
}

// Calling through the member pointer dispatches virtually, so each observer's own override of the
// hook runs.
void QVEMediaSettingSubject::tellOthers(QVEBaseObserver* sender, void (QVEMediaSettingObserver::*hook)())
{
    // A copy: an observer may detach itself or others while it is told.
    const QList<QVEBaseObserver*> observers = m_observers;
    for (QVEBaseObserver* observer : observers) {
        // Skipping the sender keeps the observer that made the edit from being told about its own
        // change.
        if (observer == sender)
            continue;
        // Only media-setting observers have the aspect hooks; any other is passed by.
        if (auto* mediaObserver = dynamic_cast<QVEMediaSettingObserver*>(observer))
            (mediaObserver->*hook)();
    }
}
