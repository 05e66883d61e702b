#pragma once

#include "effects/subtitle/TextBackgoundImageInfo.h"

// A text background on a canvas: drawn around a text rectangle given as fractions of the
// canvas, handed out as PNG bytes or raw pixels. Reference counted. The slot order is shared
// with the playback.
class ITextBackgoundEff
{
public:
    virtual ~ITextBackgoundEff() = default;
    virtual void setResolution(unsigned int width, unsigned int height) = 0;
    virtual void setScale(double horizontal, double vertical) = 0;
    virtual bool setImageGeometry(double x, double y, double width, double height) = 0;
    // Where the drawn picture goes and its size, as fractions of the canvas.
    virtual bool getImageGeometry(double &x, double &y, double &width, double &height) = 0;
    virtual TextBackgoundImageInfo ProcessImageInfo() = 0;
    // The PNG bytes, owned by the effect and valid until the next drawing.
    virtual const unsigned char *ProcessImage() = 0;
    virtual int ImageDataLength() = 0;
    virtual ITextBackgoundEff *Refrence() = 0;
    // Drops one reference; the last one deletes the effect.
    virtual void Release() = 0;
};
