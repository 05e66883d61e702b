/*
 * Converts a combined block child's geometry between coordinates relative to its parent's image
 * rectangle and coordinates of a W by H frame. The record overloads copy a child's fields into a
 * QRNGeometryInfo with geometryOf, run the matching core conversion on that copy, and write the
 * result back with storeInto only when it answers true. Positions and sizes are fractions of the
 * frame or of the parent rectangle, and a text child's size lives in its scale factors rather than
 * in its width and height. Text conversions toward relative coordinates always run with
 * adopt-scale off.
 */
#include "playback/effects/QBaseCombinedMediaManager.h"

#include "playback/effects/QRNGeometryInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QTextWatermarkInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians, used to turn a child's offset by the parent's angle.
const double kRadiansPerDegree = 0.017453292519943295;

// Image records keep their scales outside the conversion: storeInto writes back angle, position
// and size only, while the scales are read here to size the child.
QRNGeometryInfo geometryOf(const QImageWatermarkInfo& record)
{
    QRNGeometryInfo g;
    g.angle = record.angle;
    g.x = record.xpos;
    g.y = record.ypos;
    g.w = record.width;
    g.h = record.height;
    g.scaleX = record.scale_x;
    g.scaleY = record.scale_y;
    g.isText = false;
    return g;
}

void storeInto(QImageWatermarkInfo& record, const QRNGeometryInfo& g)
{
    record.angle = g.angle;
    record.xpos = g.x;
    record.ypos = g.y;
    record.width = g.w;
    record.height = g.h;
}

// Text records carry the adopt-scale flag into the geometry, and their storeInto writes the scales
// back because a text child's size lives in them.
QRNGeometryInfo geometryOf(const QTextWatermarkInfo& record, bool adoptScale)
{
    QRNGeometryInfo g;
    g.angle = record.text_angle;
    g.x = record.xpos;
    g.y = record.ypos;
    g.w = record.boxWidth;
    g.h = record.boxHeight;
    g.scaleX = record.scale_x;
    g.scaleY = record.scale_y;
    g.isText = true;
    g.adoptScale = adoptScale;
    return g;
}

void storeInto(QTextWatermarkInfo& record, const QRNGeometryInfo& g)
{
    record.text_angle = g.angle;
    record.xpos = g.x;
    record.ypos = g.y;
    record.boxWidth = g.w;
    record.boxHeight = g.h;
    record.scale_x = g.scaleX;
    record.scale_y = g.scaleY;
}

} // namespace

QBaseCombinedMediaManager::~QBaseCombinedMediaManager() = default;

bool QBaseCombinedMediaManager::calcGeometryToSource(QRNGeometryInfo& geometry, const QImageWatermarkInfo* parent,
                                                     int W, int H)
{
    if (!parent)
        return false;
    // Worked on a copy: a conversion that fails half-way leaves the geometry as it was.
    QRNGeometryInfo g = geometry;
    const qint32 a = parent->angle;
    const double pw = parent->width;
    const double ph = parent->height;
    g.angle += a;
    // The child's offset in frame fractions: a parent at 0.2, 0.1 sized 0.5 by 0.4 with a child at
    // 0.5, 0.5 gives l 0.25 and m 0.2, so an unturned child lands at 0.45, 0.3.
    double l = g.x * pw;
    double m = g.y * ph;
    if (a != 0) {
        // The offset turns with the parent in pixels, where a degree is a degree on any frame.
        if (W == 0 || H == 0)
            return false;
        const double r = a * kRadiansPerDegree;
        // Fractions are scaled to pixels, turned and scaled back: with a at 90, W 1920, H 1080, l
        // 0.1 and m 0, turnedL is 0 and turnedM is 0.1 * 1920 / 1080, about 0.178.
        const double turnedL = (std::cos(r) * l * W - std::sin(r) * m * H) / W;
        const double turnedM = (std::cos(r) * m * H + std::sin(r) * l * W) / H;
        l = turnedL;
        m = turnedM;
    }
    g.x = parent->xpos + l;
    g.y = parent->ypos + m;
    if (!g.isText) {
        // An image child's size is its fraction of the parent times its percent scale: parent
        // width 0.5, child width 1 at scale 100 gives 0.5.
        g.w = pw * g.w * g.scaleX / 100;
        g.h = ph * g.h * g.scaleY / 100;
    } else if (g.adoptScale) {
        // The child takes the smaller-over-larger ratio of the frame's stretch against the
        // parent's frame size in each direction: W 1920 over 960 is 2, H 1080 over 1080 is 1, so
        // both scales are halved.
        const double A = std::trunc(parent->frameWidth);
        const double B = std::trunc(parent->frameHeight);
        if (A == 0 || B == 0)
            return false;
        const double rw = W / A;
        const double rh = H / B;
        const double ratio = std::min(rw, rh) / std::max(rw, rh);
        g.scaleX *= ratio;
        g.scaleY *= ratio;
    } else {
        const double A = std::trunc(parent->refWidth);
        const double B = std::trunc(parent->refHeight);
        if (A == 0 || B == 0)
            return false;
        // Otherwise the scale follows the parent's pixel size against its reference size: W 1920
        // times width 0.5 is 960, so against a refWidth of 960 the scale stays as it is.
        g.scaleX = std::trunc(W * pw) * g.scaleX / A;
        g.scaleY = g.scaleY * std::trunc(H * ph) / B;
    }
    geometry = g;
    return true;
}

