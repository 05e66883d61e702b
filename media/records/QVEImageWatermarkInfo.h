#pragma once

#include <QString>

// A picture watermark placed by the codec library (also the overlay of an effect
// layer): placement in fractions of the frame, painter transforms, and the picture's
// natural size, which equality leaves out with the flag that says it was measured.
class QVEImageWatermarkInfo
{
public:
    QVEImageWatermarkInfo();
    virtual ~QVEImageWatermarkInfo();

    void reset();
    bool operator==(const QVEImageWatermarkInfo& other) const;
    bool operator!=(const QVEImageWatermarkInfo& other) const;

    QString m_imagePath; // empty: no picture
    int m_opacity; // percent
    double m_posX;
    double m_posY;
    double m_width;
    double m_height;
    bool m_mirrorHorizontal;
    bool m_mirrorVertical;
    int m_angle; // degrees
    int m_alignment; // anchor code: row * 16 + column, or -1 for the position fields
    double m_scaleX; // percent of the natural size
    double m_scaleY;
    bool m_sizeInitialised;
    int m_pictureWidth;
    int m_pictureHeight;
};
