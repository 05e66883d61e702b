/*
 * Draws the outline of a stroke in progress over an image and passes the stroke to the current
 * tool. The host sets the image's widget rectangle with SetImgRect and feeds mouse events to
 * AddPoint in widget coordinates, and each event is mapped to canvas pixels for the tool. points
 * holds the outline for painting. For the polygon tool, normPoints holds the same vertices as
 * fractions of the image rectangle; these survive resizing and are what the tool receives.
 */
#include "workbench/drawing/QDrawAssistantWgt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstdlib>

namespace {
// These are the ids ToolID() returns for the tools that get an outline here; any other id only has
// its points forwarded.
const int kRectToolId = 1;
const int kLassoToolId = 2;
const int kPolygonToolId = 3;
}

QDrawAssistantWgt::QDrawAssistantWgt(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    pen = QPen(Qt::black, 2);
    pen.setDashPattern(dashes);
}

void QDrawAssistantWgt::SetPen(const QPen &newPen)
{
    pen = newPen;
}

QPen QDrawAssistantWgt::GetPen() const
{
    return pen;
}

// Clears the outgoing tool's points; neither tool is deleted, and the new one keeps whatever
// points it already has.
void QDrawAssistantWgt::SetTool(QBaseDrawTool *newTool)
{
    points.clear();
    normPoints.clear();
    if (tool)
        tool->ClearDrawPt();
    tool = newTool;
}

QBaseDrawTool *QDrawAssistantWgt::GetTool() const
{
    return tool;
}

void QDrawAssistantWgt::ClearPoints()
{
    points.clear();
    normPoints.clear();
    if (tool)
        tool->ClearDrawPt();
}

bool QDrawAssistantWgt::hasImage() const
{
    return imgRect.width() > 0 && imgRect.height() > 0;
}

QPoint QDrawAssistantWgt::canvasPoint(const QPoint &pt) const
{
    const QPixmap *canvas = tool->GetCanvas();
    // Multiplies before dividing to keep integer precision. With left 100, width 400 and a canvas
    // 800 wide, x 300 maps to 800·200/400 = 400; points outside the rectangle map outside the
    // canvas.
    return QPoint(canvas->width() * (pt.x() - imgRect.left()) / imgRect.width(),
                  canvas->height() * (pt.y() - imgRect.top()) / imgRect.height());
}

QPointF QDrawAssistantWgt::normalisedPoint(const QPoint &pt) const
{
    return QPointF(double(pt.x() - imgRect.left()) / imgRect.width(),
                   double(pt.y() - imgRect.top()) / imgRect.height());
}

void QDrawAssistantWgt::sendLineClose(bool closed)
{
    lineClosed = closed;
    emit emitLineClose(closed);
}

void QDrawAssistantWgt::followCloseState(const QPoint &pt)
{
    const bool close = IsPtCloseToStartPt(pt);
    if (close != lineClosed)
        sendLineClose(close);
}

void QDrawAssistantWgt::endStroke()
{
    points.clear();
    normPoints.clear();
    tool->ClearDrawPt();
    sendLineClose(false);
}

void QDrawAssistantWgt::AddPoint(const QPoint &pt, QBaseDrawTool::PointType type,
                                 QBaseDrawTool::MouseButton button)
{
    // canvasPoint reads the canvas and divides by the rectangle's size, so events that arrive
    // without both are dropped.
    if (!tool || !tool->GetCanvas() || !hasImage())
        return;
    const QPoint onCanvas = canvasPoint(pt);
    switch (tool->ToolID()) {
    case kLassoToolId:
        tool->AddDrawPt(onCanvas, type, button);
        // The tool sees every event first; a release ends the outline, and only press and move
        // points are drawn.
        if (type == QBaseDrawTool::PT_Release) {
            endStroke();
        } else if (type == QBaseDrawTool::PT_Press || type == QBaseDrawTool::PT_Move) {
            points.append(pt);
            followCloseState(pt);
        }
        break;
    case kPolygonToolId:
        addPolygonPoint(pt, type, button);
        break;
    default:
        tool->AddDrawPt(onCanvas, type, button);
        break;
    }
}

