/*
 * Observer that edits the speed part of the subject's media setting. Reads and writes go through
 * the base's readPart and storePart on the setting's current record.
 */
#include "media/records/QVESpeedControl.h"

#include "media/records/QVEMediaSettingSubject.h"

QVESpeedControl::QVESpeedControl(QVEMediaSettingSubject* subject)
    : QVEMediaSettingObserver(subject)
{
}

QVESpeedControl::~QVESpeedControl() = default;

void QVESpeedControl::updatedSpeedInfoUi() {}

void QVESpeedControl::resetDefault()
{
    // Without a setting there is no default record, so a reset does nothing.
    if (!getMediaSetting())
        return;
    QVESpeedInfo defaults = readPart(&QBaseVEMediaInfo::m_speedInfo, true);
    setSpeedInfo(defaults);
}

void QVESpeedControl::setSpeedInfo(QVESpeedInfo& info)
{
    if (!storePart(&QBaseVEMediaInfo::m_speedInfo, info))
        return;
    // Runs only after the setting took a changed record. The others are told first, then every
    // player is refreshed.
    settingSubject()->updateSpeedSubject(this);
    refreshPlayerData();
}

QVESpeedInfo QVESpeedControl::getSpeedInfo()
{
    return readPart(&QBaseVEMediaInfo::m_speedInfo);
}
