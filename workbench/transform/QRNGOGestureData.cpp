/*
 * Turns one overlay item's setting, stored as fractions of the frame plus an integer angle in
 * degrees, into pixel geometry for the editor. Every query scales x, y, width and height by the
 * frame size it is given and works on the upright rectangle. Results are then turned about the
 * item's centre by the angle, or the mouse is first turned back by the opposite angle. The hit
 * test and the paint data put handles at the same corners, edge midpoints and rotate point, all
 * sized from m_handleSize. The static point lists feed the manager's snapping and return nothing
 * for a setting without itemData.
 */
#include "workbench/transform/QRNGOGestureData.h"

#include "workbench/transform/QRNGOArithmeticClass.h"

#include <cmath>

namespace {

using Arith = QRNGOArithmeticClass;

// Adds 0.5 and truncates toward zero: 12.5 gives 13, 12.4 gives 12, and -0.7 gives 0 because
// trunc(-0.2) is 0.
int pixel(double value)
{
    return int(std::trunc(value + 0.5));
}

// The square of a handle, corners listed clockwise from the top left.
void handleSquare(QPointF centre, int half, QPointF *quad)
{
    quad[0] = QPointF(centre.x() - half, centre.y() - half);
    quad[1] = QPointF(centre.x() + half, centre.y() - half);
    quad[2] = QPointF(centre.x() + half, centre.y() + half);
    quad[3] = QPointF(centre.x() - half, centre.y() + half);
}

// True when p lies in the square of side twice half around handle, under pointIsIntoRect's rule,
// so a point on the square's right side counts as outside.
bool inHandle(QPointF p, QPointF handle, int half)
{
    QPointF quad[4];
    handleSquare(handle, half, quad);
    return Arith::pointIsIntoRect(p, quad);
}

// The exact pixel rectangle of an item with its handle points, before the item is turned.
struct ExactRect {
    // X and Y are the top-left corner, Wd and Hd the size and cx, cy the centre, all in unrounded
    // pixels; x = 0.25 and width = 0.5 on a 640-wide frame give X = 160, Wd = 320 and cx = 320.
    double X, Y, Wd, Hd, cx, cy;

    // cx and cy read X, Wd, Y and Hd in the initialiser list, which works because those members
    // are declared before them.
    ExactRect(const QRNGOGestureSetting &s, QSize frame)
        : X(s.x * frame.width()), Y(s.y * frame.height()), Wd(s.width * frame.width()),
          Hd(s.height * frame.height()), cx(X + Wd / 2), cy(Y + Hd / 2)
    {
    }
    QPointF centre() const { return QPointF(cx, cy); }
};

} // namespace

// Move state, rotate handle type and handle size keep their defaults.
QRNGOGestureData::QRNGOGestureData(const QRNGOGestureSetting &setting, QSize resolution)
    : QRNGOGestureSetting(setting), m_resolution(resolution)
{
}

// m_handleSize is not copied; it takes its default of HandleSize.
QRNGOGestureData::QRNGOGestureData(const QRNGOGestureData &other)
    : QRNGOGestureSetting(other), m_resolution(other.m_resolution), m_moveState(other.m_moveState),
      m_rotatePtType(other.m_rotatePtType)
{
}

// As in the copy constructor, the handle size goes back to HandleSize instead of being copied.
QRNGOGestureData &QRNGOGestureData::operator=(const QRNGOGestureData &other)
{
    QRNGOGestureSetting::operator=(other);
    m_resolution = other.m_resolution;
    m_moveState = other.m_moveState;
    m_handleSize = HandleSize;
    m_rotatePtType = other.m_rotatePtType;
    return *this;
}

QRNGOGestureSetting QRNGOGestureData::gestureSetting() const
{
    return QRNGOGestureSetting(*this);
}

