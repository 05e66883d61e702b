#pragma once

#include "media/records/QVEMediaSettingObserver.h"

// The speed part of a media setting's current record, edited through its subject: a change
// tells every other observer, then has every observer push the setting to its player.
class QVESpeedControl : public QVEMediaSettingObserver
{
public:
    explicit QVESpeedControl(QVEMediaSettingSubject* subject = nullptr);
    ~QVESpeedControl() override;

    void updatedSpeedInfoUi() override;
    void resetDefault() override;
    virtual void setSpeedInfo(QVESpeedInfo& info);
    virtual QVESpeedInfo getSpeedInfo();
};
