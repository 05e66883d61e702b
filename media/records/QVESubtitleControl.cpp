/*
 * Observer that edits the subtitle part of the subject's media setting. Reads and writes go
 * through the base's readPart and storePart on the setting's current record.
 */
#include "media/records/QVESubtitleControl.h"

#include "media/records/QVEMediaSettingSubject.h"

QVESubtitleControl::QVESubtitleControl(QVEMediaSettingSubject* subject)
    : QVEMediaSettingObserver(subject)
{
}

QVESubtitleControl::~QVESubtitleControl() = default;

void QVESubtitleControl::updatedSubtitleInfoUi() {}

void QVESubtitleControl::resetDefault()
{
    // Without a setting the default record cannot be read, so nothing is reset.
    if (!getMediaSetting())
        return;
    QVESubtitleInfo defaults = readPart(&QBaseVEMediaInfo::m_subtitleInfo, true);
    setSubtitleInfo(defaults);
}

void QVESubtitleControl::setSubtitleInfo(QVESubtitleInfo& info)
{
    if (!storePart(&QBaseVEMediaInfo::m_subtitleInfo, info))
        return;
    // Reached only when the part changed and the setting took it. Notifying the others comes
    // before refreshing the players.
    settingSubject()->updateSubtitleSubject(this);
    refreshPlayerData();
}

QVESubtitleInfo QVESubtitleControl::getSubtitleInfo()
{
    return readPart(&QBaseVEMediaInfo::m_subtitleInfo);
}