bool QBaseCombinedMediaManager::calcGeometryToRelative(QRNGeometryInfo& geometry, const QImageWatermarkInfo* parent,
                                                       int W, int H)
{
    if (!parent)
        return false;
    const qint32 a = parent->angle;
    const double pw = parent->width;
    const double ph = parent->height;
    // A parent without area has no inside to be relative to.
    if (pw == 0 || ph == 0)
        return false;
    QRNGeometryInfo g = geometry;
    // The angle difference is kept in 0 to 359 for differences down to -360: a child at 30 under a
    // parent at 90 gives 300.
    g.angle = (g.angle - a + 360) % 360;
    const double dx = g.x - parent->xpos;
    const double dy = g.y - parent->ypos;
    if (a != 0) {
        if (W == 0 || H == 0)
            return false;
        const double r = a * kRadiansPerDegree;
        // The inverse of the turn in calcGeometryToSource, divided by the parent's pixel size so
        // the result is a fraction of the parent.
        g.x = (std::cos(r) * dx * W + std::sin(r) * dy * H) / (pw * W);
        g.y = (std::cos(r) * dy * H - std::sin(r) * dx * W) / (ph * H);
    } else {
        g.x = dx / pw;
        g.y = dy / ph;
    }
    if (!g.isText) {
        // Both directions multiply by the scale: the two are inverse only at 100 %.
        g.w = g.w / pw * g.scaleX / 100;
        g.h = g.h / ph * g.scaleY / 100;
    } else {
        // Inverse of the reference-size branch: the scale goes back by refWidth over the parent's
        // pixel width; this direction has no adopt-scale case.
        const double X = std::trunc(W * pw);
        const double Y = std::trunc(H * ph);
        if (X == 0 || Y == 0)
            return false;
        g.scaleX = std::trunc(parent->refWidth) * g.scaleX / X;
        g.scaleY = g.scaleY * std::trunc(parent->refHeight) / Y;
    }
    geometry = g;
    return true;
}

bool QBaseCombinedMediaManager::calcGeometryToSource(QImageWatermarkInfo* child, const QImageWatermarkInfo* parent,
                                                     int W, int H)
{
    if (!child || !parent)
        return false;
    QRNGeometryInfo g = geometryOf(*child);
    if (!calcGeometryToSource(g, parent, W, H))
        return false;
    storeInto(*child, g);
    return true;
}

bool QBaseCombinedMediaManager::calcGeometryToSource(QTextWatermarkInfo* child, const QImageWatermarkInfo* parent,
                                                     int W, int H)
{
    // Text conversions need a non-zero frame up front, while the image overload needs it only for
    // a turned parent.
    if (!child || !parent || W == 0 || H == 0)
        return false;
    QRNGeometryInfo g = geometryOf(*child, child->adoptCombinedScale);
    if (!calcGeometryToSource(g, parent, W, H))
        return false;
    storeInto(*child, g);
    return true;
}

bool QBaseCombinedMediaManager::calcGeometryToRelative(QImageWatermarkInfo* child, const QImageWatermarkInfo* parent,
                                                       int W, int H)
{
    if (!child || !parent)
        return false;
    QRNGeometryInfo g = geometryOf(*child);
    if (!calcGeometryToRelative(g, parent, W, H))
        return false;
    storeInto(*child, g);
    return true;
}

bool QBaseCombinedMediaManager::calcGeometryToRelative(QTextWatermarkInfo* child, const QImageWatermarkInfo* parent,
                                                       int W, int H)
{
    if (!child || !parent || W == 0 || H == 0)
        return false;
    // Adopt-scale is off here, so a relative geometry is never built with the frame ratio.
    QRNGeometryInfo g = geometryOf(*child, false);
    if (!calcGeometryToRelative(g, parent, W, H))
        return false;
    storeInto(*child, g);
    return true;
}
