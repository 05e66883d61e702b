/*
 * Records painting as data. Tests give the device to a QPainter: its paintEngine hands out the
 * single engine it owns, and that engine accepts begin and end without doing anything. Each draw
 * override then builds a PaintCall through make, which snapshots the painter's transform, pen and
 * brush at that moment. Calls accumulate in one list across painters until the test clears it
 * through calls(). The device reports fixed metrics: the given size, 96 dpi and a pixel ratio of
 * 1, so layout code sees stable numbers.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <cmath>

// A paint device that draws nothing and keeps every call made on it with the painter's state
// at that moment, so that tests check the geometry a widget asks for rather than pixels.
struct PaintCall
{
    // The kind says which fields are filled. Path, Polygon and Lines keep a path, Image and Pixmap
    // keep pixels, and Text keeps a string.
    enum Kind { Path, Image, Rects, Ellipse, Polygon, Lines, Text, Pixmap };
    Kind kind;
    QTransform transform;
    QPen pen;
    QBrush brush;
    QRectF target;
    QRectF source; // image pixels for Image and Pixmap
    QPainterPath path;
    QImage image;
    QString text;

    // Rotation of the painter's transform in degrees, in (-180, 180].
    double rotation() const { return std::atan2(transform.m12(), transform.m11()) * 180.0 / M_PI; }
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    // Claiming every feature lets QPainter pass shapes, images and text to these overrides instead
    // of emulating them through other calls.
    RecordingPaintEngine() : QPaintEngine(AllFeatures) {}

    QVector<PaintCall> calls;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // State changes are ignored here; make reads the painter's current state at the time of each
    // draw instead.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        PaintCall c = make(PaintCall::Pixmap);
        c.target = r;
        c.source = sr;
        // The pixmap is stored as an image so tests inspect both kinds the same way.
        c.image = pm.toImage();
        calls.append(c);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        PaintCall c = make(PaintCall::Image);
        c.target = r;
        c.source = sr;
        c.image = image;
        calls.append(c);
    }
    void drawPath(const QPainterPath& path) override
    {
        PaintCall c = make(PaintCall::Path);
        c.path = path;
        c.target = path.boundingRect();
        calls.append(c);
    }
    // Each rectangle becomes its own entry, so drawing n rectangles in one call records n calls.
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            PaintCall c = make(PaintCall::Rects);
            c.target = rects[i];
            calls.append(c);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            PaintCall c = make(PaintCall::Rects);
            c.target = rects[i];
            calls.append(c);
        }
    }
    void drawEllipse(const QRectF& r) override
    {
        PaintCall c = make(PaintCall::Ellipse);
        c.target = r;
        calls.append(c);
    }
    // Integer ellipses go through the float version, so they record identically.
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        PaintCall c = make(PaintCall::Polygon);
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        c.path.addPolygon(polygon);
        c.target = polygon.boundingRect();
        calls.append(c);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            PaintCall c = make(PaintCall::Lines);
            c.path.moveTo(lines[i].p1());
            c.path.lineTo(lines[i].p2());
            // The rectangle runs from p1 to p2 without normalising, so its width or height is
            // negative when p2 lies left of or above p1.
            c.target = QRectF(lines[i].p1(), lines[i].p2());
            calls.append(c);
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        PaintCall c = make(PaintCall::Text);
        // Text is recorded as its anchor point with an empty size.
        c.target = QRectF(p, QSizeF());
        c.text = item.text();
        calls.append(c);
    }

private:
    PaintCall make(PaintCall::Kind kind) const
    {
        // Fields start at their defaults, so an identity transform, a default pen and a default
        // brush remain when no painter is active.
        PaintCall c{kind, {}, {}, {}, {}, {}, {}, {}, {}};
        if (painter()) {
            c.transform = painter()->transform();
            c.pen = painter()->pen();
            c.brush = painter()->brush();
        }
        return c;
    }
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    explicit RecordingPaintDevice(QSize size = QSize(200, 200)) : m_size(size) {}
    ~RecordingPaintDevice() override = default;

    // The engine is mutable so this const override can return it, and every painter on the device
    // records into the same list.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QVector<PaintCall>& calls() { return m_engine.calls; }

    // Returns copies of the matching calls in recording order.
    QVector<PaintCall> callsOf(PaintCall::Kind kind) const
    {
        QVector<PaintCall> out;
        for (const PaintCall& c : m_engine.calls)
            if (c.kind == kind)
                out.append(c);
        return out;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() / 4;
        case PdmHeightMM: return m_size.height() / 4;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // The scaled ratio is the ratio 1 multiplied by Qt's fixed scale factor.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingPaintEngine m_engine;
};
