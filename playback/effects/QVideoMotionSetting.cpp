/*
 * Keeps a block motion's current and default motion variables and hands the current one to the
 * watermark motioner of the third-effect manager's motion effect. initSettings must run first: it
 * gives that manager the block's motion mutex and copies both variables from the media info. After
 * that, edits land only in the stored variables until extendMediaSettingrefresh pushes them, under
 * the same mutex, into the motioner.
 */
#include "playback/effects/QVideoMotionSetting.h"

#include "effects/motion/IWatermarkMotioner.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QWatermarkMotionEffect.h"
#include "playback/values/QBaseMediaInfo.h"

#include <QMutexLocker>

QVideoMotionSetting::QVideoMotionSetting(int mediaType, QMutex* mutex)
    : QBaseExtendMediaSetting(mediaType)
    , m_mutex(mutex)
{
}

QVideoMotionSetting::~QVideoMotionSetting() = default;

bool QVideoMotionSetting::initSettings(QBaseMediaInfo& value)
{
    QBaseExtendMediaSetting::initSettings(value);
    // Parameter edits from the GUI thread reach the motioner the layer callback drives.
    if (QThirdEffectManager* manager = thirdEffectManager())
        manager->setMotionMutex(m_mutex);
    WM_MN::WMMotionVariable variable;
    // Each variable is copied only when the media info reports one, so a missing one leaves its
    // slot as it was.
    if (value.getMotionInfo(variable, false))
        SetMotionVariable(variable, false);
    if (value.getMotionInfo(variable, true))
        SetMotionVariable(variable, true);
    return true;
}

WM_MN::WMMotionVariable* QVideoMotionSetting::motionVariableInfo(bool isDefault)
{
    // Each slot is allocated on first request, so Get never reads through null; a Get before any
    // Set yields a default-constructed variable.
    std::unique_ptr<WM_MN::WMMotionVariable>& slot = isDefault ? m_default : m_current;
    if (!slot)
        slot = std::make_unique<WM_MN::WMMotionVariable>();
    return slot.get();
}

bool QVideoMotionSetting::SetMotionVariable(WM_MN::WMMotionVariable& variable, bool isDefault)
{
    *motionVariableInfo(isDefault) = variable;
    return true;
}

bool QVideoMotionSetting::GetMotionVariable(WM_MN::WMMotionVariable& variable, bool isDefault)
{
    variable = *motionVariableInfo(isDefault);
    return true;
}

IWatermarkMotioner* QVideoMotionSetting::watermarkMotioner()
{
    QThirdEffectManager* manager = thirdEffectManager();
    QWatermarkMotionEffect* effect = manager ? manager->motionEffInfo() : nullptr;
    // Null when the manager, its motion effect or that effect's engine is missing; callers must
    // check.
    return effect ? effect->engineObject() : nullptr;
}

void QVideoMotionSetting::extendMediaSettingrefresh()
{
    // The lock is taken before the motioner is looked up, so the render thread never reads the
    // variable while it is being written.
    QMutexLocker lock(m_mutex);
    if (IWatermarkMotioner* motioner = watermarkMotioner())
        motioner->SetMotionVariable(*motionVariableInfo(false));
}
