/*
 * Builds a picture block's record together with a motion manager and pushes the picture to a
 * player layer. initSettings creates the manager before filling the record from a keyed stream and
 * syncs it afterwards. waterMarkInit attaches a source, makes the watermark visible and then
 * refreshes.
 */
#include "playback/media/QTLImageSetting.h"

bool QTLImageSetting::initSettings(QBaseMediaInfo& value)
{
    creatWMMotionMgr();
    const bool ok = fillImage(value, MemorySource::KeyedStream);
    synchrMediaSettingToMotionMgr();
    return ok;
}

bool QTLImageSetting::waterMarkInit(void* layer)
{
    // A missing layer or record still returns true.
    if (!layer || !imageWatermarkInfo(false))
        return true;
    QImageWatermarkInfo* r = imageWatermarkInfo(false);
    const CodecPlayer p = static_cast<CodecPlayer>(layer);
    // An in-memory stream takes precedence over the file path. An empty path with no stream leaves
    // the layer's source as it was.
    if (r->sourceStream) {
        PlayerWatermark_SetSourceStream(p, r->sourceStream);
    } else if (!r->filePath.isEmpty()) {
        bool reversed = false;
        const QCodecStreamRef stream = openFileStream(r->filePath, QString(), false, r->stream_key, reversed);
        // A file that opens no stream changes no source, yet the watermark is still made visible
        // and refreshed.
        if (stream)
            PlayerWatermark_SetSourceStream(p, stream);
    }
    PlayerWatermark_SetVisible(p, 1);
    waterMarkRefresh(layer);
    synchrMediaSettingToMotionMgr();
    return true;
}

bool QTLImageSetting::waterMarkRefresh(void* layer)
{
    return refreshImageWatermarkSet(layer);
}