// Replaces only the setting part; resolution, move state, rotate handle type and handle size stay,
// which lets the manager update a dragged item in place.
void QRNGOGestureData::setGestureSetting(const QRNGOGestureSetting &setting)
{
    QRNGOGestureSetting::operator=(setting);
}

// The rotate handle type is kept, so a type stamped by the manager survives a reset.
void QRNGOGestureData::reset()
{
    QRNGOGestureSetting::operator=(QRNGOGestureSetting());
    m_resolution = QSize(0, 0);
    m_moveState = MoveNone;
    m_handleSize = HandleSize;
}

// The handle sits one and a half handle sizes out: with m_handleSize 10 that is 15, so RotatePtTop
// puts it 15 pixels above the top edge's midpoint, and RotatePtCenter or any other value 15 pixels
// right of the centre. Arguments are upright; callers turn the result.
QPointF QRNGOGestureData::rotateHandle(QPointF centre, double left, double top, double right, double bottom) const
{
    const int distance = m_handleSize + m_handleSize / 2;
    switch (m_rotatePtType) {
    case RotatePtLeft:
        return QPointF(left - distance, centre.y());
    case RotatePtTop:
        return QPointF(centre.x(), top - distance);
    case RotatePtRight:
        return QPointF(right + distance, centre.y());
    case RotatePtBottom:
        return QPointF(centre.x(), bottom + distance);
    default:
        return QPointF(centre.x() + distance, centre.y());
    }
}

// Here the rectangle is rounded to whole pixels before the handles are placed, and the mouse is
// turned back about that rounded centre so every handle can be tested on the upright rectangle.
QRNGOMoveState QRNGOGestureData::getMoveStateFromMouseMovePoint(QPoint mouse, QSize frame, bool centreOnly) const
{
    const int L = pixel(x * frame.width());
    const int T = pixel(y * frame.height());
    const int Wp = pixel(width * frame.width());
    const int Hp = pixel(height * frame.height());
    const QPointF c(L + Wp * 0.5, T + Hp * 0.5);
    // With m_handleSize 10 each handle is a 10 pixel square around its point.
    const int half = m_handleSize / 2;

    // Undo the item's turn so the handles can be tested upright.
    QPointF p;
    // 360 - angle % 360 also undoes negative angles: angle -30 gives 390, the same as turning by
    // 30.
    Arith::RotateFromAngleF(p, QPointF(mouse), c, 360 - angle % 360);

    struct Handle {
        QPointF pos;
        QRNGOMoveState state;
        bool offered;
    };
    // Edge handles come first and only without bCornerOnly, then the corners, then the rotate
    // handle only when bRotatable; the first square holding the point wins, so on a tiny item an
    // edge handle beats the corners.
    const Handle handles[] = {
        {QPointF(c.x(), T), MoveTop, !bCornerOnly},
        {QPointF(L, c.y()), MoveLeft, !bCornerOnly},
        {QPointF(L + Wp, c.y()), MoveRight, !bCornerOnly},
        {QPointF(c.x(), T + Hp), MoveBottom, !bCornerOnly},
        {QPointF(L, T + Hp), MoveLeftBottom, true},
        {QPointF(L + Wp, T), MoveRightTop, true},
        {QPointF(L + Wp, T + Hp), MoveRightBottom, true},
        {QPointF(L, T), MoveLeftTop, true},
        {rotateHandle(c, L, T, L + Wp, T + Hp), MoveRotate, bool(bRotatable)},
    };
    for (const Handle &h : handles) {
        if (h.offered && inHandle(p, h.pos, half))
            return h.state;
    }
    // With centreOnly only the handle-sized square at the centre counts as the body; otherwise any
    // point of the upright rectangle gives MoveAll.
    if (centreOnly)
        return inHandle(p, c, half) ? MoveAll : MoveNone;
    const QPointF body[4] = {QPointF(L, T), QPointF(L + Wp, T), QPointF(L + Wp, T + Hp), QPointF(L, T + Hp)};
    return Arith::pointIsIntoRect(p, body) ? MoveAll : MoveNone;
}

