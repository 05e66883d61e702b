/*
 * Base of the media-setting observers. It reaches the setting through the subject it was attached
 * to. The aspect hooks and resetDefault are empty here for subclasses to override.
 * refreshPlayerData asks the subject to reach every observer with the player hook.
 */
#include "media/records/QVEMediaSettingObserver.h"

#include "media/records/QVEMediaSettingSubject.h"

QVEMediaSettingObserver::QVEMediaSettingObserver(QVEMediaSettingSubject* subject)
    : QVEBaseObserver(subject)
{
}

QVEMediaSettingObserver::~QVEMediaSettingObserver() = default;

void QVEMediaSettingObserver::updateToUi()
{
    // updatedPlayerSettingUi is left out, so a full UI refresh does not push anything to the
    // player.
    updatedCropInfoUi();
    updatedEffectInfoUi();
    updatedWatermarkInfoUi();
    updatedSubtitleInfoUi();
    updatedAudioInfoUi();
    updatedSpeedInfoUi();
}

void QVEMediaSettingObserver::updatedCropInfoUi() {}
void QVEMediaSettingObserver::updatedEffectInfoUi() {}
void QVEMediaSettingObserver::updatedWatermarkInfoUi() {}
void QVEMediaSettingObserver::updatedSubtitleInfoUi() {}
void QVEMediaSettingObserver::updatedAudioInfoUi() {}
void QVEMediaSettingObserver::updatedSpeedInfoUi() {}
void QVEMediaSettingObserver::updatedPlayerSettingUi() {}
void QVEMediaSettingObserver::resetDefault() {}

QVEMediaSettingSubject* QVEMediaSettingObserver::settingSubject()
{
    // Null when there is no subject or the subject is not a media-setting subject.
    return dynamic_cast<QVEMediaSettingSubject*>(subject());
}

QBaseVEMediaSetting* QVEMediaSettingObserver::getMediaSetting()
{
    QVEMediaSettingSubject* s = settingSubject();
    // Null when there is no media-setting subject or that subject has no setting yet.
    return s ? s->getMediaSetting() : nullptr;
}

void QVEMediaSettingObserver::refreshPlayerData()
{
    // A null sender excludes nobody, so this observer's own updatedPlayerSettingUi runs too.
    if (QVEMediaSettingSubject* s = settingSubject())
        s->updateSettingPlayerDataSubject(nullptr);
}
