// The C interface: geometry objects.
#include "platform/codec/Codrava.h"

#include "platform/codec/Geometry.h"

using namespace codrava;

// Both open dimensions must be positive. GeometryRect::over builds the rectangle from them and
// from x, y, width and height.
CodecGeometry Geometry_Create(int openWidth, int openHeight, double x, double y, double width, double height)
{
    if (openWidth <= 0 || openHeight <= 0)
        return nullptr;
    return publishHandle<CodecGeometry>(
        new Geometry(GeometryRect::over(openWidth, openHeight, x, y, width, height)));
}

// Each generated getter reads one field of the stored rect; an unknown handle gives 0.
#define GEOMETRY_GET(name, member)                                                      \
    int name(CodecGeometry geometry)                                                    \
    {                                                                                   \
        auto g = lookup<Geometry>(geometry);                                            \
        return g ? g->rect().member : 0;                                                \
    }

// The field mapping follows the macro arguments: GetValue01 reads left, Map01 top, Map02 width and
// Map03 height.
GEOMETRY_GET(Geometry_GetValue01, left)
GEOMETRY_GET(Geometry_Map01, top)
GEOMETRY_GET(Geometry_Map02, width)
GEOMETRY_GET(Geometry_Map03, height)

void Geometry_SetValue01(CodecGeometry geometry)
{
    // The first release drops the reference this lookup added, and the second drops the caller's.
    if (CodecObject* g = CodecObject::acquire(geometry, Geometry::kKind)) {
        g->release();
        g->release();
    }
}
