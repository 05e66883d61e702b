/*
 * Tool layer settings. initSettings stores the area effect type before the picture setting fills
 * the record. A refresh passes the region, the settings and m_filterBuffer to QAreaEffectPush for
 * the player. The destructor returns a set buffer to the plugin manager.
 */
#include "playback/media/QToolMediaSetting.h"

#include "media/setting/RNVFPluginManager.h"
#include "playback/media/QAreaEffectPush.h"
#include "playback/values/QBaseMediaInfo.h"

#include <cmath>

QToolMediaSetting::~QToolMediaSetting()
{
    // Only a buffer that was set is released.
    if (m_filterBuffer)
        RNVFPluginManager::GetInstance()->ReleaseParamBuffer(m_filterBuffer);
}

bool QToolMediaSetting::initSettings(QBaseMediaInfo& value)
{
    setAreaEffectType(value.mAreaEffectType);
    return QTLImageSetting::initSettings(value);
}

bool QToolMediaSetting::refreshImageWatermarkSet(void* layer)
{
    QImageWatermarkInfo* r = imageWatermarkInfo(false);
    // Without a record or a layer nothing is pushed and false is returned.
    if (!r || !layer)
        return false;
    // A tool layer that was never given a size covers a quarter of the frame each way.
    if (std::fabs(r->width) < 0.000001 && std::fabs(r->height) < 0.000001)
        r->width = r->height = 0.25;
    // The settings object itself is passed along, so the push can read more than the record, such
    // as the area effect type.
    QAreaEffectPush::push(QAreaEffectPush::player, static_cast<CodecPlayer>(layer), *r, *this, m_filterBuffer);
    return true;
}
