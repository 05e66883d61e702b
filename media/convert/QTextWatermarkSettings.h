#pragma once

#include "media/convert/QSubMediaSetting.h"

#include <QString>

namespace RN_MEDIA_COM {

// A text laid over the output.
class QTextWatermarkSettings : public QSubMediaSetting
{
public:
    QTextWatermarkSettings();
    QTextWatermarkSettings(const QTextWatermarkSettings& other);
    ~QTextWatermarkSettings() override;
    virtual QTextWatermarkSettings& operator=(const QTextWatermarkSettings& other);

    void reset();

    QString m_text;
    int m_alpha; // 0 .. 255
    double m_scaleX;
    double m_scaleY;
    double m_posX;
    double m_posY;
    bool m_topmost;
    bool m_assType; // the text is ASS override text
    bool m_useAlign; // alignment and margins instead of the position
    QString m_fontName; // a leading "@" is dropped
    QString m_fontFile; // handed over only when set
    int m_fontSize;
    bool m_bold;
    bool m_italic;
    bool m_underline;
    bool m_strikeout;
    int m_angle;
    int m_align;
    quint32 m_color; // ARGB
    quint32 m_shadowColor;
    quint32 m_outlineColor;
    double m_shadowOffset;
    double m_outlineSize;
    double m_spacingH;
    double m_spacingV;
    double m_marginH;
    double m_marginV;
};

} // namespace RN_MEDIA_COM
