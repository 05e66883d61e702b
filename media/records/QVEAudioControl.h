#pragma once

#include "media/records/QVEMediaSettingObserver.h"

// The audio part of a media setting's current record, edited through its subject: a change
// tells every other observer, then has every observer push the setting to its player.
class QVEAudioControl : public QVEMediaSettingObserver
{
public:
    explicit QVEAudioControl(QVEMediaSettingSubject* subject = nullptr);
    ~QVEAudioControl() override;

    void updatedAudioInfoUi() override;
    void resetDefault() override;
    virtual void setAudioInfo(QVEAudioInfo& info);
    virtual QVEAudioInfo getAudioInfo();
};
