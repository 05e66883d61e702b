#pragma once

#include "media/records/QVEMediaSettingObserver.h"

// The subtitle part of a media setting's current record, edited through its subject: a change
// tells every other observer, then has every observer push the setting to its player.
class QVESubtitleControl : public QVEMediaSettingObserver
{
public:
    explicit QVESubtitleControl(QVEMediaSettingSubject* subject = nullptr);
    ~QVESubtitleControl() override;

    void updatedSubtitleInfoUi() override;
    void resetDefault() override;
    virtual void setSubtitleInfo(QVESubtitleInfo& info);
    virtual QVESubtitleInfo getSubtitleInfo();
};