void QDrawAssistantWgt::addPolygonPoint(const QPoint &pt, QBaseDrawTool::PointType type,
                                        QBaseDrawTool::MouseButton button)
{
    // Any right-button event throws away the polygon in progress.
    if (button == QBaseDrawTool::MB_Right) {
        endStroke();
        return;
    }
    if (button != QBaseDrawTool::MB_Left)
        return;
    switch (type) {
    case QBaseDrawTool::PT_Press:
        // A press within reach of the first vertex closes the polygon: the tool gets the
        // fractional vertices and draws, then all points are cleared before the finish signal.
        if (!points.isEmpty() && IsPtCloseToStartPt(pt)) {
            sendLineClose(false);
            tool->SetPointFList(normPoints);
            tool->Update();
            points.clear();
            normPoints.clear();
            tool->ClearDrawPt();
            emit emitPolygonLineEditFinish();
        } else {
            points.append(pt);
            normPoints.append(normalisedPoint(pt));
        }
        break;
    case QBaseDrawTool::PT_Move:
    case QBaseDrawTool::PT_Track:
        // Trace: a press at A gives [A], a move to B gives [A,B], a move to C gives [A,C], and a
        // press at C gives [A,C,C], whose last C further moves then drag. Closing hands over the
        // list as it stands, moving end included.
        if (points.size() >= 2) {
            SetLastPoint(pt);
            SetLastPointF(normalisedPoint(pt));
            followCloseState(pt);
        } else if (points.size() == 1) {
            // The moving end point; the next press fixes it by appending its own point after it.
            points.append(pt);
            normPoints.append(normalisedPoint(pt));
        }
        break;
    default:
        break;
    }
}

bool QDrawAssistantWgt::IsPtCloseToStartPt(const QPoint &pt) const
{
    if (points.isEmpty())
        return false;
    // With pen width 2 the reach is 4 px along each axis, a square around the first point.
    const int reach = 2 * pen.width();
    const QPoint first = points.first();
    return std::abs(pt.x() - first.x()) <= reach && std::abs(pt.y() - first.y()) <= reach;
}

bool QDrawAssistantWgt::SetLastPoint(const QPoint &pt)
{
    if (points.isEmpty())
        return false;
    points.last() = pt;
    return true;
}

bool QDrawAssistantWgt::SetLastPointF(const QPointF &pt)
{
    if (normPoints.isEmpty())
        return false;
    normPoints.last() = pt;
    return true;
}

int QDrawAssistantWgt::GetPointsNum() const
{
    return points.size();
}

void QDrawAssistantWgt::SetImgRect(const QRect &rect, bool remap)
{
    imgRect = rect;
    if (!remap) {
        update();
        return;
    }
    // Lasso strokes fill only points, so the two sizes differ and the lasso outline is left where
    // it was.
    if (!hasImage() || points.size() != normPoints.size())
        return;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF &f = normPoints.at(i);
        // A fraction of 0.5 in a new rectangle with left 50 and width 600 lands at x 350.
        points[i] = QPoint(int(f.x() * imgRect.width() + imgRect.left()),
                           int(f.y() * imgRect.height() + imgRect.top()));
    }
    update();
}

void QDrawAssistantWgt::SetCanvas(QPixmap *canvas)
{
    if (tool)
        tool->SetCanvas(canvas);
}

void QDrawAssistantWgt::UpdateMask()
{
    if (tool)
        tool->Update();
}

void QDrawAssistantWgt::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Source mode overwrites the last frame with transparency; drawing then blends normally.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (points.isEmpty() || !tool)
        return;
    painter.save();
    switch (tool->ToolID()) {
    case kLassoToolId:
        DrawLassoLine(painter);
        break;
    case kPolygonToolId:
        DrawPolygonLine(painter);
        break;
    case kRectToolId:
        DrawRect(painter);
        break;
    default:
        break;
    }
    painter.restore();
}

void QDrawAssistantWgt::strokeTwice(QPainter &painter, const QPainterPath &path)
{
    painter.setBrush(Qt::NoBrush);
    // A solid black line under white dashes stays visible on light and dark images. The member pen
    // is changed, so GetPen afterwards returns the white dashed pen.
    pen.setColor(Qt::black);
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.drawPath(path);
    pen.setColor(Qt::white);
    pen.setDashPattern(dashes);
    painter.setPen(pen);
    painter.drawPath(path);
}

void QDrawAssistantWgt::DrawLassoLine(QPainter &painter)
{
    QPainterPath path;
    path.moveTo(points.first());
    // The newest point is still under the pointer: the outline stops short of it.
    for (int i = 1; i < points.size() - 1; ++i)
        path.lineTo(points.at(i));
    strokeTwice(painter, path);
}

void QDrawAssistantWgt::DrawPolygonLine(QPainter &painter)
{
    const int w = pen.width();
    const QPoint first = points.first();
    QPainterPath zone;
    // A circle of radius 2·width around the start shows where a press closes the polygon.
    zone.addEllipse(QRectF(first.x() - 2 * w, first.y() - 2 * w, 4 * w, 4 * w));
    strokeTwice(painter, zone);
    QPainterPath path;
    path.moveTo(first);
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    strokeTwice(painter, path);
}

void QDrawAssistantWgt::DrawRect(QPainter &painter)
{
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addRect(QRect(points.at(0), points.at(1)));
    strokeTwice(painter, path);
}
