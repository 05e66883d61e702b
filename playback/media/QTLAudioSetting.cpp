/*
 * Fills an audio block's record from the value. On init it sets the layer's audio source before
 * pushing the record to the layer.
 */
#include "playback/media/QTLAudioSetting.h"

bool QTLAudioSetting::initSettings(QBaseMediaInfo& value)
{
    return fillAudio(value);
}

bool QTLAudioSetting::audioBgInit(void* layer)
{
    if (!layer || !audioBackgroundInfo(false))
        return false;
    setAudioSource(layer);
    return audioBgRefresh(layer);
}

bool QTLAudioSetting::audioBgRefresh(void* layer)
{
    return refreshAudioBackgroundSet(layer);
}
