/*
 * Drives and paints a busy ring: a timer restarted on each tick advances a count from 0 to 10000,
 * and paintEvent maps it to degrees, drawing the filled part in white from the top clockwise over
 * a grey remainder.
 */
#include "history/QSpeedChangeProgress.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

QSpeedChangeProgress::QSpeedChangeProgress(QWidget* parent)
    : QRNWidget(parent)
    , m_timer(new QTimer(this))
{
    setBackgrounColor(Qt::red);
    connect(m_timer, &QTimer::timeout, this, &QSpeedChangeProgress::onTimer);
}

QSpeedChangeProgress::~QSpeedChangeProgress() = default;

QColor QSpeedChangeProgress::color() const { return m_color; }
void QSpeedChangeProgress::setColor(const QColor& color) { m_color = color; }
int QSpeedChangeProgress::progress() const { return m_nProgress; }
void QSpeedChangeProgress::startAnimation() { m_timer->start(m_nDelay); }
void QSpeedChangeProgress::stopAnimation() {}
void QSpeedChangeProgress::setAnimationDelay(int milliseconds) { m_nDelay = milliseconds; }
void QSpeedChangeProgress::setDisplayedWhenStopped(bool) {}

void QSpeedChangeProgress::onTimer()
{
    // Below 5000 the pace ranges 0 to 2, so a step is 50 to 350; from 5000 on it ranges 0 to 1, so
    // a step is 50 to 200.
    const int degrees = m_nProgress * 360 / 10000;
    // The sine is fed whole degrees as radians on purpose: it makes the pace uneven.
    const double pace = m_nProgress * 360 > 1799999 ? (std::sin(double(degrees + 90)) + 1) * 0.5
                                                    : std::sin(double(degrees + 270)) + 1;
    m_nProgress = int(m_nProgress + pace * 150 + 50);
    if (m_nProgress > 10000)
        m_nProgress = 0;
    update();
    // Restarting on each tick picks up a delay set since the last one.
    m_timer->start(m_nDelay);
}

void QSpeedChangeProgress::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen pen;
    pen.setWidthF(3.0);
    pen.setCapStyle(Qt::RoundCap);
    const QRect ring(width() / 2 - 27, height() / 2 - 27, 54, 54);
    const int filled = m_nProgress * 360 / 10000;
    pen.setColor(QColor(81, 81, 105));
    painter.setPen(pen);
    // Qt angles are sixteenths of a degree counterclockwise from 3 o'clock; e.g. progress 2500
    // fills 90: white from the top to 3 o'clock, grey over the other 270.
    painter.drawArc(ring, -270 * 16, (360 - filled) * 16);
    if (filled <= 0)
        return; // a round cap would draw an empty arc as a dot
    pen.setColor(QColor(255, 255, 255));
    painter.setPen(pen);
    painter.drawArc(ring, (90 - filled) * 16, filled * 16);
}
