#pragma once

#include "effects/subtitle/QBaseRectImageDraw.h"

#include <initializer_list>

// Common ground of the drawers that build their shape as a path around the box: the box
// given to calcRect and the canvas rectangle the image covers, kept for the drawImage calls.
class QPathRectImageDraw : public QBaseRectImageDraw
{
public:
    V_EFFECT::vEffectRect shapeRect() const { return m_shapeRect; }
    QRectF imageRect() const { return m_imageRect; }

protected:
    ~QPathRectImageDraw() = default;

    // The shape box moved into the image's own coordinates.
    V_EFFECT::vEffectRect localShapeRect() const;

    // Widens a path's bounds so that the image reaches equally far beyond both sides of the
    // geometry, horizontally and vertically. Extents are cut to whole pixels first; absolute
    // takes their sizes whatever side of the geometry the bounds lie on.
    static QRectF balancedRect(const V_EFFECT::vEffectRect &geometry, const QRectF &bounds,
                               bool absolute);

    // A closed polygon through the points, in their order.
    static QPainterPath closedPolygon(std::initializer_list<QPointF> points);

    // Stores the box and the image rectangle balanced around the path's bounds.
    QRectF storeBalanced(const V_EFFECT::vEffectRect &geometry, const QPainterPath &path,
                         bool absolute);

    V_EFFECT::vEffectRect m_shapeRect;
    QRectF m_imageRect;
};
