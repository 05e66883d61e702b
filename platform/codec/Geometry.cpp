/*
 * Constructs a geometry object of its own kind that keeps the rectangle it is given.
 */
#include "platform/codec/Geometry.h"

namespace codrava {

Geometry::Geometry(const GeometryRect& rect) : CodecObject(kKind), m_rect(rect) {}

} // namespace codrava
