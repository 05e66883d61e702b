#pragma once

class QImageWatermarkInfo;
class QRNGeometryInfo;
class QTextWatermarkInfo;

// Converts the geometry of a combined block's child between the block's image rectangle,
// which may be turned, and the composition frame of width W and height H. The children store
// their geometry relative to the block; the motion managers convert it on every frame.
// Every conversion answers false and leaves its record as it was when it cannot convert.
class QBaseCombinedMediaManager
{
public:
    virtual ~QBaseCombinedMediaManager();

    static bool calcGeometryToSource(QRNGeometryInfo& geometry, const QImageWatermarkInfo* parent, int W, int H);
    static bool calcGeometryToSource(QImageWatermarkInfo* child, const QImageWatermarkInfo* parent, int W, int H);
    static bool calcGeometryToSource(QTextWatermarkInfo* child, const QImageWatermarkInfo* parent, int W, int H);

    static bool calcGeometryToRelative(QRNGeometryInfo& geometry, const QImageWatermarkInfo* parent, int W, int H);
    static bool calcGeometryToRelative(QImageWatermarkInfo* child, const QImageWatermarkInfo* parent, int W, int H);
    static bool calcGeometryToRelative(QTextWatermarkInfo* child, const QImageWatermarkInfo* parent, int W, int H);
};
