/*
 * Stores the settings subject in the base observer; reading it back casts, which gives null for
 * any other subject type.
 */
#include "playback/media/QMediaSettingObserver.h"

#include "playback/media/QMediaSettingsSubject.h"

void QMediaSettingObserver::setSettingsSubject(QMediaSettingsSubject* subject)
{
    setSubject(subject);
}

QMediaSettingsSubject* QMediaSettingObserver::settingsSubject()
{
    return dynamic_cast<QMediaSettingsSubject*>(subject());
}
