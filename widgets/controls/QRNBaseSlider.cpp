/*
 * Turns pointer and key input into values of a progress bar and keeps a button child, the handle,
 * over the value's position. A press inside the valid range on the bar marks the slider pressed
 * and jumps the value there. Moves while pressed, and drags of the handle itself, pass through
 * PointToValue, which maps a local point to a value with correctPoint. Each value change made here
 * calls update(), and paintEvent places the handle from the value after the bar is painted, so the
 * handle follows without bookkeeping of its own. Round bars have zero valid length, which turns
 * pointer mapping and handle placement off.
 */
#include "widgets/controls/QRNBaseSlider.h"

#include "foundation/paths/QVeAnyUtiliy.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

struct QRNBaseSlider::Private
{
    // Gates only pointer mapping in PointToValue; setValue and arrow-key steps still change the
    // value.
    bool enablePull = true;
    // Child button made by setBtnImage; while it is null, handle placement and the half-handle
    // offset checks are skipped.
    QRNBaseButton* handle = nullptr;
    // Shift of the handle across the bar from its centred position, in pixels.
    int btnOffset = 0;
    // Set only by a press inside the valid range on the bar itself; handle drags arrive through
    // the btnMouse slots and never set it.
    bool pressed = false;
};

QRNBaseSlider::QRNBaseSlider(QWidget* parent)
    : QRNBaseProgress(parent)
    , d(new Private)
{
}

QRNBaseSlider::~QRNBaseSlider()
{
    // The handle is a child widget, so Qt deletes it with the slider; only the private block is
    // freed here.
    delete d;
}

bool QRNBaseSlider::setBtnImage(const QString& path)
{
    // Each call replaces the handle: deleting the old button also drops its connections, and the
    // new one is wired afresh.
    delete d->handle;
    d->handle = new QRNBaseButton(this);
    connect(d->handle, &QRNBaseButton::mouseMove, this, &QRNBaseSlider::btnMouseMove);
    connect(d->handle, &QRNBaseButton::mouseDown, this, &QRNBaseSlider::btnMouseDown);
    connect(d->handle, &QRNBaseButton::mouseRelease, this, &QRNBaseSlider::btnMouseRelease);
    // When setButtonImage returns false, the handle falls back to 10 pixels along the axis and the
    // slider's full size across it.
    if (!d->handle->setButtonImage(path, false)) {
        if (progressPolicy() == ProgressHorizontal)
            d->handle->resize(10, height());
        else
            d->handle->resize(width(), 10);
    }
    d->handle->move(0, 0);
    d->handle->show();
    // Re-applies the current offsets so they are checked against the new handle's size; the call
    // returns true whatever the picture did.
    setOffset(getTLOffset(), getRBOffset());
    update();
    return true;
}

void QRNBaseSlider::setOffset(int tlOffset, int rbOffset)
{
    if (d->handle) {
        // Room for half the handle at each end of the bar.
        const int halfHeight = d->handle->height() / 2;
        const int halfWidth = d->handle->width() / 2;
        if (tlOffset < halfHeight)
            tlOffset = halfWidth;
        if (rbOffset < halfHeight)
            rbOffset = halfWidth;
    }
    QRNBaseProgress::setOffset(tlOffset, rbOffset);
    update();
}

QRNBaseButton* QRNBaseSlider::getButton() const
{
    return d->handle;
}

void QRNBaseSlider::setBtnOffset(int offset)
{
    d->btnOffset = offset;
}

void QRNBaseSlider::setEnabledPull(bool enable)
{
    d->enablePull = enable;
}

bool QRNBaseSlider::enablePull() const
{
    return d->enablePull;
}

double QRNBaseSlider::getValidLenght() const
{
    // A round bar has no straight track; the zero length makes PointToValue and valueToPoint do
    // nothing.
    if (progressPolicy() == ProgressRound)
        return 0;
    // Example: a 200-pixel bar with offsets 8 and 8 leaves 184 pixels of travel.
    return barLength() - getTLOffset() - getRBOffset();
}

bool QRNBaseSlider::isValidRange(const QPoint& p) const
{
    // Inclusive bounds against the widget's width or height less the end offset; round bars accept
    // no press.
    switch (progressPolicy()) {
    case ProgressHorizontal:
        return getTLOffset() <= p.x() && p.x() <= width() - getRBOffset();
    case ProgressVertical:
        return getTLOffset() <= p.y() && p.y() <= height() - getRBOffset();
    default:
        return false;
    }
}

double QRNBaseSlider::correctPoint(const QPoint& p) const
{
    const double length = getValidLenght();
    // Vertical distance is flipped so that the bottom is the minimum: offset 5, length 100 and y =
    // 25 give 100 - 20 = 80.
    double distance = progressPolicy() == ProgressHorizontal ? p.x() - getTLOffset()
                                                             : length - (p.y() - getTLOffset());
    // Clamping keeps a drag past either end at the minimum or maximum.
    return std::clamp(distance, 0.0, length);
}

