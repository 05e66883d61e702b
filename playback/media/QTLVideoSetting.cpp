/*
 * Video block settings. The image record is filled from a source player, and the audio record only
 * when the value enables audio. hasAudio also decides whether the block reports an audio layer.
 */
#include "playback/media/QTLVideoSetting.h"

#include "playback/values/QBaseMediaInfo.h"

QTLVideoSetting::QTLVideoSetting()
    : QBaseMediaSettings(1)
{
    creatWMMotionMgr();
}

bool QTLVideoSetting::getAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault)
{
    return QBaseMediaSettings::getAudioBgInfo(record, isDefault);
}

bool QTLVideoSetting::initSettings(QBaseMediaInfo& value)
{
    // hasAudio is taken from the value before the fills, so mediaSupperData matches this value
    // afterwards.
    hasAudio = value.mBAudioBgEnable;
    const bool image = fillImage(value, MemorySource::SourcePlayer);
    synchrMediaSettingToMotionMgr();
    const bool audio = hasAudio && fillAudio(value);
    // Either fill succeeding is enough. With audio off, audio is false and the result is the image
    // fill's.
    return image || audio;
}

bool QTLVideoSetting::waterMarkInit(void* layer)
{
    // No layer returns true, but a missing image record returns false.
    if (!layer)
        return true;
    if (!imageWatermarkInfo(false))
        return false;
    setImageSource(layer);
    PlayerWatermark_SetVisible(static_cast<CodecPlayer>(layer), 1);
    synchrMediaSettingToMotionMgr();
    return waterMarkRefresh(layer);
}

bool QTLVideoSetting::waterMarkRefresh(void* layer)
{
    return refreshImageWatermarkSet(layer);
}

bool QTLVideoSetting::audioBgInit(void* layer)
{
    if (!layer || !audioBackgroundInfo(false))
        return false;
    setAudioSource(layer);
    // The refresh result is dropped: init succeeds once the source is set.
    audioBgRefresh(layer);
    return true;
}

bool QTLVideoSetting::audioBgRefresh(void* layer)
{
    return refreshAudioBackgroundSet(layer);
}
