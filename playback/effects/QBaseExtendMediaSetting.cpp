/*
 * Always creates the effect manager and flags it for the watermark motion, but initialises it from
 * the value only when the value asks for that motion.
 */
#include "playback/effects/QBaseExtendMediaSetting.h"

#include "playback/effects/QThirdEffectManager.h"
#include "playback/values/QBaseMediaInfo.h"

bool QBaseExtendMediaSetting::initThirdEffect(QBaseMediaInfo& value)
{
    QThirdEffectManager* manager = createThirdEffectMgr();
    manager->setEffectFlags(MEDIA::WatermarkMotion);
    if (value.mThirdEffectType == MEDIA::WatermarkMotion)
        manager->InitForMediaInfo(value);
    return true;
}
