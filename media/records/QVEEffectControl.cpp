/*
 * Observer that edits the effect part of the subject's media setting. Reads and writes go through
 * the base's readPart and storePart on the setting's current record.
 */
#include "media/records/QVEEffectControl.h"

#include "media/records/QVEMediaSettingSubject.h"

QVEEffectControl::QVEEffectControl(QVEMediaSettingSubject* subject)
    : QVEMediaSettingObserver(subject)
{
}

QVEEffectControl::~QVEEffectControl() = default;

void QVEEffectControl::updatedEffectInfoUi() {}

void QVEEffectControl::resetDefault()
{
    // Without a setting there is no default record to read, so a reset does nothing.
    if (!getMediaSetting())
        return;
    QVEEffectInfo defaults = readPart(&QBaseVEMediaInfo::m_effectInfo, true);
    setEffectInfo(defaults);
}

void QVEEffectControl::setEffectInfo(QVEEffectInfo& info)
{
    // storePart returns false with no setting, with an unchanged part, or when the setting refuses
    // the record; none of these notifies anyone.
    if (!storePart(&QBaseVEMediaInfo::m_effectInfo, info))
        return;
    // Other observers are told first, then every observer, this one included, pushes the setting
    // to its player.
    settingSubject()->updateEffectSubject(this);
    refreshPlayerData();
}

QVEEffectInfo QVEEffectControl::getEffectInfo()
{
    return readPart(&QBaseVEMediaInfo::m_effectInfo);
}