// Uses the exact, unrounded rectangle. The outline lists corners clockwise from the top-left with
// edge midpoints between them unless bCornerOnly; a rotatable item also gets its centre appended,
// which yields one extra piece reaching to the rotate handle.
GesturePaintData QRNGOGestureData::getGesturePaintData(QSize frame) const
{
    const ExactRect r(*this, frame);
    // Integer division comes first: m_handleSize 10 gives Q = 5, and 11 would also give 5.
    const double Q = m_handleSize / 2;
    const QPointF c = r.centre();
    const double right = r.X + r.Wd;
    const double bottom = r.Y + r.Hd;
    const QPointF rotatePt = rotateHandle(c, r.X, r.Y, right, bottom);

    struct Point {
        QPointF pos;
        QRNGOMoveState state;
    };
    QList<Point> outline;
    outline << Point{QPointF(r.X, r.Y), MoveLeftTop};
    if (!bCornerOnly)
        outline << Point{QPointF(r.cx, r.Y), MoveTop};
    outline << Point{QPointF(right, r.Y), MoveRightTop};
    if (!bCornerOnly)
        outline << Point{QPointF(right, r.cy), MoveRight};
    outline << Point{QPointF(r.X + std::trunc(r.Wd), r.Y + std::trunc(r.Hd)), MoveRightBottom};
    if (!bCornerOnly)
        outline << Point{QPointF(r.cx, bottom), MoveBottom};
    outline << Point{QPointF(r.X, bottom), MoveLeftBottom};
    if (!bCornerOnly)
        outline << Point{QPointF(r.X, r.cy), MoveLeft};

    // Every outline point is also a handle, and the centre is always a handle even when it is not
    // in the outline.
    QList<Point> handles = outline;
    handles << Point{c, MoveAll};
    if (bRotatable) {
        outline << Point{c, MoveAll};
        handles << Point{rotatePt, MoveRotate};
    }

    // Outline pieces run between the handles, never under a handle square.
    QList<QVector<QPointF>> segments;
    // With edge handles the rotate line starts Q beyond the edge midpoint so it clears that
    // handle; with corners only it starts on the edge itself.
    const double edgeSkip = bCornerOnly ? 0 : Q;
    // Each piece runs from one point to the next, shortened by Q at both ends, and is kept only if
    // something is left: a top edge 8 pixels wide with corners only gives from = X + 5 and to = X
    // + 3, so nothing is drawn.
    for (int i = 0; i < outline.size(); ++i) {
        const QPointF p = outline[i].pos;
        const QPointF next = i + 1 < outline.size() ? outline[i + 1].pos : outline[0].pos;
        const QPointF first = outline[0].pos;
        QPointF from, to;
        bool runs = false;
        switch (outline[i].state) {
        case MoveLeftTop:
        case MoveTop:
            from = p + QPointF(Q, 0);
            to = next + QPointF(-Q, 0);
            runs = to.x() > from.x();
            break;
        case MoveRightTop:
        case MoveRight:
            from = p + QPointF(0, Q);
            to = next + QPointF(0, -Q);
            runs = to.y() > from.y();
            break;
        case MoveRightBottom:
        case MoveBottom:
            from = p + QPointF(-Q, 0);
            to = next + QPointF(Q, 0);
            runs = to.x() < from.x();
            break;
        // Without edge handles the next entry may be the appended centre, so this corner closes to
        // the first point instead.
        case MoveLeftBottom:
            from = p + QPointF(0, -Q);
            to = (bCornerOnly ? first : next) + QPointF(0, Q);
            runs = to.y() < from.y();
            break;
        // The left midpoint is the last edge point and closes the outline to the top-left corner,
        // since the next entry may be the centre.
        case MoveLeft:
            from = p + QPointF(0, -Q);
            to = first + QPointF(0, Q);
            runs = to.y() < from.y();
            break;
        // Only the appended centre lands here; its piece ends Q short of the rotate handle and
        // starts at the edge or centre that handle sits beside.
        default:
            runs = true;
            switch (m_rotatePtType) {
            case RotatePtLeft:
                from = QPointF(r.X - edgeSkip, r.cy);
                to = rotatePt + QPointF(Q, 0);
                break;
            case RotatePtTop:
                from = QPointF(r.cx, r.Y - edgeSkip);
                to = rotatePt + QPointF(0, Q);
                break;
            case RotatePtRight:
                from = QPointF(right + edgeSkip, r.cy);
                to = rotatePt + QPointF(-Q, 0);
                break;
            case RotatePtBottom:
                from = QPointF(r.cx, bottom + edgeSkip);
                to = rotatePt + QPointF(0, -Q);
                break;
            default:
                from = QPointF(r.cx + Q, r.cy);
                to = rotatePt + QPointF(-Q, 0);
                break;
            }
            break;
        }
        // Pieces are built upright and turned about the exact centre by the item's angle as the
        // last step.
        if (runs) {
            QPointF a, b;
            Arith::RotateFromAngleF(a, from, c, angle);
            Arith::RotateFromAngleF(b, to, c, angle);
            segments << QVector<QPointF>{a, b};
        }
    }

    GesturePaintData data;
    data.lines = segments;
    for (const Point &h : handles) {
        GesturePaintPoint point;
        Arith::RotateFromAngleF(point.pos, h.pos, c, angle);
        point.state = h.state;
        // A handle is active only while this item's move state equals that handle's state, as
        // during a hover or drag.
        point.active = m_moveState != MoveNone && m_moveState == h.state;
        data.points << point;
    }
    return data;
}

