#pragma once

#include <QString>

// One set of colour values and an image filter, with the conversions into the values
// the codec library takes.
class QVBaseEffectParam
{
public:
    QVBaseEffectParam();
    virtual ~QVBaseEffectParam();

    void reset();
    bool operator==(const QVBaseEffectParam& other) const;
    bool operator!=(const QVBaseEffectParam& other) const;

    // -100 .. 100 becomes 0 .. 400 with 100 unchanged (negative v + 100, else 3v + 100).
    int brightnessValue() const;
    int saturationValue() const;
    int contrastValue() const;
    // Degrees, truncated toward zero.
    int hueValue() const;

    int m_brightness; // -100 .. 100
    int m_saturation;
    int m_contrast;
    double m_hue; // -100 .. 100
    int m_lumaOffset; // -255 .. 255, derived from the brightness
    int m_colorBalance1;
    int m_colorBalance2;
    int m_reserved1;
    int m_reserved2;
    int m_reserved3;
    QString m_filterName; // empty: no filter
    double m_filterStrength;
};
