/*
 * Paints the crop overlay on the source view: a dark veil outside the dashed rectangle, dashed
 * guides at its thirds, outline pieces between eight edge handles, and the handle circles
 * including a centre one. The widget never changes either rectangle on its own. Mouse presses,
 * moves and releases are re-emitted as signals for a controller, which sends the dashed rectangle
 * back through setDashedFrame.
 */
#include "workbench/preview/QRNBaseCropBorderFrame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

QRNBaseCropBorderFrame::QRNBaseCropBorderFrame(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse tracking makes move events arrive with no button held, so hovering alone can drive the
    // cursor shape.
    setAttribute(Qt::WA_MouseTracking);
}

void QRNBaseCropBorderFrame::setDashedFrame(const QRect &rect)
{
    dashedFrame = rect;
    update();
}

QRect QRNBaseCropBorderFrame::getDashedFrame() const
{
    return dashedFrame;
}

void QRNBaseCropBorderFrame::setVideoFrame(const QRect &rect)
{
    videoFrame = rect;
    // Only the signal is sent here; the widget repaints when the dashed frame is next set.
    emit emitVideoFrameChange();
}

QRect QRNBaseCropBorderFrame::getVideoFrame() const
{
    return videoFrame;
}

void QRNBaseCropBorderFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Not quite transparent, so the frame still receives the pointer everywhere.
    painter.fillRect(rect(), QColor(0, 0, 255, 1));
    // Until a video frame is set, only the near-clear fill is drawn.
    if (videoFrame.isNull())
        return;
    const QRect &d = dashedFrame;

    QPainterPath shade;
    // With odd-even filling, the area covered by both the crop polygon and the widget rectangle
    // stays empty, so only the outside is shaded. QRect's right() and bottom() are inclusive,
    // hence the +1: a 10-pixel-wide rectangle at 0 has right() 9, and its polygon edge is at 10.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addPolygon(QPolygonF({QPointF(d.left(), d.top()), QPointF(d.right() + 1, d.top()),
                                QPointF(d.right() + 1, d.bottom() + 1), QPointF(d.left(), d.bottom() + 1)}));
    shade.closeSubpath();
    shade.addRect(QRectF(rect()));
    painter.setPen(Qt::transparent);
    painter.fillPath(shade, QColor(0, 0, 0, 80));

    const int w = d.right() + 1 - d.left();
    const int h = d.bottom() + 1 - d.top();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    // The guides sit at whole-pixel thirds: with a width of 100 starting at 0, they fall at 33 and
    // 66.
    for (int x : {d.left() + w / 3, d.left() + 2 * (w / 3)})
        painter.drawLine(x, d.top(), x, d.bottom() + 1);
    for (int y : {d.top() + h / 3, d.top() + 2 * (h / 3)})
        painter.drawLine(d.left(), y, d.right() + 1, y);

    painter.setRenderHint(QPainter::Antialiasing, true);
    const int l = d.left(), t = d.top(), r = d.right() + 1, b = d.bottom() + 1;
    // Handles run clockwise from the top-left corner through the edge midpoints. The ninth is the
    // centre, which gets a circle but no outline piece.
    const QPoint handles[9] = {{l, t},         {l + w / 2, t}, {r, t},         {r, t + h / 2},        {r, b},
                               {l + w / 2, b}, {l, b},         {l, t + h / 2}, {l + w / 2, t + h / 2}};
    painter.setBrush(Qt::transparent);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    for (int i = 0; i < 8; ++i) {
        // The modulo closes the ring from the left midpoint back to the top-left corner.
        QLineF segment(handles[i], handles[(i + 1) % 8]);
        const qreal length = segment.length();
        // Shortened by 5 pixels at each end, so the line stops short of the handles.
        if (length <= 10)
            continue;
        // This is a 5-pixel step along the segment, so a 60-pixel piece is drawn 50 long.
        const QPointF step = (segment.p2() - segment.p1()) * (5.0 / length);
        painter.drawLine(QLineF(segment.p1() + step, segment.p2() - step));
    }
    for (const QPoint &p : handles) {
        painter.setPen(QPen(QColor(255, 203, 45, 255), 2));
        // Each handle is an 8-pixel yellow ring inside a 10-pixel black ring, both drawn in
        // inclusive-corner boxes around the handle point.
        painter.drawEllipse(QRect(QPoint(p.x() - 4, p.y() - 4), QPoint(p.x() + 3, p.y() + 3)));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(QRect(QPoint(p.x() - 5, p.y() - 5), QPoint(p.x() + 4, p.y() + 4)));
    }
}

void QRNBaseCropBorderFrame::mousePressEvent(QMouseEvent *event)
{
    // The event is passed on untouched; all drag logic lives in the connected receiver.
    emit emitMousePressEvent(event);
}

void QRNBaseCropBorderFrame::mouseReleaseEvent(QMouseEvent *event)
{
    emit emitMouseReleaseEvent(event);
}

void QRNBaseCropBorderFrame::mouseMoveEvent(QMouseEvent *event)
{
    emit emitMouseMoveEvent(event);
}

void QRNBaseCropBorderFrame::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
}
