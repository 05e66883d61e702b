/*
 * Drives mouse, key and paint handling for overlay items on a canvas widget and reports each
 * change through signals. Three lists are kept: paintDatas, the items drawn with handles (after a
 * press only the picked one); gestureDatas, the items a press may hit; and allGestureDatas, the
 * items used as snap targets. A press picks an item and handle, copies it into currentData and
 * pressData and gathers snap targets. Each move then rebuilds the setting from pressData and the
 * press point, snaps it and pushes it out through applyDragStep, until release ends the drag.
 */
#include "workbench/transform/QRNGOGestureManager.h"

#include "foundation/paths/QRNProjectPath.h"
#include "workbench/transform/QRNGOArithmeticClass.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace {

using Arith = QRNGOArithmeticClass;

// Degrees that undo an item's turn.
int undoAngle(int angle)
{
    // Angle 90 gives 270, and angle -30 gives 390, the same as 30, because % keeps the sign.
    return 360 - angle % 360;
}

QPointF turnedBy(QPointF p, QPointF centre, double degrees)
{
    QPointF out;
    Arith::RotateFromAngleF(out, p, centre, degrees);
    return out;
}

// Normalizing first means a drag past the anchor still yields a positive size with quad[0] at the
// top-left.
void quadOf(const QRectF &r, QPointF *quad)
{
    const QRectF n = r.normalized();
    quad[0] = n.topLeft();
    quad[1] = n.topRight();
    quad[2] = n.bottomRight();
    quad[3] = n.bottomLeft();
}

} // namespace

QRNGOGestureManager::QRNGOGestureManager(QObject *parent) : QObject(parent)
{
}

// Each item gets the manager's rotate handle type so hit tests place the rotate handle where it is
// painted.
void QRNGOGestureManager::setGestureDatas(const QList<QRNGOGestureData> &datas)
{
    gestureDatas = datas;
    for (QRNGOGestureData &d : gestureDatas)
        d.setRotatePtType(rotatePtType);
}

void QRNGOGestureManager::setPaintDatas(const QList<QRNGOGestureData> &datas)
{
    paintDatas = datas;
    for (QRNGOGestureData &d : paintDatas)
        d.setRotatePtType(rotatePtType);
    emit emitUpdatePaint();
}

void QRNGOGestureManager::setAllGestureDatas(const QList<QRNGOGestureData> &datas)
{
    allGestureDatas = datas;
}

// Items are matched by their itemData pointer, and every paint item holding it is updated.
void QRNGOGestureManager::setGestureSettingToPaints(const QRNGOGestureSetting &setting)
{
    for (QRNGOGestureData &d : paintDatas) {
        if (d.itemData == setting.itemData)
            d.setGestureSetting(setting);
    }
    emit emitUpdatePaint();
}

void QRNGOGestureManager::setLineColor(const QColor &color)
{
    drawColor.lineColor = color;
    emit emitUpdatePaint();
}

void QRNGOGestureManager::setPointColor(const QColor &point, const QColor &border)
{
    drawColor.pointColor = point;
    drawColor.pointBorderColor = border;
    emit emitUpdatePaint();
}

void QRNGOGestureManager::setDrawColor(const RNGODrawColor &colors)
{
    drawColor = colors;
    emit emitUpdatePaint();
}

void QRNGOGestureManager::setSelectDrawColor(const RNGODrawColor &colors)
{
    selectDrawColor = colors;
    emit emitUpdatePaint();
}

// Only stores the colours; unlike the other colour setters no repaint is requested.
void QRNGOGestureManager::setNearLineColor(const QColor &near, const QColor &centre)
{
    nearLineColor = near;
    centerNearLineColor = centre;
}

void QRNGOGestureManager::setBProhibitOperation(bool prohibit)
{
    bProhibitOperation = prohibit;
    emit emitUpdatePaint();
}

// sender() is the object whose signal invoked this slot, so this is null when the method was
// reached without a widget's signal, and repaintSender and setSenderCursor then do nothing.
QWidget *QRNGOGestureManager::senderWidget() const
{
    return qobject_cast<QWidget *>(sender());
}

void QRNGOGestureManager::repaintSender() const
{
    if (QWidget *w = senderWidget())
        w->update();
}

void QRNGOGestureManager::setSenderCursor(const QCursor &cursor) const
{
    if (QWidget *w = senderWidget())
        w->setCursor(cursor);
}

