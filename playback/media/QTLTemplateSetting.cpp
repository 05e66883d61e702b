/*
 * Template block settings. The constructor creates the motion manager. initSettings copies the
 * value's own image and audio records or, without them, only the value's media objects, and then
 * fills the defaults. The init methods hand those objects to the layer as source players before
 * refreshing.
 */
#include "playback/media/QTLTemplateSetting.h"

#include "playback/values/QBaseMediaInfo.h"

QTLTemplateSetting::QTLTemplateSetting()
    : QBaseMediaSettings(5)
{
    creatWMMotionMgr();
}

bool QTLTemplateSetting::initSettings(QBaseMediaInfo& value)
{
    QImageWatermarkInfo* image = imageWatermarkInfo(false);
    QAudioBackgroundInfo* audio = audioBackgroundInfo(false);
    QImageWatermarkInfo ownImage;
    // A full record from the value replaces the current one. Otherwise only sourcePlayer changes
    // and the rest of the current record stays.
    if (value.getImageWatermarkInfo(ownImage, false))
        *image = ownImage;
    else
        image->sourcePlayer = value.mImageObject;
    fillDefaultImage(value);
    synchrMediaSettingToMotionMgr();
    QAudioBackgroundInfo ownAudio;
    if (value.getAudioBgInfo(ownAudio, false))
        *audio = ownAudio;
    else
        audio->sourceObject = value.mAudioObject;
    fillDefaultAudio(value);
    return true;
}

bool QTLTemplateSetting::waterMarkInit(void* layer)
{
    QImageWatermarkInfo* image = imageWatermarkInfo(false);
    if (!layer)
        return false;
    // Without a source player only the record is pushed.
    if (image->sourcePlayer)
        PlayerWatermark_SetSourcePlayer(static_cast<CodecPlayer>(layer), static_cast<CodecPlayer>(image->sourcePlayer.get()));
    synchrMediaSettingToMotionMgr();
    return waterMarkRefresh(layer);
}

bool QTLTemplateSetting::waterMarkRefresh(void* layer)
{
    return refreshImageWatermarkSet(layer);
}

bool QTLTemplateSetting::audioBgInit(void* layer)
{
    QAudioBackgroundInfo* audio = audioBackgroundInfo(false);
    if (!layer)
        return false;
    // This mirrors waterMarkInit: the audio object becomes the layer's audio source player when
    // one exists.
    if (audio->sourceObject)
        PlayerAudioBg_SetSourcePlayer(static_cast<CodecPlayer>(layer), static_cast<CodecPlayer>(audio->sourceObject.get()));
    return audioBgRefresh(layer);
}

bool QTLTemplateSetting::audioBgRefresh(void* layer)
{
    return refreshAudioBackgroundSet(layer);
}
