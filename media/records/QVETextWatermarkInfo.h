#pragma once

#include <QString>

// A text watermark drawn by the codec library or painted by the system.
class QVETextWatermarkInfo
{
public:
    QVETextWatermarkInfo();
    virtual ~QVETextWatermarkInfo();

    void reset();
    bool operator==(const QVETextWatermarkInfo& other) const;
    bool operator!=(const QVETextWatermarkInfo& other) const;

    QString m_text; // empty: no text watermark
    int m_opacity; // percent
    quint32 m_textColor; // 0xAARRGGBB
    QString m_fontFamily;
    int m_fontSize; // pixels
    bool m_bold;
    bool m_italic;
    bool m_underline;
    bool m_strikeOut;
    quint32 m_outlineColor; // 0xAARRGGBB
    int m_outlineSize;
    double m_posX;
    double m_posY;
    double m_scaleX; // percent
    double m_scaleY;
    int m_angle; // degrees
    int m_alignment; // anchor code, or -1 for the position fields
    bool m_sizeStale; // the box must be measured again
    double m_boxWidth; // fraction of the frame
    double m_boxHeight;
};
