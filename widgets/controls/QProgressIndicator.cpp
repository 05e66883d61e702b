/*
 * Shows a small busy indicator that animates from a Qt timer while it runs. startAnimation starts
 * a timer with the configured delay, and each timerEvent advances the angle, then asks for a
 * repaint. paintEvent draws either twelve fading capsules or dots turned by that angle, or an arc
 * on a circular track. While stopped, nothing is painted unless displayedWhenStopped is set.
 * Annular indicators share one process-wide counter, so several running at once speed each other
 * up.
 */
#include "widgets/controls/QProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

// One eased counter for every annular spinner of the process: spinners running together
// advance it together, each tick of each spinner adding one step.
int s_annularCounter = 0;

// The counter runs from 0 to 10000 and maps to 0..360 degrees, with integer division. One tick
// adds speed*300 + 50 counts: between 50 and 650 (about 1.8 to 23 degrees) in the first half turn,
// and between 50 and 350 in the second.
int nextAnnularAngle()
{
    const int k = (s_annularCounter * 360) / 10000;
    // The sine takes k + 270 (or k + 90) as radians, as the look was tuned with.
    const double speed = k < 180 ? std::sin(k + 270.0) + 1.0 : (std::sin(k + 90.0) + 1.0) * 0.5;
    s_annularCounter = int(s_annularCounter + speed * 300 + 50);
    // On passing 10000, the counter restarts at exactly 0 and the overshoot is dropped.
    if (s_annularCounter > 10000)
        s_annularCounter = 0;
    return (s_annularCounter * 360) / 10000;
}

} // namespace

struct QProgressIndicator::Private
{
    int angle = 0;
    // A value of -1 means no timer is running; isAnimated relies on this.
    int timerId = -1;
    // The delay is in milliseconds.
    int delay = 40;
    bool displayedWhenStopped = false;
    QColor color = Qt::black;
    QColor bgColor = Qt::white;
    IndicatorPolicy indicatorPolicy = IndicatorCapsule;
};

QProgressIndicator::QProgressIndicator(QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    // The widget keeps a fixed size; sizeHint gives 20x20, and heightForWidth keeps it square.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QProgressIndicator::~QProgressIndicator()
{
    delete d;
}

bool QProgressIndicator::isAnimated() const
{
    return d->timerId != -1;
}

int QProgressIndicator::animationDelay() const
{
    return d->delay;
}

bool QProgressIndicator::isDisplayedWhenStopped() const
{
    return d->displayedWhenStopped;
}

const QColor& QProgressIndicator::color() const
{
    return d->color;
}

void QProgressIndicator::setIndicatorPolicy(IndicatorPolicy policy)
{
    d->indicatorPolicy = policy;
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int width) const
{
    return width;
}

void QProgressIndicator::startAnimation()
{
    // The angle is reset even when the timer is already running. A second timer is never started.
    // The shared annular counter is not reset.
    d->angle = 0;
    if (d->timerId == -1)
        d->timerId = startTimer(d->delay, Qt::CoarseTimer);
}

void QProgressIndicator::stopAnimation()
{
    if (d->timerId != -1)
        killTimer(d->timerId);
    d->timerId = -1;
    // The repaint lets a stopped indicator clear itself, unless displayedWhenStopped keeps it
    // drawn.
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    d->delay = delay;
    // A running timer is restarted so the new delay takes effect at once; a stopped indicator just
    // keeps the value for the next start.
    if (d->timerId != -1) {
        killTimer(d->timerId);
        d->timerId = startTimer(d->delay, Qt::CoarseTimer);
    }
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    d->displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor& color)
{
    d->color = color;
    update();
}

void QProgressIndicator::setBgColor(const QColor& color)
{
    d->bgColor = color;
    update();
}

void QProgressIndicator::timerEvent(QTimerEvent*)
{
    if (d->indicatorPolicy == IndicatorAnnular)
        d->angle = nextAnnularAngle();
    else
        d->angle = (d->angle + 30) % 360;
    update();
}

void QProgressIndicator::paintEvent(QPaintEvent*)
{
    if (!d->displayedWhenStopped && !isAnimated())
        return;
    QPainter painter(this);
    DrawAnimation(painter);
}

void QProgressIndicator::DrawAnimation(QPainter& painter)
{
    if (d->indicatorPolicy == IndicatorAnnular) {
        DrawAnnular(painter);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);

    const int side = std::min(width(), height());
    // For a 20x20 widget: outerRadius 9, capsuleHeight 9 - 4 = 5, capsuleWidth int(0.35*5) = 1,
    // dotSize 3, capsuleRadius 0, and x0 0.
    const int outerRadius = int((side - 1) * 0.5);
    const int capsuleHeight = outerRadius - int((side - 1) * 0.25);
    const double factor = side > 32 ? 0.23 : 0.35;
    const int capsuleWidth = int(factor * capsuleHeight);
    const int dotSize = int(0.6 * capsuleHeight);
    const int capsuleRadius = capsuleWidth / 2;
    const int x0 = int(-capsuleWidth * 0.5);
    const bool capsules = d->indicatorPolicy == IndicatorCapsule;

    for (int i = 0; i < 12; ++i) {
        QColor color = d->color;
        // Element 0 sits at the current angle and is fully opaque; each later element trails 30
        // degrees behind and is fainter, down to alpha 1/12 for element 11.
        const double fade = 1.0 - i / 12.0;
        color.setAlphaF(fade);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.save();
        // The translation and rotation are wrapped in save/restore, so each element turns from the
        // centre and the rotations do not add up.
        painter.translate((width() - 1) / 2, (height() - 1) / 2);
        painter.rotate(d->angle - 30 * i);
        if (capsules) {
            painter.drawRoundedRect(QRectF(x0, -outerRadius, capsuleWidth, capsuleHeight), capsuleRadius,
                                    capsuleRadius, Qt::AbsoluteSize);
        } else {
            // Dots also shrink along the trail, as well as fading.
            const int dot = int(fade * dotSize);
            painter.drawEllipse(QRect(x0, -outerRadius, dot, dot));
        }
        painter.restore();
    }
}

void QProgressIndicator::DrawAnnular(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(d->bgColor, 4.0);
    pen.setCapStyle(Qt::RoundCap);

    const int r = (std::min(width(), height()) - 1) / 2;
    // The rectangle is centred and inset 2 pixels inside radius r, so the 4-pixel pen stays within
    // the widget: for 20x20, r is 9 and the rectangle is at 3,3 with size 14x14.
    const QRectF rect(width() / 2 - (r - 2), height() / 2 - (r - 2), 2 * r - 4, 2 * r - 4);
    painter.setPen(pen);
    // Arc angles are in sixteenths of a degree: 5760 draws the whole track.
    painter.drawArc(rect, 0, 5760);
    pen.setColor(d->color);
    painter.setPen(pen);
    // The arc starts at 90 degrees (the top) and spans 50 degrees. Subtracting the angle moves it
    // clockwise as the angle grows.
    painter.drawArc(rect, 1440 - 16 * d->angle, 800);
}
