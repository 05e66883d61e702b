#pragma once

#include "media/analysis/QXBFormatInfo.h"
#include "media/records/QVEBaseObserver.h"

class QXBBaseFormatSetting;
class QXBFormatSettingSubject;

// Follows the current output format: reads it through the subject, publishes a
// changed one to every other observer, and shows it in updatedFormatInfoUi.
class QXBFormatSettingObserver : public QVEBaseObserver
{
public:
    // Only remembers the subject; attaching is the owner's business.
    explicit QXBFormatSettingObserver(QXBFormatSettingSubject* subject = nullptr);
    ~QXBFormatSettingObserver() override;

    void updateToUi() override;
    // Show the current format; nothing by default.
    virtual void updatedFormatInfoUi();
    // Writes `info` and tells the other observers, unless it equals the current one.
    virtual void setFormatInfo(const QXBFormatInfo& info);
    // The current format, or a reset record when there is no setting.
    virtual QXBFormatInfo getFormatInfo();
    virtual QXBFormatSettingSubject* settingSubject();
    virtual QXBBaseFormatSetting* getFormatSetting();
};
