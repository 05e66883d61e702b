/*
 * Pure arithmetic for the conversions declared in the header; no state is kept. The guarded
 * functions first set their outputs to a fallback (zero, or the given relative size in
 * changeMediaScale) and keep it when a frame or media size is zero. leftTopToCenter and
 * centerToLeftTop have no guard.
 */
#include "media/analysis/QMediaGeometryInterface.h"

#include "foundation/paths/QVeAnyUtiliy.h"

QMediaGeometryInterface::QMediaGeometryInterface() = default;

void QMediaGeometryInterface::convertToSource(double x, double y, double w, double h,
                                              int frameWidth, int frameHeight, double& outX,
                                              double& outY)
{
    outX = 0;
    outY = 0;
    if (frameWidth == 0 || frameHeight == 0)
        return;
    // Converts centre to left-top in fractions. With w = 0.2 and centre x = 0, outX = 0 - 0.1 +
    // 0.5 = 0.4. The frame size only gates the result and plays no part in the arithmetic.
    outX = x - w / 2 + 0.5;
    outY = y - h / 2 + 0.5;
}

void QMediaGeometryInterface::convertToRelative(double x, double y, double w, double h,
                                                int frameWidth, int frameHeight, double& outX,
                                                double& outY)
{
    outX = 0;
    outY = 0;
    if (frameWidth == 0 || frameHeight == 0)
        return;
    // The inverse of convertToSource: left-top 0.4 with w = 0.2 gives 0.4 + 0.1 - 0.5 = 0.
    outX = x + w / 2 - 0.5;
    outY = y + h / 2 - 0.5;
}

void QMediaGeometryInterface::leftTopToCenter(double x, double y, double w, double h,
                                              double& outX, double& outY)
{
    // Both inputs and outputs use the same origin; only the reference point moves between the
    // item's corner and its centre.
    outX = x + w / 2;
    outY = y + h / 2;
}

void QMediaGeometryInterface::centerToLeftTop(double x, double y, double w, double h,
                                              double& outX, double& outY)
{
    outX = x - w / 2;
    outY = y - h / 2;
}

void QMediaGeometryInterface::getResolutionSourcePos(double x, double y, int multiplier,
                                                     int width, int height, int& outX, int& outY)
{
    outX = 0;
    outY = 0;
    if (width == 0 || height == 0)
        return;
    // A zero multiplier counts as 1. For example, x = 0.25, width 1920 and multiplier 2 give
    // int(960) = 960; int() truncates toward zero.
    const int m = multiplier == 0 ? 1 : multiplier;
    outX = int(width * x * m);
    outY = int(height * y * m);
}

void QMediaGeometryInterface::getResolutionRelativePos(int x, int y, int multiplier, int width,
                                                       int height, double& outX, double& outY)
{
    outX = 0;
    outY = 0;
    if (width == 0 || height == 0)
        return;
    const int m = multiplier == 0 ? 1 : multiplier;
    // The inverse of getResolutionSourcePos: 960 / 1920 / 2 = 0.25.
    outX = double(x) / width / m;
    outY = double(y) / height / m;
}

double QMediaGeometryInterface::getMediaScale(double rw, double rh, double mw, double mh,
                                              double fw, double fh)
{
    if (QVeAnyUtiliy::equalDouble(rw, 0) || QVeAnyUtiliy::equalDouble(rh, 0))
        return 0;
    if (mw == 0 || mh == 0 || fw == 0 || fh == 0)
        return 0;
    // Compares rw/rh with (mw/fw)/(mh/fh) by cross-multiplying, so nothing is divided; the 1e-6
    // bias sends ties to the width ratio. For example, rw = rh = 1 with media 1920x1080 on a
    // 1280x720 frame gives 1382400 on both sides, so the result is 1280 / 1920 * 100, about 66.7.
    if (rw * fw * mh + 0.000001 > rh * fh * mw)
        return rw * fw / mw * 100;
    return rh * fh / mh * 100;
}

void QMediaGeometryInterface::changeMediaScale(double rw, double rh, double oldScale,
                                               double newScale, int frameWidth, int frameHeight,
                                               double& outWidth, double& outHeight)
{
    outWidth = rw;
    outHeight = rh;
    if (QVeAnyUtiliy::equalDouble(rw, 0) || QVeAnyUtiliy::equalDouble(rh, 0))
        return;
    if (frameWidth == 0 || frameHeight == 0)
        return;
    const double s0 = oldScale == 0 ? 1 : oldScale;
    const double s1 = newScale == 0 ? 1 : newScale;
    // The frame size cancels out, leaving rw * s1 / s0: going from scale 50 to 100 doubles the
    // relative size. A zero scale counts as 1.
    outWidth = rw * frameWidth * 100 / s0 * s1 / 100 / frameWidth;
    outHeight = rh * frameHeight * 100 / s0 * s1 / 100 / frameHeight;
}
