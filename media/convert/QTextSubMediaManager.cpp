/*
 * Manages text overlays. addMedia creates a QTextWatermarkSettings filled with reset() defaults
 * and registers it through addSubMedia. textWatermark looks a record up by index.
 * refreshMediaConfig copies one record into the codec library's output parameters.
 */
#include "media/convert/QTextSubMediaManager.h"

#include "media/convert/FontNameText.h"
#include "platform/codec/Codrava.h"

using RN_MEDIA_COM::QSubMediaSetting;
using RN_MEDIA_COM::QTextWatermarkSettings;

QTextSubMediaManager::QTextSubMediaManager() = default;

QTextSubMediaManager::~QTextSubMediaManager() = default;

QSubMediaSetting* QTextSubMediaManager::addMedia()
{
    auto* setting = new QTextWatermarkSettings;
    addSubMedia(setting);
    return setting;
}

QTextWatermarkSettings* QTextSubMediaManager::textWatermark(int index)
{
    // The cast is unchecked; it holds for records created by addMedia.
    return static_cast<QTextWatermarkSettings*>(findMedia(index));
}

void QTextSubMediaManager::refreshMediaConfig(void* param, QSubMediaSetting* setting)
{
    // Does nothing when either pointer is null.
    if (!param || !setting)
        return;
    auto* p = static_cast<CodecOutputParams>(param);
    const auto& s = static_cast<const QTextWatermarkSettings&>(*setting);

    // Texts are converted to UTF-8 for each call, and each temporary lives until the end of its
    // statement.
    ParamText_SetText(p, s.m_text.toUtf8().constData());
    ParamText_SetAlpha(p, s.m_alpha);
    // Scales are truncated to whole numbers: 150.7 becomes 150.
    ParamText_SetScale(p, int(s.m_scaleX), int(s.m_scaleY));
    ParamText_SetTopmost(p, s.m_topmost);
    ParamText_SetAssType(p, s.m_assType);
    ParamText_SetFontName(p, FontNameText::withoutVerticalMark(s.m_fontName.toUtf8()).constData());
    if (!s.m_fontFile.isEmpty())
        ParamText_SetFontFile(p, s.m_fontFile.toUtf8().constData());
    ParamText_SetSize(p, s.m_fontSize);
    ParamText_SetBold(p, s.m_bold);
    ParamText_SetItalic(p, s.m_italic);
    ParamText_SetUnderline(p, s.m_underline);
    ParamText_SetStrikeout(p, s.m_strikeout);
    ParamText_SetAngle(p, s.m_angle);
    ParamText_SetColor(p, s.m_color);
    ParamText_SetShadowColor(p, s.m_shadowColor);
    ParamText_SetOutlineColor(p, s.m_outlineColor);
    ParamText_SetShadowOffset(p, s.m_shadowOffset);
    ParamText_SetOutlineSize(p, s.m_outlineSize);
    ParamText_SetSpacingH(p, s.m_spacingH);
    ParamText_SetSpacingV(p, s.m_spacingV);
    // With m_useAlign, the alignment and both margins are written and the position is not;
    // otherwise only the position is written.
    if (s.m_useAlign) {
        ParamText_SetAlign(p, s.m_align);
        ParamText_SetMarginH(p, s.m_marginH);
        ParamText_SetMarginV(p, s.m_marginV);
    } else {
        ParamText_SetPosition(p, s.m_posX, s.m_posY);
    }
}
