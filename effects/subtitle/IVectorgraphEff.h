#pragma once

// A vector shape on an image layer: given its rectangle on the canvas and its style, it
// draws the shape and hands it out as a 32-bit BMP file with the canvas rectangle the
// picture covers. The slot order is shared with the playback.
class IVectorgraphEff
{
public:
    virtual ~IVectorgraphEff() = default;
    // Canvas pixels.
    virtual bool setImageGeometry(double x, double y, double width, double height) = 0;
    // Where on the canvas the last drawn picture goes, and its size.
    virtual bool getImageGeometry(double &x, double &y, double &width, double &height) = 0;
    virtual bool SetParam(const char *name, double value) = 0;
    // The BMP bytes, owned by the effect and valid until the next drawing.
    virtual const unsigned char *ProcessImage() = 0;
    virtual int ImageDataLength() = 0;
    virtual double GetParam(const char *name) = 0;
};