void QRNBaseSlider::valueToPoint(QPoint& q) const
{
    const double length = getValidLenght();
    // With zero length the point is left as the caller made it.
    if (length == 0)
        return;
    if (progressPolicy() == ProgressHorizontal)
        q = QPoint(int(getTLOffset() + length * percentValue()), 0);
    else
        q = QPoint(0, int(getTLOffset() + length - length * percentValue()));
}

void QRNBaseSlider::PointToValue(const QPoint& p)
{
    const double length = getValidLenght();
    if (!d->enablePull || progressPolicy() == ProgressRound || length == 0)
        return;
    // delta is the amount above the minimum: range 0 to 200, length 100 and distance 80 give 160.
    const double delta = (maximum() - minimum()) * correctPoint(p) / length;
    const double v = minimum() + delta;
    // An unchanged value repaints nothing and emits no signal, so repeated moves over one spot
    // stay silent.
    if (QVeAnyUtiliy::equalDouble(v, value()))
        return;
    QRNBaseProgress::setValue(v);
    update();
    // sendActiveValue carries delta, the amount above the minimum, not the value itself.
    emit sendProgressValue(percentValue());
    emit sendActiveValue(delta);
}

void QRNBaseSlider::setValue(double v)
{
    // Unlike a pointer change, a set value emits neither sendProgressValue nor sendActiveValue.
    if (QVeAnyUtiliy::equalDouble(v, value()))
        return;
    QRNBaseProgress::setValue(v);
    update();
}

void QRNBaseSlider::setValue(int v)
{
    setValue(double(v));
}

void QRNBaseSlider::calcBtnPostion()
{
    if (!d->handle)
        return;
    QPoint q;
    valueToPoint(q);
    if (progressPolicy() == ProgressHorizontal)
        d->handle->move(q.x() - d->handle->width() / 2, (height() - d->handle->height()) / 2 + d->btnOffset);
    else
        d->handle->move((width() - d->handle->width()) / 2 + d->btnOffset, q.y() - d->handle->height() / 2);
}

QPoint QRNBaseSlider::sliderPoint(QMouseEvent* event) const
{
    // Working from global coordinates lets the same mapping serve events delivered to the handle
    // child, whose local coordinates differ.
    return event->globalPos() - mapToGlobal(QPoint(0, 0));
}

void QRNBaseSlider::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = sliderPoint(event);
    // A press outside the track is ignored, so the following moves and release are ignored too.
    if (!isValidRange(p))
        return;
    d->pressed = true;
    // sendPressEvent goes out before the jump, so listeners see the press before the value moves.
    emit sendPressEvent(event);
    PointToValue(p);
}

void QRNBaseSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (d->pressed)
        PointToValue(sliderPoint(event));
}

void QRNBaseSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!d->pressed)
        return;
    d->pressed = false;
    emit sendReleseEvent(event);
}

void QRNBaseSlider::btnMouseDown(QMouseEvent* event, int)
{
    // A handle press only forwards the event; the value changes with the first move.
    emit sendPressEvent(event);
}

void QRNBaseSlider::btnMouseMove(QMouseEvent* event, int pressX)
{
    if (!d->handle)
        return;
    // Keep the grab offset, so that the handle does not jump under the pointer.
    QPoint p = sliderPoint(event);
    // pressX is where the grab happened inside the handle, so p.x - pressX + half its width is
    // where the handle's centre would be; the vertical case takes the handle's own recorded press
    // y instead of the argument.
    if (progressPolicy() == ProgressHorizontal)
        p.setX(p.x() - pressX + d->handle->width() / 2);
    else
        p.setY(p.y() + d->handle->height() / 2 - d->handle->getPressMapValueY());
    PointToValue(p);
    update();
}

void QRNBaseSlider::btnMouseRelease(QMouseEvent* event, int)
{
    emit sendReleseEvent(event);
}

void QRNBaseSlider::stepValue(double delta)
{
    // Emits no pointer signals; an unchanged value, as with a zero range, does nothing.
    const double v = value() + delta;
    if (QVeAnyUtiliy::equalDouble(v, value()))
        return;
    QRNBaseProgress::setValue(v);
    update();
}

void QRNBaseSlider::OnKeyLeftDown()
{
    // One hundredth of the range: a range of 0 to 200 steps by 2.
    stepValue(-(maximum() - minimum()) / 100);
}

void QRNBaseSlider::OnKeyRightUp()
{
    stepValue((maximum() - minimum()) / 100);
}

void QRNBaseSlider::keyPressEvent(QKeyEvent* event)
{
    // The base class sees every key first; arrows are then handled and accepted here, other keys
    // keep whatever the base decided.
    QRNBaseProgress::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        OnKeyLeftDown();
        event->accept();
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        OnKeyRightUp();
        event->accept();
        break;
    default:
        break;
    }
}

// Empty overrides: the base class's enter and leave handling does not run for the slider.
void QRNBaseSlider::enterEvent(QEvent*)
{
}

void QRNBaseSlider::leaveEvent(QEvent*)
{
}

void QRNBaseSlider::paintEvent(QPaintEvent* event)
{
    QRNBaseProgress::paintEvent(event);
    // Placing the handle on each paint is what moves it after a value change, since those changes
    // only call update().
    calcBtnPostion();
}
