/*
 * Draws the time ruler and holds the timeline's zoom. setScaleRatio turns a ratio into seconds per
 * default tick width, picks the largest table interval clearly below that, and scales the tick
 * width so pixels per second follow the ratio smoothly while labels stay on round times. The
 * setters for default tick time, default tick width and fixed length all end in setScaleRatio,
 * which emits the scale signal and repaints. paintEvent then draws ticks and labels from the
 * stored tick width and start value.
 */
#include "timeline/view/QTimeTickView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Tick intervals in seconds, largest first; setScaleRatio takes the first one clearly below the
// default tick's span.
const double kIntervals[] = {7200, 5400, 3600, 1800, 1200, 600, 300, 150, 120, 60, 30, 20, 10,
                             5,    3,    2,    1,    0.5,  0.3,  0.2,  0.1, 0.05, 0.03, 0.02, 0.01, 0.005};
const double kSlowestTick = 7272.0;
const double kFastestTick = 0.005;
// Keeps a table interval apart from the time the default tick width covers.
const double kIntervalMargin = 1.01;

} // namespace

QString QTimeTickView::tickTimeText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(ms - seconds * 1000, 3, 10, QLatin1Char('0'));
}

int QTimeTickView::minorTickCount(double tickPixel) { return tickPixel > 140 ? 9 : 4; }

QTimeTickView::QTimeTickView(QWidget* parent)
    : QWidget(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Active, QPalette::Window, QColor(31, 36, 42));
    colours.setColor(QPalette::Active, QPalette::WindowText, QColor(167, 177, 183));
    colours.setColor(QPalette::Active, QPalette::Link, QColor(78, 89, 96));
    colours.setColor(QPalette::Inactive, QPalette::Link, QColor(101, 93, 111));
    colours.setColor(QPalette::Disabled, QPalette::Link, QColor(78, 89, 96));
    setPalette(colours);
    QFont small = font();
    small.setPixelSize(9);
    setFont(small);
    setScaleRatio(1.0);
}

QTimeTickView::~QTimeTickView() = default;

void QTimeTickView::setScaleRatio(double ratio)
{
    const double t = m_defaultTickTime;
    double r = ratio;
    // Clamped so the default tick spans between 0.005 and 7272 seconds.
    if (r < t / kSlowestTick)
        r = t / kSlowestTick;
    if (r > t / kFastestTick)
        r = t / kFastestTick;
    double s = t / r;
    double e = s;
    bool found = false;
    bool first = false;
    for (size_t i = 0; i < sizeof(kIntervals) / sizeof(kIntervals[0]); ++i) {
        // With the defaults, 60 s over 150 px, at ratio 1, s is 60: 60 is not above 60.6, but 60 >
        // 30.3, so e is 30, tickPixel 150 × 30 / 60 = 75 and pixels per second 2.5.
        if (s > kIntervalMargin * kIntervals[i]) {
            e = kIntervals[i];
            found = true;
            first = i == 0;
            break;
        }
    }
    // When s exceeds 1.01 × 7200 the ratio moves to t / 7200 so a tick shows exactly 7200 s; when
    // no entry lies below, the tick keeps s seconds at the default width.
    if (first || !found) {
        s = e;
        r = t / e;
    }
    m_tickPixel = m_defaultTickPixel * e / s;
    m_tickSeconds = e;
    m_scaleRatio = r;
    emit emitScaleSencondPixelChange();
    repaint();
}

double QTimeTickView::getScaleRatio() { return m_scaleRatio; }
double QTimeTickView::getScaleSecondPixel() { return m_tickPixel / m_tickSeconds; }

void QTimeTickView::setDefaultTickTime(qint64 time)
{
    // The argument is divided by 1,000,000 to give seconds: 60,000,000 becomes 60.
    m_defaultTickTime = double(time) / 1000000.0;
    setScaleRatio(m_scaleRatio);
}

qint64 QTimeTickView::getDefaultTickTime() { return qint64(m_defaultTickTime * 1000000.0); }

void QTimeTickView::setDefaultTickPixel(int pixel)
{
    m_defaultTickPixel = pixel;
    setScaleRatio(m_scaleRatio);
}

int QTimeTickView::getDefaultTickPixel() { return m_defaultTickPixel; }
double QTimeTickView::getMixScale() { return m_defaultTickTime / kSlowestTick; }
double QTimeTickView::getMaxScale() { return m_defaultTickTime / kFastestTick; }

void QTimeTickView::setFixedTimeLenght(qint64 length)
{
    if (length == m_fixedTimeLength)
        return;
    m_fixedTimeLength = length;
    fiexdTimeChange();
    emit emitFixedTimeChange();
}

