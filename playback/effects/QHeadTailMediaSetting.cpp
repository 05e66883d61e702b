/*
 * Gives a block a head/tail effect manager only when its value carries the head/tail kind, then
 * forwards timing to that effect on the stored head or tail side.
 */
#include "playback/effects/QHeadTailMediaSetting.h"

#include "playback/effects/QHeadTailEffectInfo.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/values/QBaseMediaInfo.h"

namespace {
// The third-effect kind of a block value that carries a head/tail text effect.
const int kHeadTailEffectValue = 5;
} // namespace

bool QHeadTailMediaSetting::initSettings(QBaseMediaInfo& value)
{
    initThirdEffect(value);
    return true;
}

bool QHeadTailMediaSetting::initThirdEffect(QBaseMediaInfo& value)
{
    // Other kinds create no manager here and still report success.
    if (value.mThirdEffectType != kHeadTailEffectValue)
        return true;
    QThirdEffectManager* manager = createThirdEffectMgr();
    manager->setEffectFlags(MEDIA::HeadTailEffect);
    manager->InitForMediaInfo(value);
    return true;
}

void QHeadTailMediaSetting::setEffectDuration(qint64 effect, qint64 middle, qint64 block)
{
    QThirdEffectManager* manager = thirdEffectManager();
    // Does nothing when there is no manager or no head/tail effect.
    if (QHeadTailEffectInfo* info = manager ? manager->headTailEffect() : nullptr)
        info->setEffectDuration(effect, middle, block, m_head);
}
