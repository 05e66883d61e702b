// CodecGeometry: a rectangle of fractions over an open size, answered in pixels.
#pragma once

#include "platform/codec/CodecObject.h"
#include "platform/codec/GeometryRect.h"

namespace codrava {

class Geometry : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Geometry;

    explicit Geometry(const GeometryRect& rect);
    const GeometryRect& rect() const { return m_rect; }

private:
    GeometryRect m_rect;
};

} // namespace codrava