qint64 QTimeTickView::fixedTimeLenght() { return m_fixedTimeLength; }
void QTimeTickView::setFixedTimeOffset(int offset) { m_fixedTimeOffset = offset; }
int QTimeTickView::getFixedTimeOffset() { return m_fixedTimeOffset; }

void QTimeTickView::silderValueChange(int min, int max, int middle, int value)
{
    const double lo = getMixScale();
    const double hi = getMaxScale();
    double lnRatio;
    // Below the middle, ln ratio runs linearly from ln of the lower bound to 0; above it, from 0
    // to ln of the upper bound. With slider 0 to 100 and middle 50, value 25 gives the square root
    // of the lower bound.
    if (value < middle)
        lnRatio = std::log(lo) + (0 - std::log(lo)) * double(value - min) / double(middle - min);
    else
        lnRatio = double(value - middle) * std::log(hi) / double(max - middle);
    setScaleRatio(std::min(std::max(std::exp(lnRatio), lo), hi));
}

int QTimeTickView::getScaleSilderValue(int min, int max, int middle, double ratio)
{
    const double lnLo = std::log(getMixScale());
    const double lnHi = std::log(getMaxScale());
    const double l = std::min(std::max(std::log(ratio), lnLo), lnHi);
    // The inverse of silderValueChange for a ratio clamped to the bounds; the result truncates
    // toward zero.
    if (l < 0)
        return int(min + (middle - min) * (l - lnLo) / (0 - lnLo));
    return int(middle + l * (max - middle) / lnHi);
}

void QTimeTickView::setTickTextBottomGap(int gap) { m_tickTextBottomGap = gap; }

void QTimeTickView::setTickLineHeight(int minorHeight, int majorHeight)
{
    m_minorTickHeight = minorHeight;
    m_majorTickHeight = majorHeight;
}

void QTimeTickView::setStartValue(int value)
{
    m_startValue = value;
    update();
}

void QTimeTickView::fiexdTimeChange()
{
    const int usable = width() - m_fixedTimeOffset;
    if (m_fixedTimeLength <= 0 || usable <= 0)
        return;
    // Seconds per default tick so the length fills the width at ratio 1: 120,000,000 on a 601 px
    // ruler with offset 1 and 150 px ticks gives 600 / 150 = 4 ticks of 30 s.
    m_defaultTickTime = (double(m_fixedTimeLength) / 1000000.0) / (double(usable) / m_defaultTickPixel);
    setScaleRatio(m_scaleRatio);
}

void QTimeTickView::paintTick(QPainter* painter, QPoint start, QPoint end, int count, int length)
{
    for (int k = 1; k < count; ++k) {
        // count - 1 lines evenly spaced strictly between the two x values, drawn upward from
        // start.y.
        const int x = int(double(end.x() - start.x()) * k / count + start.x());
        painter->drawLine(x, start.y(), x, start.y() - length);
    }
}

double QTimeTickView::tickPixel() const { return m_tickPixel; }
double QTimeTickView::tickSeconds() const { return m_tickSeconds; }

void QTimeTickView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fiexdTimeChange();
}

void QTimeTickView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fiexdTimeChange();
}

void QTimeTickView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), colours.color(QPalette::Active, QPalette::Window));
    painter.setFont(font());
    const double d = m_tickPixel;
    const double o = m_startValue;
    // From five intervals left of the visible area to one past its right edge.
    qint64 u = qint64(o / d - 5);
    // The first tick index u sits five intervals left of the start value, and v is its x in the
    // widget.
    double v = double(u) * d - o;
    // The 0.01 keeps a product that lands just below a whole millisecond from truncating one low.
    const qint64 msPerTick = qint64(m_tickSeconds * 1000 + 0.01);
    const int minorCount = minorTickCount(d) + 1;
    // Each pass draws the minor ticks of the interval ending at b, then the major tick and label
    // at b.
    while (w + d > v) {
        const int a = int(v - d);
        const int b = int(v);
        painter.setPen(colours.color(QPalette::Active, QPalette::Link));
        for (int k = 1; k < minorCount; ++k) {
            const int x = int(double(b - a) * k / minorCount + a);
            painter.drawLine(x, h - 1, x, h - 1 - m_minorTickHeight);
        }
        painter.setPen(colours.color(QPalette::Inactive, QPalette::Link));
        painter.drawLine(b, h - 1, b, h - m_majorTickHeight);
        painter.setPen(colours.color(QPalette::Active, QPalette::WindowText));
        painter.drawText(QPoint(b, h - m_tickTextBottomGap), tickTimeText(u * msPerTick));
        v += d;
        ++u;
    }
    painter.setPen(colours.color(QPalette::Disabled, QPalette::Link));
    painter.drawLine(0, h - 1, w, h - 1);
}
