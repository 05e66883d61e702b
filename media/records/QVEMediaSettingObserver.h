#pragma once

#include "media/records/QBaseVEMediaInfo.h"
#include "media/records/QVEBaseObserver.h"
#include "media/setting/QBaseVEMediaSetting.h"

class QVEMediaSettingSubject;

// The base of everything that shows or edits a media setting: one hook per edit
// aspect, all empty here. The media setting is the subject's.
class QVEMediaSettingObserver : public QVEBaseObserver
{
public:
    explicit QVEMediaSettingObserver(QVEMediaSettingSubject* subject = nullptr);
    ~QVEMediaSettingObserver() override;

    // Every aspect hook but the player's, in order.
    void updateToUi() override;
    virtual void updatedCropInfoUi();
    virtual void updatedEffectInfoUi();
    virtual void updatedWatermarkInfoUi();
    virtual void updatedSubtitleInfoUi();
    virtual void updatedAudioInfoUi();
    virtual void updatedSpeedInfoUi();
    // Push the changed setting to the player.
    virtual void updatedPlayerSettingUi();
    // Put the aspect back to the setting's default record.
    virtual void resetDefault();
    virtual QVEMediaSettingSubject* settingSubject();
    virtual QBaseVEMediaSetting* getMediaSetting();
    // Every attached observer, this one included, pushes the setting to its player.
    virtual void refreshPlayerData();

protected:
    // One part of the setting's current (or default) record; a default part
    // without a setting.
    template <typename Part>
    Part readPart(Part QBaseVEMediaInfo::*part, bool isDefault = false)
    {
        QBaseVEMediaSetting* setting = getMediaSetting();
        QBaseVEMediaInfo info;
        if (!setting || !setting->getVideoMediaInfo(info, isDefault))
            return Part();
        return info.*part;
    }

    // Writes one part into the setting's current record: true when it changed and
    // the setting took it.
    template <typename Part>
    bool storePart(Part QBaseVEMediaInfo::*part, const Part& value)
    {
        QBaseVEMediaSetting* setting = getMediaSetting();
        QBaseVEMediaInfo info;
        if (!setting || !setting->getVideoMediaInfo(info, false) || info.*part == value)
            return false;
        info.*part = value;
        return setting->setVideoMediaInfo(info, false);
    }
};