// The angle is brought into 1..360 and taken modulo 180, since opposite handles share a cursor.
// Angle 100 gives c = 100, band 3, so MoveLeft shows SizeVerCursor; angle -45 gives a = 315, c =
// 135, band 2.
QCursor QRNGOGestureManager::getCursorFromMouseMoveState(QRNGOMoveState state, int angle)
{
    int a = angle % 360;
    if (a <= 0)
        a += 360;
    const int c = a % 180;
    // Bands of the item's turn: upright, an eighth, a quarter and three eighths of a half turn.
    const int band = (c < 23 || c > 157) ? 0 : c <= 67 ? 1 : c <= 112 ? 3 : 2;
    static const Qt::CursorShape falling[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeHorCursor, Qt::SizeBDiagCursor};
    static const Qt::CursorShape rising[] = {Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor};
    static const Qt::CursorShape sideways[] = {Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor};
    static const Qt::CursorShape upright[] = {Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor};
    switch (state) {
    case MoveLeftTop:
    case MoveRightBottom:
        return QCursor(falling[band]);
    case MoveLeftBottom:
    case MoveRightTop:
        return QCursor(rising[band]);
    case MoveLeft:
    case MoveRight:
        return QCursor(sideways[band]);
    case MoveTop:
    case MoveBottom:
        return QCursor(upright[band]);
    case MoveAll:
        return QCursor(Qt::SizeAllCursor);
    // The hotspot is the image's centre; if the image cannot be loaded the arrow is used.
    case MoveRotate: {
        const QPixmap image(QRNProjectPath::getResourcePath(QString()) + "/image/library/rotate.png");
        if (image.isNull())
            return QCursor(Qt::ArrowCursor);
        return QCursor(image, image.width() / 2, image.height() / 2);
    }
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// Draws outlines, then handles over them, then the snap guide lines.
void QRNGOGestureManager::GesturePaintEvent(QPainter *painter, QSize canvas)
{
    if (bProhibitOperation || !painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const auto colorsOf = [this](const QRNGOGestureData &d) {
        return bSelectDrawAble && d.bSelected ? selectDrawColor : drawColor;
    };
    if (!paintDatas.isEmpty()) {
        // Source mode writes the line colour over the pixels beneath, alpha included, instead of
        // blending with them.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRNGOGestureData &d : paintDatas) {
            painter->setBrush(Qt::transparent);
            const RNGODrawColor colors = colorsOf(d);
            const GesturePaintData paint = d.getGesturePaintData(canvas);
            // A solid line under a dashed one gives a two-colour outline on any picture.
            for (Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine}) {
                painter->setPen(QPen(style == Qt::SolidLine ? colors.lineBackColor : colors.lineColor, 1, style,
                                     Qt::SquareCap, Qt::BevelJoin));
                for (const QVector<QPointF> &line : paint.lines)
                    painter->drawLine(line[0], line[1]);
            }
        }
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRNGOGestureData &d : paintDatas) {
        painter->setBrush(Qt::transparent);
        painter->setPen(QPen(Qt::white, 1));
        const RNGODrawColor colors = colorsOf(d);
        const GesturePaintData paint = d.getGesturePaintData(canvas);
        const auto drawn = [this](const GesturePaintPoint &p) { return p.state != MoveAll || bDrawCenterPointEnable; };
        // First pass: each inactive handle becomes a hollow ring, an 8 pixel circle in the point
        // colour inside a 10 pixel border; the centre is skipped unless bDrawCenterPointEnable.
        for (const GesturePaintPoint &p : paint.points) {
            if (p.active || !drawn(p))
                continue;
            painter->setPen(QPen(colors.pointColor, 2));
            painter->drawEllipse(QRectF(p.pos - QPointF(4, 4), QSizeF(8, 8)));
            painter->setPen(QPen(colors.pointBorderColor, 1));
            painter->drawEllipse(QRectF(p.pos - QPointF(5, 5), QSizeF(10, 10)));
        }
        // Second pass: active handles, and every handle of a selected item, are filled with the
        // point colour and bordered, over the first pass's rings.
        for (const GesturePaintPoint &p : paint.points) {
            if (!(p.active || d.bSelected) || !drawn(p))
                continue;
            painter->setBrush(colors.pointColor);
            painter->drawEllipse(QRectF(p.pos - QPointF(5, 5), QSizeF(10, 10)));
            painter->setPen(QPen(colors.pointBorderColor, 1));
            painter->drawEllipse(QRectF(p.pos - QPointF(5, 5), QSizeF(10, 10)));
        }
    }
    painter->restore();
    drawNearLine(painter, canvas);
}

// Picks the item and handle under point, makes it the only painted and selected item and records
// the drag's starting state; a second press before release is ignored.
void QRNGOGestureManager::GestureMousePressPoint(QPoint point, QSize canvas)
{
    if (bPressed)
        return;
    bPressed = true;
    bOperated = false;
    emit emitGestureOperateStart();
    pressPoint = point;
    // The hit tests below read gestureDatas and paintDatas only after this signal has been
    // emitted.
    emit emitMousePressGetGestureDatas();

    int shown = -1;
    QRNGOMoveState shownState = MoveNone;
    for (int i = 0; i < paintDatas.size() && shown < 0; ++i) {
        shownState = paintDatas[i].getMoveStateFromMouseMovePoint(point, canvas, false);
        if (shownState != MoveNone)
            shown = i;
    }
    int visible = -1;
    QRNGOMoveState visibleState = MoveNone;
    for (int i = 0; i < gestureDatas.size() && visible < 0; ++i) {
        visibleState = gestureDatas[i].getMoveStateFromMouseMovePoint(point, canvas, false);
        if (visibleState != MoveNone)
            visible = i;
    }

    QRNGOGestureData chosen;
    QRNGOMoveState chosenState = MoveNone;
    const auto takeShown = [&] { chosen = paintDatas[shown]; chosenState = shownState; };
    const auto takeVisible = [&] { chosen = gestureDatas[visible]; chosenState = visibleState; };
    // When the first branch does not apply, an item hit in only one list is taken; if both lists
    // were hit, the gestureDatas item wins while the shown item's itemData is still in
    // gestureDatas, otherwise the shown item.
    if (shown >= 0 && paintDatas.size() == 1
        && paintDatas[shown].getMoveStateFromMouseMovePoint(point, canvas, true) != MoveNone) {
        // A handle or the centre of the one shown item wins over anything beneath it.
        takeShown();
    } else if (shown >= 0 && visible < 0) {
        takeShown();
    } else if (visible >= 0 && shown < 0) {
        takeVisible();
    } else if (shown >= 0 && visible >= 0) {
        const void *shownItem = paintDatas[shown].itemData;
        const bool stillVisible = std::any_of(gestureDatas.cbegin(), gestureDatas.cend(),
                                              [shownItem](const QRNGOGestureData &d) { return d.itemData == shownItem; });
        stillVisible ? takeVisible() : takeShown();
    }

    // A press on empty space clears the selection: no current item, nothing painted and an empty
    // setting reported.
    if (chosenState == MoveNone) {
        currentData.reset();
        pressData.reset();
        moveState = MoveNone;
        paintDatas.clear();
        repaintSender();
        emit emitCurrentGestureDataChange(QRNGOGestureSetting());
        return;
    }

    chosen.setMoveState(chosenState);
    chosen.bSelected = true;
    paintDatas = {chosen};
    emit emitCurrentGestureDataChange(chosen.gestureSetting());
    // currentData follows the drag while pressData keeps the press state; every move is computed
    // from pressData and the press point.
    currentData = chosen;
    pressData = chosen;
    // Must come after currentData is set, because the snap targets skip the current item.
    saveAllNearPos(canvas);
    // A disabled item is still selected and shows its cursor, but gets no drag state.
    moveState = chosen.bDisable ? MoveNone : chosenState;
    setSenderCursor(getCursorFromMouseMoveState(chosenState, chosen.angle));
    repaintSender();
}

// Without a press this is a hover: the first paint item under the mouse gets its state so its
// handle lights up, and the cursor follows that state and angle.
void QRNGOGestureManager::GestureMouseMovePoint(QMouseEvent *event, QSize canvas)
{
    if (!event)
        return;
    const QPoint mouse = event->localPos().toPoint();
    if (!bPressed) {
        QRNGOMoveState hovered = MoveNone;
        int angle = 0;
        for (QRNGOGestureData &d : paintDatas)
            d.setMoveState(MoveNone);
        for (QRNGOGestureData &d : paintDatas) {
            hovered = d.getMoveStateFromMouseMovePoint(mouse, canvas, false);
            if (hovered != MoveNone) {
                d.setMoveState(hovered);
                angle = d.angle;
                break;
            }
        }
        setSenderCursor(getCursorFromMouseMoveState(hovered, angle));
        repaintSender();
        return;
    }
    if (!currentData.isNull() && currentData.bDisable)
        return;
    // Decides whether release emits the end signal and whether guide lines are drawn.
    bOperated = true;
    if (moveState == MoveRotate) {
        if (!pressData.bRotatable)
            return;
        // The angle is measured on the press copy from the press point, so steps do not add up:
        // the item ends at the press angle plus the sweep to the current mouse.
        QRNGOGestureData turned = pressData;
        turned.RotateGestureSettingAngle(pressPoint, mouse, canvas);
        applyDragStep(turned.gestureSetting());
    } else if (moveState == MoveAll) {
        // A 64 pixel move on a 640-wide canvas adds 0.1 to the press x.
        QRNGOGestureSetting moved = currentData.gestureSetting();
        moved.x = pressData.x + double(mouse.x() - pressPoint.x()) / canvas.width();
        moved.y = pressData.y + double(mouse.y() - pressPoint.y()) / canvas.height();
        gestureNearPointOperate(&moved, event, canvas, MoveAll, false);
        applyDragStep(moved);
    } else {
        bool flipped = false;
        QRNGOGestureSetting setting = resized(mouse, canvas, &flipped);
        if (!pressData.isNull() && moveState != MoveNone) {
            gestureNearPointOperate(&setting, event, canvas, moveState, flipped);
            // Press width 0.2 with scaleX 1.0 resized to width 0.3 gives scaleX 1.5; a zero press
            // size leaves that scale unchanged.
            if (pressData.bScaleFollowSize) {
                if (pressData.width > 0)
                    setting.scaleX = setting.width * pressData.scaleX / pressData.width;
                if (pressData.height > 0)
                    setting.scaleY = setting.height * pressData.scaleY / pressData.height;
            }
        }
        applyDragStep(setting);
    }
}

// Mouse and press point are both turned back about the press centre, so dx and dy run along the
// item's own axes. The side or corner opposite the dragged handle stays fixed, and flipped reports
// whether the drag crossed it.
QRNGOGestureSetting QRNGOGestureManager::resized(QPoint mouse, QSize canvas, bool *flipped) const
{
    QRNGOGestureSetting setting = currentData.gestureSetting();
    if (moveState == MoveNone || pressData.isNull())
        return setting;
    const QRectF r = pressData.getOrignalRectF(canvas);
    const QPointF TL = r.topLeft(), TR = r.topRight(), BR = r.bottomRight(), BL = r.bottomLeft();
    const QPointF C = pressData.getCenterPointF(canvas);
    const double w0 = Arith::TwoPtDistance(TL, TR);
    const double h0 = Arith::TwoPtDistance(TL, BL);
    const int angle = pressData.angle;
    const QPointF d = turnedBy(mouse, C, undoAngle(angle)) - turnedBy(pressPoint, C, undoAngle(angle));
    const double dx = d.x(), dy = d.y();

    QPointF quad[4];
    QPointF shift;
    bool toggleBoth = false;
    bool toggleHorizontal = false;
    // Corners scale both sides by one factor, the larger of the two ratios, so the item keeps its
    // aspect.
    const auto scaleOf = [w0, h0](double rx, double ry) { return rx * w0 * h0 + 1e-6 > ry * w0 * h0 ? rx : ry; };
    switch (moveState) {
    case MoveLeftTop: {
        const double s = w0 > 0 && h0 > 0 ? scaleOf((w0 - dx) / w0, (h0 - dy) / h0) : 1;
        const QPointF n = BR - QPointF(s * w0, s * h0);
        quadOf(QRectF(n, BR), quad);
        shift = QPointF((w0 - s * w0) / 2, (h0 - s * h0) / 2);
        toggleBoth = n.x() > BR.x() || n.y() > BR.y();
        break;
    }
    case MoveLeftBottom: {
        const double s = w0 > 0 && h0 > 0 ? scaleOf((w0 - dx) / w0, (h0 + dy) / h0) : 1;
        const QPointF n(TR.x() - s * w0, TR.y() + s * h0);
        quadOf(QRectF(n, TR), quad);
        shift = QPointF((w0 - s * w0) / 2, (s * h0 - h0) / 2);
        toggleBoth = n.x() > TR.x();
        break;
    }
    case MoveRightTop: {
        const double s = w0 > 0 && h0 > 0 ? scaleOf((w0 + dx) / w0, (h0 - dy) / h0) : 1;
        const QPointF n(BL.x() + s * w0, BL.y() - s * h0);
        quadOf(QRectF(n, BL), quad);
        shift = QPointF((s * w0 - w0) / 2, (h0 - s * h0) / 2);
        toggleBoth = n.x() < BL.x() || n.y() > BL.y();
        break;
    }
    // w0 = 200, h0 = 100, dx = 50, dy = 10 give ratios 1.25 and 1.1, so s = 1.25: 250 by 125 with
    // the top-left fixed and the centre shifted by (25, 12.5). A negative s means the corner
    // passed the anchor.
    case MoveRightBottom: {
        const double s = w0 > 0 && h0 > 0 ? scaleOf((w0 + dx) / w0, (h0 + dy) / h0) : 1;
        const QPointF n = TL + QPointF(s * w0, s * h0);
        quadOf(QRectF(TL, n), quad);
        shift = QPointF((s * w0 - w0) / 2, (s * h0 - h0) / 2);
        toggleBoth = n.x() < TL.x() || n.y() < TL.y();
        break;
    }
    // Edge handles move only their own edge, and the centre moves by half that offset.
    case MoveLeft:
        quadOf(QRectF(TL + QPointF(dx, 0), BR), quad);
        shift = QPointF(dx / 2, 0);
        toggleHorizontal = TL.x() + dx > TR.x();
        break;
    case MoveRight:
        quadOf(QRectF(TL, BR + QPointF(dx, 0)), quad);
        shift = QPointF(dx / 2, 0);
        toggleHorizontal = TR.x() + dx < TL.x();
        break;
    case MoveTop:
        quadOf(QRectF(TL + QPointF(0, dy), BR), quad);
        shift = QPointF(0, dy / 2);
        // Crossing vertically toggles both flip flags, while crossing horizontally toggles only
        // bFlipHorizontal.
        toggleBoth = toggleHorizontal = TL.y() + dy > BL.y();
        break;
    case MoveBottom:
        quadOf(QRectF(TL, BR + QPointF(0, dy)), quad);
        shift = QPointF(0, dy / 2);
        toggleBoth = toggleHorizontal = BL.y() + dy < TL.y();
        break;
    default:
        return setting;
    }
    setGestureRectF(quad, setting, C, C + shift, canvas, angle);
    // Each flag is the press value, inverted when the drag crossed the anchor.
    setting.bFlipBoth = pressData.bFlipBoth != toggleBoth;
    setting.bFlipHorizontal = pressData.bFlipHorizontal != toggleHorizontal;
    *flipped = toggleBoth || toggleHorizontal;
    return setting;
}

void QRNGOGestureManager::setGestureRectF(QPointF *quad, QRNGOGestureSetting &setting, QPointF oldCentre,
                                          QPointF newCentre, QSize canvas, int angle) const
{
    // Turning about the old centre and back about the new one keeps the anchor where it is on
    // screen while the item's centre moves.
    const QPointF turnedCentre = turnedBy(newCentre, oldCentre, angle);
    QPointF q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = turnedBy(turnedBy(quad[i], oldCentre, angle), turnedCentre, undoAngle(angle));
    // The quad was normalized, so q[0] is the top-left and the distances to q[1] and q[3] are
    // width and height.
    double width = Arith::TwoPtDistance(q[0], q[1]) / canvas.width();
    double height = Arith::TwoPtDistance(q[0], q[3]) / canvas.height();
    fitToMinimum(width, height);
    setting.x = q[0].x() / canvas.width();
    setting.y = q[0].y() / canvas.height();
    setting.width = width;
    setting.height = height;
}

// dx and dy are p1 minus p2 after both are turned back about centre, so they run along the item's
// own axes.
void QRNGOGestureManager::getMoveDistances(double &dx, double &dy, QPoint p1, QPoint p2, QPointF centre, int angle)
{
    const double radians = Arith::radiansFromDegrees(undoAngle(angle));
    const QPointF d = Arith::RotateFromDegreeF(p1, centre, radians) - Arith::RotateFromDegreeF(p2, centre, radians);
    dx = d.x();
    dy = d.y();
}

// Matching paint items are updated before currentData, and both a repaint and the new setting are
// signalled.
void QRNGOGestureManager::applyDragStep(const QRNGOGestureSetting &setting)
{
    for (QRNGOGestureData &d : paintDatas) {
        if (d.itemData == setting.itemData)
            d.setGestureSetting(setting);
    }
    emit emitUpdatePaint();
    currentData.setGestureSetting(setting);
    emit emitUpdateGestureData(setting);
    repaintSender();
}

// The end signal goes out only if a move changed something since the press.
void QRNGOGestureManager::GestureMouseRelease(QSize)
{
    bPressed = false;
    moveState = MoveNone;
    if (bOperated) {
        bOperated = false;
        emit emitGestureOperateEnd();
    }
    for (QRNGOGestureData &d : paintDatas)
        d.setMoveState(MoveNone);
    repaintSender();
}

// Arrow keys nudge by one pixel of the video resolution, not the canvas: at 1920 wide one step is
// 1/1920 of the frame. Other keys only latch Ctrl.
void QRNGOGestureManager::GestureKeyPressEvent(QKeyEvent *event)
{
    if (!event)
        return;
    QRNGOGestureSetting nudged = currentData.gestureSetting();
    const double stepX = 1.0 / resolution.width();
    const double stepY = 1.0 / resolution.height();
    bool moved = true;
    switch (event->key()) {
    case Qt::Key_Left: nudged.x -= stepX; break;
    case Qt::Key_Right: nudged.x += stepX; break;
    case Qt::Key_Up: nudged.y -= stepY; break;
    case Qt::Key_Down: nudged.y += stepY; break;
    default: moved = false; break;
    }
    if (moved) {
        for (QRNGOGestureData &d : paintDatas) {
            if (d.itemData == nudged.itemData)
                d.setGestureSetting(nudged);
        }
        emit emitUpdatePaint();
        currentData.setGestureSetting(nudged);
        emit emitUpdateGestureData(nudged);
    }
    // Ctrl alone latches snapping off until a key release without Ctrl or a focus loss.
    if (event->modifiers() == Qt::ControlModifier)
        bCtrlPressed = true;
    repaintSender();
}

void QRNGOGestureManager::GestureKeyReleaseEvent(QKeyEvent *event)
{
    if (event && !(event->modifiers() & Qt::ControlModifier))
        bCtrlPressed = false;
}

// Keeps snapping from staying off when the Ctrl release goes to another widget.
void QRNGOGestureManager::GestureFocusOutEvent(QFocusEvent *)
{
    bCtrlPressed = false;
}

// Clears hover highlights when the mouse comes back in.
void QRNGOGestureManager::GestureEnterEvent(QEvent *)
{
    for (QRNGOGestureData &d : paintDatas)
        d.setMoveState(MoveNone);
    repaintSender();
}

namespace {

// After a resize crosses its anchor the dragged handle plays the opposite one.
QRNGOMoveState mappedState(QRNGOMoveState state, bool flipped)
{
    if (!flipped)
        return state;
    switch (state) {
    case MoveLeftTop: return MoveRightBottom;
    case MoveLeftBottom: return MoveRightTop;
    case MoveLeft: return MoveRight;
    case MoveRightTop: return MoveLeftBottom;
    case MoveRightBottom: return MoveLeftTop;
    case MoveRight: return MoveLeft;
    case MoveTop: return MoveBottom;
    case MoveBottom: return MoveTop;
    default: return state;
    }
}

} // namespace

// Collects the snap targets once per press, so they stay fixed during the drag: the corners and
// centre of every other item, as fractions for axis snapping and as canvas pixels for turned
// resizes, plus the frame's edges and centre.
void QRNGOGestureManager::saveAllNearPos(QSize canvas)
{
    if (!bMagnetEable)
        return;
    // Emitted before allGestureDatas is read below.
    if (bMagnetOtherGestureDatas)
        emit emitPressSaveAllGestureDatas();
    nearXList.clear();
    nearYList.clear();
    nearPointList.clear();
    for (const QRNGOGestureData &d : allGestureDatas) {
        if (!currentData.isNull() && d.itemData == currentData.itemData)
            continue;
        // Fractions are taken at the video resolution; an empty resolution yields no points.
        for (const QPointF &p : QRNGOGestureData::getNearPointList(&d, resolution, MoveAll)) {
            nearXList << p.x();
            nearYList << p.y();
            nearPointList << QPointF(p.x() * canvas.width(), p.y() * canvas.height());
        }
    }
    // On each axis 0, 0.5 and 1; the pixel list gets only the top-left, centre and bottom-right
    // points, whose horizontal and vertical lines give the same six lines.
    nearXList << 0 << 0.5 << 1.0;
    nearYList << 0 << 0.5 << 1.0;
    nearPointList << QPointF(0, 0) << QPointF(canvas.width() / 2.0, canvas.height() / 2.0)
                  << QPointF(canvas.width(), canvas.height());
}

// Ctrl on the mouse event latches bCtrlPressed.
bool QRNGOGestureManager::snapSuspended(QMouseEvent *event)
{
    if (event && event->modifiers() == Qt::ControlModifier)
        bCtrlPressed = true;
    return !bMagnetEable || bCtrlPressed;
}

// Upright means any multiple of 360, such as 0, 360 or -720; moves also take the per-axis path
// whatever the angle.
void QRNGOGestureManager::gestureNearPointOperate(QRNGOGestureSetting *setting, QMouseEvent *event, QSize canvas,
                                                  QRNGOMoveState state, bool flipped)
{
    if (state == MoveAll || setting->angle % 360 == 0) {
        gestureNearOperate(setting, event, canvas, state, flipped);
        return;
    }
    if (currentData.isNull() || snapSuspended(event))
        return;
    snapTurnedResize(setting, canvas, mappedState(state, flipped));
}


// Finds on each axis the smallest signed offset between this item's snap points and the saved
// targets and, under 10 canvas pixels, moves the dragged point onto the target.
void QRNGOGestureManager::gestureNearOperate(QRNGOGestureSetting *setting, QMouseEvent *event, QSize canvas,
                                             QRNGOMoveState state, bool flipped)
{
    if (currentData.isNull() || snapSuspended(event))
        return;
    // Snap points are looked up for the mapped handle, matching the side that is actually moving.
    state = mappedState(state, flipped);
    const QList<QPointF> mine = QRNGOGestureData::getNearPointList(setting, canvas, state);
    const double dx = findGestureNearOffest(nearXList, QRNGOGestureData::getNearPointAxis(mine, true));
    const double dy = findGestureNearOffest(nearYList, QRNGOGestureData::getNearPointAxis(mine, false));
    QRNGOGestureSetting &s = *setting;

    const bool corner = state == MoveLeftTop || state == MoveLeftBottom || state == MoveRightTop || state == MoveRightBottom;
    if (corner) {
        // A corner snaps on one axis only, the one with the smaller offset; a tie uses y.
        const bool byX = qAbs(dx) < qAbs(dy);
        const double v = byX ? dx : dy;
        const double extent = byX ? canvas.width() : canvas.height();
        // v = 0.01 on a 1280-wide canvas is 12.8 pixels, too far to snap.
        if (v == 0 || qAbs(extent * v) >= 10)
            return;
        const double B = s.width, C = s.height;
        // The dragged corner meets the line while the item keeps its aspect.
        switch (state) {
        case MoveLeftTop:
            if (byX) { s.width = B + v; s.height = (B + v) / B * C; s.x -= v; s.y -= s.height - C; }
            else { s.height = C + v; s.width = (C + v) / C * B; s.x -= s.width - B; s.y -= v; }
            break;
        case MoveLeftBottom:
            if (byX) { s.x -= v; s.width = B + v; s.height = (B + v) / B * C; }
            else { s.height = C - v; s.width = (C - v) / C * B; s.x -= s.width - B; }
            break;
        case MoveRightTop:
            if (byX) { s.width = B - v; s.height = (B - v) / B * C; s.y -= s.height - C; }
            else { s.y -= v; s.height = C + v; s.width = (C + v) / C * B; }
            break;
        default:
            // Width 0.2, height 0.1 and v = 0.005 on x, the corner 0.005 right of a target, give
            // width 0.195 and height 0.0975.
            if (byX) { s.width = B - v; s.height = (B - v) / B * C; }
            else { s.height = C - v; s.width = (C - v) / C * B; }
            break;
        }
        return;
    }
    // Here the offset is truncated to whole pixels before the 10 pixel test, and only the dragged
    // side changes, or the position for MoveAll.
    if (dx != 0 && qAbs(std::trunc(canvas.width() * dx)) < 10) {
        if (state == MoveAll) s.x -= dx;
        else if (state == MoveRight) s.width -= dx;
        else if (state == MoveLeft) { s.x -= dx; s.width += dx; }
    }
    if (dy != 0 && qAbs(std::trunc(canvas.height() * dy)) < 10) {
        if (state == MoveAll) s.y -= dy;
        else if (state == MoveBottom) s.height -= dy;
        else if (state == MoveTop) { s.y -= dy; s.height += dy; }
    }
}

// Returns mine - saved for the closest pair across both lists, or 0 when either is empty, which
// callers treat as no snap. Saved 0.5 and mine 0.5032 give 32000 units, returned as 0.0032; among
// equally close pairs the first is kept.
double QRNGOGestureManager::findGestureNearOffest(const QList<double> &a, const QList<double> &b)
{
    if (a.isEmpty() || b.isEmpty())
        return 0;
    // Fixed point at 10^-7 so that positions equal to the seventh decimal snap exactly.
    bool found = false;
    qint64 best = 0;
    for (double saved : a) {
        for (double mine : b) {
            const qint64 d = qint64(std::trunc(mine * 1e7)) - qint64(std::trunc(saved * 1e7));
            if (!found || qAbs(d) < qAbs(best)) {
                best = d;
                found = true;
            }
        }
    }
    return best / 1e7;
}

// Returns the pixel positions in 0..extent where a saved value and one of mine truncate to the
// same pixel; the 1e-6 pushes 0.4999999 at extent 1000 to 500 rather than 499. Equal saved values
// repeat a position.
QList<int> QRNGOGestureManager::findGestureNearPosList(const QList<double> &saved, const QList<double> &mine, int extent)
{
    QList<int> result;
    for (double g : saved) {
        const int h = int(std::trunc((g + 1e-6) * extent));
        if (h < 0 || h > extent)
            continue;
        for (double l : mine) {
            if (int(std::trunc((l + 1e-6) * extent)) == h) {
                result << h;
                break;
            }
        }
    }
    return result;
}

// Lines appear only during a real drag that is not a rotation, with snapping on.
void QRNGOGestureManager::drawNearLine(QPainter *painter, QSize canvas) const
{
    if (!painter || !bPressed || !bOperated || currentData.isNull() || currentData.getMoveState() == MoveRotate
        || !bMagnetEable || bCtrlPressed)
        return;
    const QList<QPointF> mine = QRNGOGestureData::getNearPointList(&currentData, canvas, moveState);
    const QList<int> xs = findGestureNearPosList(nearXList, QRNGOGestureData::getNearPointAxis(mine, true), canvas.width());
    const QList<int> ys = findGestureNearPosList(nearYList, QRNGOGestureData::getNearPointAxis(mine, false), canvas.height());
    painter->save();
    for (int x : xs) {
        painter->setPen(x == canvas.width() / 2 ? centerNearLineColor : nearLineColor);
        // A line at the far edge is drawn one pixel in to stay on the canvas; the frame's centre
        // line uses its own colour.
        const int at = x == canvas.width() ? x - 1 : x;
        painter->drawLine(QPointF(at, 0), QPointF(at, canvas.height()));
    }
    for (int y : ys) {
        painter->setPen(y == canvas.height() / 2 ? centerNearLineColor : nearLineColor);
        const int at = y == canvas.height() ? y - 1 : y;
        painter->drawLine(QPointF(0, at), QPointF(canvas.width(), at));
    }
    painter->restore();
}

// With a 1920-wide resolution a width of 0 becomes 1/1920, about 0.00052.
void QRNGOGestureManager::fitToMinimum(double &width, double &height) const
{
    // An item never shrinks below one pixel of the video.
    if (width <= 1e-5)
        width = 1.0 / resolution.width();
    if (height <= 1e-5)
        height = 1.0 / resolution.height();
}

// Corners come top-left, top-right, bottom-right, bottom-left; they are turned back about the
// midpoint of their diagonal, the rectangle's centre, and the upright rectangle is stored as frame
// fractions.
void QRNGOGestureManager::refreshSettingRectF(const QPointF *quad, QRNGOGestureSetting &setting, QSize canvas) const
{
    const QPointF centre = (quad[0] + quad[2]) / 2;
    QPointF q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = turnedBy(quad[i], centre, undoAngle(setting.angle));
    double width = Arith::TwoPtDistance(q[0], q[1]) / canvas.width();
    double height = Arith::TwoPtDistance(q[0], q[3]) / canvas.height();
    fitToMinimum(width, height);
    setting.x = q[0].x() / canvas.width();
    setting.y = q[0].y() / canvas.height();
    setting.width = width;
    setting.height = height;
}

namespace {

// QLineF::intersects treats both as infinite lines, so this is true unless they are parallel, and
// at receives the meeting point.
bool crossing(const QLineF &a, const QLineF &b, QPointF *at)
{
    return a.intersects(b, at) != QLineF::NoIntersection;
}

} // namespace

// Through each target it takes a horizontal and a vertical line, meets both with the infinite drag
// line and keeps the meeting nearest the dragged handle, the line's first point; success needs
// that nearest meeting within 10 pixels.
bool QRNGOGestureManager::findIntersectClosestNearPoint(const QList<QPointF> &points, const QLineF &dragLine,
                                                        QPointF &point, QLineF &line)
{
    bool found = false;
    double best = 0;
    for (const QPointF &p : points) {
        const QLineF horizontal(p, p + QPointF(10, 0));
        const QLineF vertical(p, p + QPointF(0, 10));
        QPointF atH, atV;
        const bool crossesH = crossing(dragLine, horizontal, &atH);
        const bool crossesV = crossing(dragLine, vertical, &atV);
        if (!crossesH && !crossesV)
            continue;
        const double dH = crossesH ? Arith::TwoPtDistance(dragLine.p1(), atH) : 0;
        const double dV = crossesV ? Arith::TwoPtDistance(dragLine.p1(), atV) : 0;
        const bool takeH = crossesH && (!crossesV || dH <= dV);
        const double distance = takeH ? dH : dV;
        if (!found || distance < best) {
            found = true;
            best = distance;
            point = p;
            line = takeH ? horizontal : vertical;
        }
    }
    return found && best <= 10;
}

void QRNGOGestureManager::snapTurnedResize(QRNGOGestureSetting *setting, QSize canvas, QRNGOMoveState state)
{
    // Indices into the nine reference points: corners 0, 2, 4, 6, edge midpoints 1, 3, 5, 7.
    int dragged = -1, anchor = -1;
    switch (state) {
    case MoveLeftTop: dragged = 0; anchor = 4; break;
    case MoveLeftBottom: dragged = 6; anchor = 2; break;
    case MoveLeft: dragged = 7; anchor = 3; break;
    case MoveRightTop: dragged = 2; anchor = 6; break;
    case MoveRightBottom: dragged = 4; anchor = 0; break;
    case MoveRight: dragged = 3; anchor = 7; break;
    case MoveTop: dragged = 1; anchor = 5; break;
    case MoveBottom: dragged = 5; anchor = 1; break;
    default: return;
    }
    if (nearPointList.isEmpty())
        return;
    const QList<QPointF> p = QRNGOGestureData::getPointListForAngle(setting, canvas, true);
    // A setting without itemData yields no points and stays unchanged.
    if (p.size() < 9)
        return;
    // The handle moves along the line to its anchor, so the item keeps its shape.
    const QLineF dragLine(p[dragged], p[anchor]);
    QPointF snapPoint;
    QLineF snapLine;
    if (!findIntersectClosestNearPoint(nearPointList, dragLine, snapPoint, snapLine))
        return;
    QPointF X;
    if (!crossing(dragLine, snapLine, &X))
        return;
    // d is how far the dragged point moves to reach X.
    const QPointF d = p[dragged] - X;
    QPointF corners[4] = {p[0], p[2], p[4], p[6]};
    if (dragged % 2 == 0) {
        // The corner lands on the line; its neighbours slide along their edges to the anchor.
        const int at = dragged / 2;
        corners[at] = X;
        for (int neighbour : {(at + 1) % 4, (at + 3) % 4}) {
            const QPointF c = p[neighbour * 2];
            QPointF moved;
            // The line from X toward c - d is parallel to the old edge from the dragged corner to
            // c; where it meets the edge from c to the anchor is the neighbour's new place, and
            // parallel lines abort the snap.
            if (!crossing(QLineF(X, c - d), QLineF(c, p[anchor]), &moved))
                return;
            corners[neighbour] = moved;
        }
    } else {
        // An edge's midpoint lands on the line and both its corners follow.
        const int first = (dragged - 1) / 2;
        const int second = (first + 1) % 4;
        corners[first] -= d;
        corners[second] -= d;
    }
    refreshSettingRectF(corners, *setting, canvas);
}

// Nearness is the smaller of the x and y gaps, so sharing either axis counts as zero, and out gets
// the point from a. Returns true whenever both lists are non-empty; ties keep the first pair
// found.
bool QRNGOGestureManager::findClosestNearPoint(const QList<QPointF> &a, const QList<QPointF> &b, QPointF &out)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    bool found = false;
    double best = 0;
    for (const QPointF &pb : b) {
        for (const QPointF &pa : a) {
            const double measure = qMin(qAbs(pa.x() - pb.x()), qAbs(pa.y() - pb.y()));
            if (!found || measure < best) {
                found = true;
                best = measure;
                out = pa;
            }
        }
    }
    return true;
}
