#pragma once

#include "playback/effects/QBaseExtendMediaSetting.h"

#include "effects/motion/WMMotionVariable.h"

#include <memory>

class IWatermarkMotioner;
class QMutex;

// One motion placed on a block: the motion effect and its timing, current and default.
class QVideoMotionSetting : public QBaseExtendMediaSetting
{
public:
    // The mutex is the block's motion mutex, not owned.
    QVideoMotionSetting(int mediaType, QMutex* mutex);
    ~QVideoMotionSetting() override;

    QThirdEffectManager* thirdEffectManager() override { return QBaseExtendMediaSetting::thirdEffectManager(); }
    bool initSettings(QBaseMediaInfo& value) override;
    // Hands the current timing to the motioner.
    void extendMediaSettingrefresh() override;
    virtual bool SetMotionVariable(WM_MN::WMMotionVariable& variable, bool isDefault);
    virtual bool GetMotionVariable(WM_MN::WMMotionVariable& variable, bool isDefault);
    virtual void setPartnerMediaSettings(QBaseMediaSettings* partner) { m_partner = partner; }
    virtual QBaseMediaSettings* getPartnerMediaSettings() { return m_partner; }

    WM_MN::WMMotionVariable* motionVariableInfo(bool isDefault);
    IWatermarkMotioner* watermarkMotioner();
    QMutex* motionMutex() const { return m_mutex; }

private:
    std::unique_ptr<WM_MN::WMMotionVariable> m_current;
    std::unique_ptr<WM_MN::WMMotionVariable> m_default;
    QMutex* m_mutex;
    QBaseMediaSettings* m_partner = nullptr;
};
