/*
 * Edits the audio part of the media setting's record through the observer helpers readPart and
 * storePart.
 */
#include "media/records/QVEAudioControl.h"

#include "media/records/QVEMediaSettingSubject.h"

QVEAudioControl::QVEAudioControl(QVEMediaSettingSubject* subject)
    : QVEMediaSettingObserver(subject)
{
}

QVEAudioControl::~QVEAudioControl() = default;

// Nothing to redraw here: the override is empty.
void QVEAudioControl::updatedAudioInfoUi() {}

void QVEAudioControl::resetDefault()
{
    // Without a media setting there is nothing to reset, and no notification is sent.
    if (!getMediaSetting())
        return;
    // Stores the part readPart returns with its flag set, going through setAudioInfo so that
    // notification follows.
    QVEAudioInfo defaults = readPart(&QBaseVEMediaInfo::m_audioInfo, true);
    setAudioInfo(defaults);
}

void QVEAudioControl::setAudioInfo(QVEAudioInfo& info)
{
    // When storePart reports that nothing was stored, neither the subject nor the players are
    // told.
    if (!storePart(&QBaseVEMediaInfo::m_audioInfo, info))
        return;
    settingSubject()->updateAudioSubject(this);
    refreshPlayerData();
}

QVEAudioInfo QVEAudioControl::getAudioInfo()
{
    return readPart(&QBaseVEMediaInfo::m_audioInfo);
}
