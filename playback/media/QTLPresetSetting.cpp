/*
 * Fills and pushes whichever records a preset block holds: image, text and audio are each handled
 * only when the settings have that record. Init simply calls refresh, so every refresh sends the
 * source again as well as the settings.
 */
#include "playback/media/QTLPresetSetting.h"

#include "playback/values/QBaseMediaInfo.h"

bool QTLPresetSetting::initSettings(QBaseMediaInfo& value)
{
    if (imageWatermarkInfo(false)) {
        fillImage(value, MemorySource::PlainStream);
        synchrMediaSettingToMotionMgr();
    }
    if (QTextWatermarkInfo* text = textWatermarkInfo(false)) {
        QTextWatermarkInfo own;
        // The value's own text record replaces ours. Without one, only the value's text string is
        // copied into the existing record.
        if (value.getTextWatermarkInfo(own, false))
            *text = own;
        else
            text->text = value.mText;
    }
    if (audioBackgroundInfo(false))
        fillAudio(value);
    return true;
}

bool QTLPresetSetting::waterMarkInit(void* layer)
{
    return waterMarkRefresh(layer);
}

bool QTLPresetSetting::waterMarkRefresh(void* layer)
{
    bool ok = false;
    const CodecPlayer p = static_cast<CodecPlayer>(layer);
    // A stream takes precedence over a file. When there is no stream, the stream is set to null
    // before the file is given, and an empty path is passed as null.
    if (QImageWatermarkInfo* image = layer ? imageWatermarkInfo(false) : nullptr) {
        if (image->sourceStream) {
            PlayerWatermark_SetSourceStream(p, image->sourceStream);
        } else {
            PlayerWatermark_SetSourceStream(p, nullptr);
            const QByteArray path = image->filePath.toUtf8();
            PlayerWatermark_SetSourceFile(p, path.isEmpty() ? nullptr : path.constData());
        }
        ok = refreshImageWatermarkSet(layer);
        synchrMediaSettingToMotionMgr();
    }
    if (layer && textWatermarkInfo(false))
        ok = refreshTextWatermarkSet(layer) || ok;
    return ok;
}

bool QTLPresetSetting::audioBgInit(void* layer)
{
    return audioBgRefresh(layer);
}

bool QTLPresetSetting::audioBgRefresh(void* layer)
{
    // No layer or no audio record returns false before any source is touched.
    QAudioBackgroundInfo* audio = layer ? audioBackgroundInfo(false) : nullptr;
    if (!audio)
        return false;
    const CodecPlayer p = static_cast<CodecPlayer>(layer);
    if (audio->sourceStream) {
        PlayerAudioBg_SetSourceStream(p, audio->sourceStream);
    } else {
        PlayerAudioBg_SetSourceStream(p, nullptr);
        const QByteArray path = audio->filePath.toUtf8();
        PlayerAudioBg_SetSourceFile(p, path.isEmpty() ? nullptr : path.constData());
    }
    return refreshAudioBackgroundSet(layer);
}
