/*
 * Converts between the crop fractions in the inherited crop info and the dashed pixel rectangle on
 * the border frame. When the setting changes, updatedCropInfoUi reaches updateBorderFrame, which
 * turns fractions into pixels. When the user drags, the frame's mouse signals arrive here.
 * Hovering picks a grab area and records pointer offsets (setCursorAndState). Dragging with the
 * left button then moves or resizes the rectangle from those offsets (setFrameGeomtry) and writes
 * fractions back through updataCropSetting. A press does not choose an area itself, so the area
 * from the last hover move applies.
 */
#include "workbench/preview/QRNBaseCropController.h"

#include "media/records/QVECropInfo.h"
#include "workbench/preview/QRNBaseCropBorderFrame.h"
#include "workbench/preview/QXBVEPlayerWgt.h"

#include <QMouseEvent>

namespace {
// The crop never becomes narrower or lower than this by dragging.
const int kMinEdge = 20;
}

QRNBaseCropController::QRNBaseCropController(QObject *parent) : QObject(parent), QVECropControl(nullptr) {}

void QRNBaseCropController::setPlayerWgt(QXBVEPlayerWgt *widget)
{
    // Null or repeated widgets are ignored; otherwise the controller switches to the widget's own
    // crop frame.
    if (!widget || widget == playerWidget)
        return;
    playerWidget = widget;
    setCropBorderFrame(widget->cropBorderFrame());
}

void QRNBaseCropController::setCropBorderFrame(QRNBaseCropBorderFrame *frame)
{
    // Every connection from the old frame to this controller is dropped, so a replaced frame no
    // longer drives it.
    if (borderFrame)
        disconnect(borderFrame, nullptr, this, nullptr);
    borderFrame = frame;
    if (!frame)
        return;
    connect(frame, &QRNBaseCropBorderFrame::emitVideoFrameChange, this, &QRNBaseCropController::onVideoFrameChange);
    connect(frame, &QRNBaseCropBorderFrame::emitMouseMoveEvent, this, &QRNBaseCropController::mouseMoveEvent);
    connect(frame, &QRNBaseCropBorderFrame::emitMousePressEvent, this, &QRNBaseCropController::mousePressEvent);
    connect(frame, &QRNBaseCropBorderFrame::emitMouseReleaseEvent, this, &QRNBaseCropController::mouseReleaseEvent);
}

void QRNBaseCropController::updatedCropInfoUi()
{
    // The original view is resized to the crop's aspect resolution before the dashed frame is
    // recomputed.
    if (playerWidget)
        playerWidget->setOriginalResolutionRatio(getAspectResolution());
    updateBorderFrame();
}

void QRNBaseCropController::onVideoFrameChange()
{
    // This slot is reached only through the connection made in setCropBorderFrame, so borderFrame
    // is set here.
    setSubjectFrameVideoFrame(borderFrame->getVideoFrame().size());
    updateBorderFrame();
}

void QRNBaseCropController::updateBorderFrame()
{
    if (!borderFrame)
        return;
    const QRect v = borderFrame->getVideoFrame();
    const QVECropInfo crop = getCropInfo();
    const double vw = v.width(), vh = v.height();
    // Fractions are scaled by the video frame and rounded by adding 0.5 and truncating. For
    // example, with v at left 100 and 800 wide, cropLeft 0.1 and cropWidth 0.5, left is 180, width
    // is 400, and the rectangle spans 180 to 579 inclusive.
    const int left = int(crop.m_cropLeft * vw + v.left() + 0.5);
    const int top = int(crop.m_cropTop * vh + v.top() + 0.5);
    const int width = int(vw * crop.m_cropWidth + 0.5);
    const int height = int(vh * crop.m_cropHeight + 0.5);
    borderFrame->setDashedFrame(QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1)));
}

void QRNBaseCropController::updataCropSetting()
{
    if (!borderFrame)
        return;
    const QRect v = borderFrame->getVideoFrame();
    const QRect d = borderFrame->getDashedFrame();
    // This guards the divisions below while the video frame has no size yet.
    if (v.width() <= 0 || v.height() <= 0)
        return;
    QVECropInfo crop = getCropInfo();
    // This is the inverse of updateBorderFrame; other crop fields keep their values. For example,
    // a rectangle at 180 and 400 wide, inside v at 100 and 800 wide, gives 0.1 and 0.5.
    crop.m_cropLeft = double(d.left() - v.left()) / v.width();
    crop.m_cropTop = double(d.top() - v.top()) / v.height();
    crop.m_cropWidth = double(d.width()) / v.width();
    crop.m_cropHeight = double(d.height()) / v.height();
    setCropInfo(crop);
}

void QRNBaseCropController::mousePressEvent(QMouseEvent *event)
{
    // Only the left button starts a drag, but any release ends it.
    if (event->button() == Qt::LeftButton)
        pressed = true;
}

void QRNBaseCropController::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void QRNBaseCropController::mouseMoveEvent(QMouseEvent *event)
{
    // A drag uses the area picked while hovering; otherwise the hover re-picks the area and the
    // cursor.
    if (pressed)
        setFrameGeomtry(event);
    else
        setCursorAndState(event);
}

void QRNBaseCropController::setCursorType(CursorAndState state)
{
    cursorState_ = state;
    if (!borderFrame)
        return;
    // The array is indexed by state minus 1, so its order must follow the enum from Left to Move.
    // None, or any value outside that range, clears the cursor.
    static const Qt::CursorShape shapes[] = {Qt::SizeHorCursor,  Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                             Qt::SizeVerCursor,  Qt::SizeBDiagCursor, Qt::SizeAllCursor};
    if (state >= Left && state <= Move)
        borderFrame->setCursor(shapes[state - 1]);
    else
        borderFrame->unsetCursor();
}

