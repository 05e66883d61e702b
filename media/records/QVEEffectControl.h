#pragma once

#include "media/records/QVEMediaSettingObserver.h"

// The colour and effect-layer part of a media setting's current record, edited through its subject: a change
// tells every other observer, then has every observer push the setting to its player.
class QVEEffectControl : public QVEMediaSettingObserver
{
public:
    explicit QVEEffectControl(QVEMediaSettingSubject* subject = nullptr);
    ~QVEEffectControl() override;

    void updatedEffectInfoUi() override;
    void resetDefault() override;
    virtual void setEffectInfo(QVEEffectInfo& info);
    virtual QVEEffectInfo getEffectInfo();
};