// Returns nine points, corners and edge midpoints clockwise from the top-left and then the centre,
// turned by the setting's angle; as frame fractions, or in pixels when pixels is set.
QList<QPointF> QRNGOGestureData::getPointListForAngle(const QRNGOGestureSetting *setting, QSize frame, bool pixels)
{
    QList<QPointF> points;
    if (!setting || !setting->itemData)
        return points;
    const ExactRect r(*setting, frame);
    const double right = r.X + r.Wd;
    const double bottom = r.Y + r.Hd;
    const QPointF upright[] = {
        {r.X, r.Y}, {r.cx, r.Y}, {right, r.Y}, {right, r.cy}, {right, bottom},
        {r.cx, bottom}, {r.X, bottom}, {r.X, r.cy}, {r.cx, r.cy},
    };
    // Dividing by 1 keeps pixels, so one loop serves both forms.
    const double W = pixels ? 1 : frame.width();
    const double H = pixels ? 1 : frame.height();
    for (const QPointF &p : upright) {
        QPointF t;
        Arith::RotateFromAngleF(t, p, r.centre(), setting->angle);
        points << QPointF(t.x() / W, t.y() / H);
    }
    return points;
}

// Gives the snap points of a drag state as frame fractions: the single handle point being dragged,
// or for MoveAll the four corners and the centre. Any other state gives an empty list.
QList<QPointF> QRNGOGestureData::getNearPointList(const QRNGOGestureSetting *setting, QSize frame, QRNGOMoveState state)
{
    QList<QPointF> points;
    if (!setting || !setting->itemData || frame.isEmpty())
        return points;
    const ExactRect r(*setting, frame);
    const double right = r.X + r.Wd;
    const double bottom = r.Y + r.Hd;
    QList<QPointF> upright;
    switch (state) {
    case MoveLeftTop: upright << QPointF(r.X, r.Y); break;
    case MoveLeftBottom: upright << QPointF(r.X, bottom); break;
    case MoveLeft: upright << QPointF(r.X, r.cy); break;
    case MoveRightTop: upright << QPointF(right, r.Y); break;
    case MoveRightBottom: upright << QPointF(right, bottom); break;
    case MoveRight: upright << QPointF(right, r.cy); break;
    case MoveTop: upright << QPointF(r.cx, r.Y); break;
    case MoveBottom: upright << QPointF(r.cx, bottom); break;
    case MoveAll:
        upright << QPointF(r.X, r.Y) << QPointF(right, r.Y) << QPointF(r.X, bottom) << QPointF(right, bottom)
                << r.centre();
        break;
    default: break;
    }
    for (const QPointF &p : upright) {
        QPointF t;
        Arith::RotateFromAngleF(t, p, r.centre(), setting->angle);
        points << QPointF(t.x() / frame.width(), t.y() / frame.height());
    }
    return points;
}

