// The C interface: the layers of a player's composition. No player exists in this
// library yet, so no handle is ever a player: every call refuses it and does nothing,
// answering 0 or null.
#include "platform/codec/Codrava.h"

void Player_BeginUpdate(CodecPlayer)
{
}

void Player_EndUpdate(CodecPlayer)
{
}

int Player_SelectProgram(CodecPlayer, int)
{
    return 0;
}

void Player_SelectAudioStream(CodecPlayer, int)
{
}

void Player_SetVolume(CodecPlayer, int)
{
}

int Player_SetSpeed(CodecPlayer, int)
{
    return 0;
}

void PlayerMain_SetFlip(CodecPlayer, int)
{
}

void PlayerMain_SetRotation(CodecPlayer, int)
{
}

void PlayerMain_SetCropRect(CodecPlayer, double, double, double, double)
{
}

void PlayerMain_SetCropSize(CodecPlayer, int, int)
{
}

void PlayerMain_SetAspectMode(CodecPlayer, int, int)
{
}

void PlayerMain_SetSaturation(CodecPlayer, int)
{
}

void PlayerMain_SetContrast(CodecPlayer, int)
{
}

void PlayerMain_SetHue(CodecPlayer, int)
{
}

void PlayerMain_SetBrightness(CodecPlayer, int)
{
}

void PlayerMain_SetDenoise(CodecPlayer, int, int)
{
}

void PlayerMain_SetAudioValue02(CodecPlayer, int64_t)
{
}

void PlayerMain_SetRate(CodecPlayer, int)
{
}

void PlayerWatermark_SetCount(CodecPlayer, int)
{
}

void PlayerWatermark_SelectIndex(CodecPlayer, int)
{
}

CodecWatermarkObject PlayerWatermark_Get(CodecPlayer, int)
{
    return nullptr;
}

void PlayerWatermark_SetSourceFile(CodecPlayer, const char*)
{
}

void PlayerWatermark_SetSourceStream(CodecPlayer, CodecStream)
{
}

void PlayerWatermark_SetSourceTrack(CodecPlayer, CodecTrack)
{
}

void PlayerWatermark_SetReverseSource(CodecPlayer, CodecStream, int, int)
{
}

void PlayerWatermark_SetPosition(CodecPlayer, double, double)
{
}

void PlayerWatermark_SetSize(CodecPlayer, double, double)
{
}

void PlayerWatermark_SetCropRect(CodecPlayer, double, double, double, double)
{
}

void PlayerWatermark_SetMixMode(CodecPlayer, int)
{
}

void PlayerWatermark_SetLoop(CodecPlayer, int)
{
}

void PlayerWatermark_SetAlpha(CodecPlayer, int)
{
}

void PlayerWatermark_SetAppend(CodecPlayer, int)
{
}

void PlayerWatermark_SetSaturation(CodecPlayer, int)
{
}

void PlayerWatermark_SetContrast(CodecPlayer, int)
{
}

void PlayerWatermark_SetHue(CodecPlayer, int)
{
}

void PlayerWatermark_SetBrightness(CodecPlayer, int)
{
}

void PlayerWatermark_SetColorBalance(CodecPlayer, int, int)
{
}

void PlayerWatermark_GetDefaultSize(CodecPlayer, int, int, double*, double*)
{
}

void PlayerWatermark_SetTimeRange(CodecPlayer, int64_t, int64_t)
{
}

void PlayerText_SetText(CodecPlayer, const char*)
{
}

void PlayerText_SetAlpha(CodecPlayer, int)
{
}

void PlayerText_SetFontName(CodecPlayer, const char*)
{
}

void PlayerText_SetPosition(CodecPlayer, double, double)
{
}

void PlayerText_SetAngle(CodecPlayer, int)
{
}

void PlayerText_SetScale(CodecPlayer, int, int)
{
}

void PlayerText_SetColor(CodecPlayer, uint32_t)
{
}

void PlayerText_SetSize(CodecPlayer, int)
{
}

void PlayerText_SetBold(CodecPlayer, int)
{
}

void PlayerText_SetItalic(CodecPlayer, int)
{
}

void PlayerText_SetUnderline(CodecPlayer, int)
{
}

void PlayerText_SetStrikeout(CodecPlayer, int)
{
}

void PlayerText_SetOutlineColor(CodecPlayer, uint32_t)
{
}

void PlayerText_SetOutlineSize(CodecPlayer, double)
{
}

int PlayerText_GetRect(CodecPlayer, double*, double*)
{
    return 0;
}

void PlayerAudioBg_SetCount(CodecPlayer, int)
{
}

CodecAudioBgObject PlayerAudioBg_Get(CodecPlayer, int)
{
    return nullptr;
}

void PlayerAudioBg_Select(CodecPlayer, CodecAudioBgObject)
{
}

void PlayerAudioBg_SelectIndex(CodecPlayer, int)
{
}

void PlayerAudioBg_LinkAfter(CodecPlayer, CodecAudioBgObject, CodecAudioBgObject)
{
}

void PlayerAudioBg_SetSourceFile(CodecPlayer, const char*)
{
}

void PlayerAudioBg_SetSourceStream(CodecPlayer, CodecStream)
{
}

void PlayerAudioBg_SetReverseSource(CodecPlayer, CodecStream, int, int)
{
}

void PlayerAudioBg_SetEnable(CodecPlayer, int)
{
}

void PlayerAudioBg_SetLoop(CodecPlayer, int)
{
}

void PlayerAudioBg_SetTimeRange(CodecPlayer, int64_t, int64_t)
{
}

void PlayerAudioBg_SetValue02(CodecPlayer, int)
{
}

void PlayerAudioBg_SetDenoise(CodecPlayer, int, int)
{
}

void PlayerAudioBg_SetRate(CodecPlayer, int)
{
}

void PlayerAudioBg_SetVolume(CodecPlayer, int)
{
}

void PlayerEffect_SelectArea(CodecPlayer, int)
{
}

void PlayerEffect_SetMode(CodecPlayer, int)
{
}

unsigned PlayerEffect_InstallFilter(void*, const char*, void*, int)
{
    return 0;
}

void PlayerSubtitle_SelectStream(CodecPlayer, int)
{
}

void PlayerSubtitle_SetExternal(CodecPlayer, int)
{
}

void PlayerSubtitle_SetFile(CodecPlayer, const char*)
{
}

void PlayerSubtitle_SetAlpha(CodecPlayer, int)
{
}

void PlayerSubtitle_SetFontName(CodecPlayer, const char*)
{
}

void PlayerSubtitle_SetFontSize(CodecPlayer, int)
{
}

void PlayerSubtitle_SetBold(CodecPlayer, int)
{
}

void PlayerSubtitle_SetItalic(CodecPlayer, int)
{
}

void PlayerSubtitle_SetUnderline(CodecPlayer, int)
{
}

void PlayerSubtitle_SetStrikeout(CodecPlayer, int)
{
}

void PlayerSubtitle_SetValue02(CodecPlayer, int64_t)
{
}

void PlayerSubtitle_SetValue03(CodecPlayer, int)
{
}

void PlayerSubtitle_SetValue04(CodecPlayer, uint32_t)
{
}

void PlayerSubtitle_SetValue06(CodecPlayer, uint32_t)
{
}

void PlayerSubtitle_SetValue07(CodecPlayer, int)
{
}

void PlayerSubtitle_SetValue09(CodecPlayer, double)
{
}

void PlayerSubtitle_SetValue12(CodecPlayer, double)
{
}

void PlayerSubtitle_SetValue13(CodecPlayer, double)
{
}
