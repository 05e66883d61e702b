/*
 * Sets up a text block's settings from its value and pushes the text onto a player layer.
 */
#include "playback/media/QStdTextSetting.h"

#include "playback/values/QBaseMediaInfo.h"

bool QStdTextSetting::initSettings(QBaseMediaInfo& value)
{
    // The flags are set first; they are what isSupperWMMotionMgr reports.
    textKeyframing = value.mBTextKeyframing;
    textMotion = value.mBTextMotion;
    creatWMMotionMgr();
    createHeadTailEffectMgr();
    synchrEffectToMotionMgr();
    QTextWatermarkInfo* text = textWatermarkInfo(false);
    // Without a text record it returns false before any defaults are filled.
    if (!text)
        return false;
    QTextWatermarkInfo own;
    // The value's own text record replaces ours whole; without one, only the plain text is taken.
    if (value.getTextWatermarkInfo(own, false))
        *text = own;
    else
        text->text = value.mText;
    fillDefaultText(value);
    synchrMediaSettingToMotionMgr();
    return true;
}

bool QStdTextSetting::waterMarkInit(void* layer)
{
    QTextWatermarkInfo* text = textWatermarkInfo(false);
    if (!layer || !text)
        return false;
    // The text is sent before the refresh, and the motion manager is synced even when the refresh
    // fails.
    PlayerText_SetText(static_cast<CodecPlayer>(layer), text->text.constData());
    const bool ok = waterMarkRefresh(layer);
    synchrMediaSettingToMotionMgr();
    return ok;
}

bool QStdTextSetting::waterMarkRefresh(void* layer)
{
    return refreshTextWatermarkSet(layer);
}