QList<double> QRNGOGestureData::getNearPointAxis(const QList<QPointF> &points, bool xAxis)
{
    QList<double> values;
    for (const QPointF &p : points)
        values << (xAxis ? p.x() : p.y());
    return values;
}

// p1 and p2 become frame fractions and the swept degrees about the fractional centre are added,
// truncated toward zero: a sweep of 29.8 adds 29 and -29.8 adds -29.
void QRNGOGestureData::RotateGestureSettingAngle(QPoint p1, QPoint p2, QSize frame)
{
    if (frame.isEmpty())
        return;
    const QPointF a(double(p1.x()) / frame.width(), double(p1.y()) / frame.height());
    const QPointF b(double(p2.x()) / frame.width(), double(p2.y()) / frame.height());
    angle += int(std::trunc(Arith::RotateAngleF(a, b, getCenterPointF())));
}

QPointF QRNGOGestureData::getCenterPointF() const
{
    return QPointF(x + width * 0.5, y + height * 0.5);
}

// Each coordinate is truncated: x = 0.1 and width = 0.25 on a 641-wide frame give trunc(80.125 +
// 64.1) = 144.
QPointF QRNGOGestureData::getCenterPointF(QSize frame) const
{
    const double W = frame.width();
    const double H = frame.height();
    return QPointF(std::trunc(W * width * 0.5 + x * W), std::trunc(H * height * 0.5 + y * H));
}

// The left edge and the width are rounded separately and the width halved by integer division: the
// same numbers give 64 + 160 / 2 = 144.
QPoint QRNGOGestureData::getCenterPoint(QSize frame) const
{
    return QPoint(pixel(x * frame.width()) + pixel(frame.width() * width) / 2,
                  pixel(y * frame.height()) + pixel(frame.height() * height) / 2);
}

QRectF QRNGOGestureData::getOrignalRectF() const
{
    return QRectF(x, y, width, height);
}

QRectF QRNGOGestureData::getOrignalRectF(QSize frame) const
{
    return QRectF(x * frame.width(), y * frame.height(), width * frame.width(), height * frame.height());
}

// Left, top, width and height are each rounded on their own, so the right edge can be a pixel off
// from rounding x + width.
QRect QRNGOGestureData::getOrignalRect(QSize frame) const
{
    return QRect(pixel(x * frame.width()), pixel(y * frame.height()), pixel(frame.width() * width),
                 pixel(frame.height() * height));
}

// With the default handle size the box is 12 by 8 pixels, from the right edge outward and ending
// at the bottom edge; it is turned about its own centre rather than the item's, and the path joins
// the four turned corners in order.
QPainterPath QRNGOGestureData::getResponseArea(QSize frame) const
{
    // A small box just right of the bottom-right corner, turned with the item.
    const QRectF r = getOrignalRectF(frame);
    const QRectF box(QPointF(r.right(), r.bottom() + 2 - m_handleSize), QPointF(r.right() + m_handleSize + 2, r.bottom()));
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    QPainterPath path;
    for (int i = 0; i < 4; ++i) {
        QPointF t;
        Arith::RotateFromAngleF(t, corners[i], box.center(), angle);
        if (i == 0)
            path.moveTo(t);
        else
            path.lineTo(t);
    }
    return path;
}