void QRNBaseCropController::setCursorAndState(QMouseEvent *event)
{
    if (!borderFrame)
        return;
    // Offsets pair the screen pointer with local frame edges. When a drag later computes gx -
    // offsetX, the edge moves by exactly the pointer's screen travel, so the two coordinate
    // systems cancel as long as the frame stays put.
    const int gx = qRound(event->screenPos().x());
    const int gy = qRound(event->screenPos().y());
    const QPoint hit = event->localPos().toPoint();
    const QRect d = borderFrame->getDashedFrame();
    const int x1 = d.left(), y1 = d.top(), x2 = d.right(), y2 = d.bottom();
    // The state is reset first, so a pointer outside every area leaves None and the plain cursor.
    setCursorType(None);

    // Grab bands 4 pixels wide, 2 outside and 1 inside the rectangle; corners first.
    struct Area
    {
        QRect rect;
        CursorAndState state;
        int dx, dy; // offsets kept; INT_MIN keeps the old one
    };
    const int keep = INT_MIN;
    // Areas are checked in order and the first hit wins: corners, then edges, then the whole
    // rectangle as Move. Right and bottom offsets are stored as edge minus pointer because
    // setFrameGeomtry adds them back.
    const Area areas[] = {
        {QRect(QPoint(x1 - 2, y1 - 2), QPoint(x1 + 1, y1 + 1)), TopLeft, gx - x1, gy - y1},
        {QRect(QPoint(x1 - 2, y2 - 1), QPoint(x1 + 1, y2 + 2)), BottomLeft, gx - x1, y2 - gy},
        {QRect(QPoint(x1 - 2, y1 + 2), QPoint(x1 + 1, y2 - 2)), Left, gx - x1, keep},
        {QRect(QPoint(x2 - 1, y1 - 2), QPoint(x2 + 2, y1 + 1)), TopRight, x2 - gx, gy - y1},
        {QRect(QPoint(x2 - 1, y2 - 1), QPoint(x2 + 2, y2 + 2)), BottomRight, x2 - gx, y2 - gy},
        {QRect(QPoint(x2 - 1, y1 + 2), QPoint(x2 + 2, y2 - 2)), Right, x2 - gx, keep},
        {QRect(QPoint(x1 + 2, y1 - 2), QPoint(x2 - 2, y1 + 1)), Top, keep, gy - y1},
        {QRect(QPoint(x1 + 2, y2 - 1), QPoint(x2 - 2, y2 + 2)), Bottom, keep, y2 - gy},
        {d, Move, gx - x1, gy - y1},
    };
    for (const Area &area : areas) {
        if (!area.rect.contains(hit))
            continue;
        if (area.dx != keep)
            offsetX = area.dx;
        if (area.dy != keep)
            offsetY = area.dy;
        setCursorType(area.state);
        return;
    }
}

void QRNBaseCropController::setFrameGeomtry(QMouseEvent *event)
{
    // Without a hovered area, a drag does nothing.
    if (!borderFrame || cursorState_ == None)
        return;
    const int gx = qRound(event->screenPos().x());
    const int gy = qRound(event->screenPos().y());
    const QRect d = borderFrame->getDashedFrame();
    const QRect v = borderFrame->getVideoFrame();
    QRect next = d;
    const auto s = cursorState_;
    if (s == Move) {
        // Here w and h are one less than the size, so the moved rectangle keeps its size. For
        // example, with v spanning 0 to 799 and w at 399, a wanted left of 450 gives a right of
        // 849, so left becomes 400 and right 799.
        const int w = d.right() - d.left();
        const int h = d.bottom() - d.top();
        int x1 = gx - offsetX;
        if (x1 + w > v.right())
            x1 = v.right() - w;
        else if (x1 < v.left())
            x1 = v.left();
        int y1 = gy - offsetY;
        if (y1 + h > v.bottom())
            y1 = v.bottom() - h;
        else if (y1 < v.top())
            y1 = v.top();
        next = QRect(QPoint(x1, y1), QPoint(x1 + w, y1 + h));
    } else {
        // An edge moves only if the span stays at least 19, which means a width of at least 20 in
        // inclusive pixels. For example, with right at 300, a wanted left of 285 gives 15, so the
        // left edge stays where it was rather than snapping to the limit.
        const int stop = kMinEdge - 1;
        if ((s == Left || s == TopLeft || s == BottomLeft) && d.right() - (gx - offsetX) >= stop)
            next.setLeft(gx - offsetX);
        if ((s == TopLeft || s == Top || s == TopRight) && d.bottom() - (gy - offsetY) >= stop)
            next.setTop(gy - offsetY);
        if ((s == TopRight || s == Right || s == BottomRight) && (gx + offsetX) - d.left() >= stop)
            next.setRight(gx + offsetX);
        if ((s == BottomRight || s == Bottom || s == BottomLeft) && (gy + offsetY) - d.top() >= stop)
            next.setBottom(gy + offsetY);
        // After the minimum-size checks, each edge is clamped to the video frame.
        next.setLeft(qMax(next.left(), v.left()));
        next.setTop(qMax(next.top(), v.top()));
        next.setRight(qMin(next.right(), v.right()));
        next.setBottom(qMin(next.bottom(), v.bottom()));
    }
    // The fractions are written back only when the rectangle actually changed.
    if (next != d) {
        borderFrame->setDashedFrame(next);
        updataCropSetting();
    }
}
