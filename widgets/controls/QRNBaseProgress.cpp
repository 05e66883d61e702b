/*
 * Draws a progress bar in one of three forms: a horizontal or vertical groove with rounded caps,
 * optionally drawn from a bottom and a top image, or a round ring, sector or arc. The value is
 * clamped into a range that is never empty, and the text comes from a format with %v, %p and %m
 * tokens. Repaints can be throttled by an update interval, and a timer flushes a held-back repaint
 * later. Data colours become a gradient stored as the palette's Highlight brush, rebuilt lazily at
 * paint time, which both the bar fill and the round value draw with.
 */
#include "widgets/controls/QRNBaseProgress.h"

#include "foundation/paths/QVeAnyUtiliy.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {

// Images are stored at two pixels per drawn pixel; an empty path, or one that is not a file, gives
// a null image.
QImage loadDoubleImage(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImage image(path);
    if (!image.isNull())
        image.setDevicePixelRatio(2);
    return image;
}

// Both corners are inclusive: corners(0, 0, 9, 4) is 10 by 5.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// A piece whose target or source has no area draws nothing rather than a mirrored picture.
void drawPiece(QPainter& painter, const QRect& target, const QRect& source, const QImage& image)
{
    if (target.isValid() && source.isValid())
        QBaseImageDraw::drawImage(painter, target, source, image);
}

QPen ringPen(const QColor& color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// State shared by all the drawing steps; barImageWidth and barImageHeight hold the bar's drawn
// size, half of a bottom image's stored pixels.
struct QRNBaseProgress::Private
{
    QImage bottomImage;
    QImage topImage;
    QImage disabledBottomImage;
    QImage disabledTopImage;
    int barImageWidth = 0;
    int barImageHeight = 0;
    ProgressPolicy progressPolicy = ProgressHorizontal;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    bool circle = true;
    // -1 means caps of half the bar's breadth; see getDefaultCircle.
    int circleLength = -1;
    int tlOffset = 0;
    int rbOffset = 0;
    // Degrees, counter-clockwise from three o'clock as the painter counts them; 90 starts the
    // round value at the top.
    double nullPosition = 90.0;
    BarStyle barStyle = BarRing;
    double outlinePenWidth = 1.0;
    double dataPenWidth = 1.0;
    QGradientStops dataColors;
    bool rebuildBrush = false;
    QString format = QStringLiteral("%p%");
    int decimals = 1;
    int textAlignment = Qt::AlignCenter;
    float textOffsetX = 0;
    float textOffsetY = 0;
    // Bits for the tokens in the format: 1 is %v, 2 is %p and 4 is %m. The 2 matches the default
    // %p% format.
    int updateFlags = 2;
    int updateInterval = 0;
    bool repaintPending = false;
    QElapsedTimer lastRepaint;
    QTimer* updateTimer = nullptr;
};

QRNBaseProgress::QRNBaseProgress(QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    d->lastRepaint.start();
    QPalette pal = palette();
    // Window fills the groove, Highlight the fill, Base the round outline and AlternateBase the
    // ring's inner disc.
    pal.setColor(QPalette::All, QPalette::Window, QColor(230, 230, 230, 255));
    pal.setColor(QPalette::All, QPalette::Highlight, QColor(6, 176, 37, 255));
    pal.setColor(QPalette::All, QPalette::Base, QColor(6, 176, 37, 0));
    pal.setColor(QPalette::All, QPalette::AlternateBase, QColor(255, 0, 0, 0));
    setPalette(pal);
    setAttribute(Qt::WA_TranslucentBackground);
}

QRNBaseProgress::~QRNBaseProgress()
{
    delete d;
}

void QRNBaseProgress::setProgressPolicy(ProgressPolicy policy)
{
    d->progressPolicy = policy;
    update();
}

QRNBaseProgress::ProgressPolicy QRNBaseProgress::progressPolicy() const
{
    return d->progressPolicy;
}

void QRNBaseProgress::setBarStyle(BarStyle style)
{
    if (d->barStyle == style)
        return;
    d->barStyle = style;
    update();
}

QRNBaseProgress::BarStyle QRNBaseProgress::barStyle() const
{
    return d->barStyle;
}

bool QRNBaseProgress::setBottomImage(const QString& path)
{
    d->bottomImage = loadDoubleImage(path);
    if (d->bottomImage.isNull())
        return false;
    d->barImageWidth = d->bottomImage.width() / 2;
    d->barImageHeight = d->bottomImage.height() / 2;
    update();
    return true;
}

bool QRNBaseProgress::setTopImage(const QString& path)
{
    d->topImage = loadDoubleImage(path);
    if (d->topImage.isNull())
        return false;
    update();
    return true;
}

bool QRNBaseProgress::setDisableImage(const QString& bottomPath, const QString& topPath)
{
    d->disabledBottomImage = loadDoubleImage(bottomPath);
    d->disabledTopImage = loadDoubleImage(topPath);
    return true;
}

double QRNBaseProgress::value() const
{
    return d->value;
}

double QRNBaseProgress::minimum() const
{
    return d->minimum;
}

double QRNBaseProgress::maximum() const
{
    return d->maximum;
}

void QRNBaseProgress::setRange(double minimum, double maximum)
{
    d->minimum = minimum;
    // Equal bounds are widened by one, so (5, 5) becomes 5 to 6 and later divisions by the span
    // never see zero; reversed bounds such as (10, 0) are swapped.
    d->maximum = minimum == maximum ? maximum + 1 : maximum;
    if (d->minimum > d->maximum)
        std::swap(d->minimum, d->maximum);
    d->value = std::clamp(d->value, d->minimum, d->maximum);
    if (!d->dataColors.isEmpty())
        d->rebuildBrush = true;
    update();
}

void QRNBaseProgress::setMinimum(double minimum)
{
    setRange(minimum, d->maximum);
}

void QRNBaseProgress::setMaximum(double maximum)
{
    setRange(d->minimum, maximum);
}

void QRNBaseProgress::setValue(double value)
{
    // The comparison uses the unclamped value, so repeating an out-of-range value clamps and emits
    // again.
    if (QVeAnyUtiliy::equalDouble(value, d->value))
        return;
    d->value = std::clamp(value, d->minimum, d->maximum);
    emit valueChanged(d->value);
    throttleRepaint();
}

void QRNBaseProgress::setValue(int value)
{
    setValue(double(value));
}

void QRNBaseProgress::setPercentValie(double fraction)
{
    // The fraction is scaled by the span and passed on unchanged: with a range of 0 to 200, 0.25
    // gives 50.
    setValue(fraction * (d->maximum - d->minimum));
}

void QRNBaseProgress::throttleRepaint()
{
    if (d->updateInterval <= 0) {
        update();
        return;
    }
    // With an interval of 40, a change 10 ms after the last repaint is only marked pending;
    // UpdateTime paints it later.
    if (d->lastRepaint.elapsed() < d->updateInterval) {
        d->repaintPending = true;
        return;
    }
    d->lastRepaint.restart();
    d->repaintPending = false;
    update();
}

void QRNBaseProgress::UpdateTime()
{
    // Runs every interval but paints a pending change only once twice the interval has passed:
    // with 40 ms, after 80 ms.
    if (!d->repaintPending || d->lastRepaint.elapsed() < 2 * qint64(d->updateInterval))
        return;
    update();
    d->lastRepaint.restart();
    d->repaintPending = false;
}

void QRNBaseProgress::setUpdateInterval(int milliseconds)
{
    d->updateInterval = milliseconds;
    d->repaintPending = false;
    // The old timer is deleted before a new one is made, so only one is ever connected; an
    // interval below 1 turns throttling off.
    delete d->updateTimer;
    d->updateTimer = nullptr;
    if (milliseconds >= 1) {
        d->updateTimer = new QTimer(this);
        connect(d->updateTimer, &QTimer::timeout, this, &QRNBaseProgress::UpdateTime);
        d->updateTimer->start(milliseconds);
    }
}

double QRNBaseProgress::relativeValue() const
{
    return d->value - d->minimum;
}

double QRNBaseProgress::percentValue() const
{
    // A fraction from 0 to 1; the range set by setRange keeps the divisor positive.
    return (d->value - d->minimum) / (d->maximum - d->minimum);
}

void QRNBaseProgress::setFormat(const QString& format)
{
    if (format == d->format)
        return;
    d->format = format;
    valueFormatChanged();
}

void QRNBaseProgress::resetFormat()
{
    // An empty format makes DrawProgressText draw nothing.
    d->format = QString();
    valueFormatChanged();
}

QString QRNBaseProgress::format() const
{
    return d->format;
}

QString QRNBaseProgress::getFormatValue() const
{
    return valueToText(d->value);
}

void QRNBaseProgress::setTextAlignment(int alignment)
{
    if (alignment == d->textAlignment)
        return;
    d->textAlignment = alignment;
    update();
}

void QRNBaseProgress::setTextOffset(float x, float y)
{
    d->textOffsetX = x;
    d->textOffsetY = y;
    update();
}

void QRNBaseProgress::setDecimals(int decimals)
{
    if (decimals < 0 || decimals == d->decimals)
        return;
    d->decimals = decimals;
    valueFormatChanged();
}

void QRNBaseProgress::valueFormatChanged()
{
    // The flags are rebuilt from scratch, so valueToText replaces only tokens that are present in
    // the format.
    d->updateFlags = 0;
    if (d->format.contains(QLatin1String("%v")))
        d->updateFlags |= 1;
    if (d->format.contains(QLatin1String("%p")))
        d->updateFlags |= 2;
    if (d->format.contains(QLatin1String("%m")))
        d->updateFlags |= 4;
    update();
}

// With format %v/%m, a range of 0 to 99, value 42 and 1 decimal, the text is 42.0/100.0, since %m
// is the span plus one.
QString QRNBaseProgress::valueToText(double value) const
{
    QString text = d->format;
    if (d->updateFlags & 1)
        text.replace(QLatin1String("%v"), QString::number(value, 'f', d->decimals));
    if (d->updateFlags & 2) {
        // With a range of 0 to 200 and value 50, %p becomes 25.0.
        const double percent = (value - d->minimum) / (d->maximum - d->minimum) * 100;
        text.replace(QLatin1String("%p"), QString::number(percent, 'f', d->decimals));
    }
    if (d->updateFlags & 4)
        text.replace(QLatin1String("%m"), QString::number(d->maximum - d->minimum + 1, 'f', d->decimals));
    return text;
}

void QRNBaseProgress::setCircle(bool circle)
{
    d->circle = circle;
}

void QRNBaseProgress::setCircleLenght(int length)
{
    d->circleLength = length;
}

int QRNBaseProgress::barLength() const
{
    return d->progressPolicy == ProgressHorizontal ? width() : height();
}

void QRNBaseProgress::setOffset(int tlOffset, int rbOffset)
{
    d->tlOffset = tlOffset;
    d->rbOffset = rbOffset;
    // Offsets that would use up the whole bar are both reset: on a 100 wide bar, 60 and 40 become
    // 0 and 0.
    if (tlOffset + rbOffset >= barLength())
        d->tlOffset = d->rbOffset = 0;
    update();
}

int QRNBaseProgress::getTLOffset() const
{
    return d->tlOffset;
}

int QRNBaseProgress::getRBOffset() const
{
    return d->rbOffset;
}

void QRNBaseProgress::setOutlinePenWidth(double width)
{
    if (width == d->outlinePenWidth)
        return;
    d->outlinePenWidth = width;
    update();
}

double QRNBaseProgress::outlinePenWidth() const
{
    return d->outlinePenWidth;
}

void QRNBaseProgress::setDataPenWidth(double width)
{
    if (width == d->dataPenWidth)
        return;
    d->dataPenWidth = width;
    update();
}

double QRNBaseProgress::dataPenWidth() const
{
    return d->dataPenWidth;
}

void QRNBaseProgress::setNullPosition(double position)
{
    if (position == d->nullPosition)
        return;
    d->nullPosition = position;
    if (!d->dataColors.isEmpty())
        d->rebuildBrush = true;
    update();
}

double QRNBaseProgress::nullPosition() const
{
    return d->nullPosition;
}

void QRNBaseProgress::setDataColors(const QGradientStops& colors)
{
    if (colors == d->dataColors)
        return;
    d->dataColors = colors;
    d->rebuildBrush = true;
    update();
}

void QRNBaseProgress::rebuildDataBrushIfNeeded()
{
    if (!d->rebuildBrush)
        return;
    d->rebuildBrush = false;

    QGradient gradient;
    if (d->progressPolicy == ProgressHorizontal)
        gradient = QLinearGradient(0, 0.5, 1, 0.5);
    else if (d->progressPolicy == ProgressRound)
        gradient = QConicalGradient(0.5, 0.5, d->nullPosition);
    else
        gradient = QLinearGradient(0.5, 1, 0.5, 0);
    // The gradient is defined from 0 to 1 within the box of whatever shape it fills.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    for (const QGradientStop& stop : d->dataColors)
        gradient.setColorAt(1 - stop.first, stop.second);

    QPalette pal = palette();
    // Stored in the palette so that createImage and drawRoundValue fill with it.
    pal.setBrush(QPalette::All, QPalette::Highlight, QBrush(gradient));
    setPalette(pal);
}

int QRNBaseProgress::getDefaultCircle()
{
    int breadth;
    // With a bottom image, the breadth is counted in its stored pixels; otherwise in the widget's
    // size.
    if (!d->bottomImage.isNull())
        breadth = d->progressPolicy == ProgressHorizontal ? d->bottomImage.height() : d->bottomImage.width();
    else
        breadth = d->progressPolicy == ProgressHorizontal ? height() : width();
    if (!d->circle)
        return 0;
    const int half = breadth / 2;
    if (d->circleLength > half)
        d->circleLength = half;
    // A 20 high horizontal bar with the default length of -1 gets caps of 10.
    return d->circleLength == -1 ? half : d->circleLength;
}

QRect QRNBaseProgress::getBgRect() const
{
    const int W = width();
    const int H = height();
    const bool image = !d->bottomImage.isNull();
    switch (d->progressPolicy) {
    case ProgressHorizontal: {
        // A bottom image is centred across the bar: height 30 with a 20 high image gives rows 5 to
        // 24; the offsets trim the ends.
        const int y1 = image ? (H - d->barImageHeight) / 2 : 0;
        const int y2 = image ? y1 + d->barImageHeight - 1 : H - 1;
        return corners(d->tlOffset, y1, W - 1 - d->rbOffset, y2);
    }
    case ProgressVertical: {
        const int x1 = image ? (W - d->barImageWidth) / 2 : 0;
        const int x2 = image ? x1 + d->barImageWidth - 1 : W - 1;
        return corners(x1, d->tlOffset, x2, H - 1 - d->rbOffset);
    }
    case ProgressRound:
        return corners(0, 0, W - 1, H - 1);
    }
    return QRect();
}

QImage QRNBaseProgress::createImage(const QRect& rect, int radius)
{
    // The size is in stored pixels; the fill is the Highlight brush in a rounded rectangle of the
    // given radius.
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(0, 0, rect.width(), rect.height()), radius),
                     palette().brush(QPalette::Current, QPalette::Highlight));
    painter.end();
    return image;
}

QPainterPath QRNBaseProgress::getProPath()
{
    const int c = getDefaultCircle();
    const QRect G = getBgRect();
    const bool horizontal = d->progressPolicy == ProgressHorizontal;
    // Filled length, with the 0.5 rounding it when cut to int: 40 percent of a 200 long bar with
    // no offsets gives 80.5, so 80.
    const double h = percentValue() * (barLength() - d->tlOffset - d->rbOffset) + 0.5;
    if (2 * c < h) {
        QRectF fill = horizontal ? QRectF(G.left(), G.top(), int(h), G.height())
                                 : QRectF(G.left(), int(height() - d->rbOffset - h + 1), G.width(), int(h));
        return QBaseImageDraw::GetRoundedRectanglePath(fill, c);
    }
    // A short fill: the start half of the groove outline, and its end half moved to the fill's end.
    const QPainterPath groove = QBaseImageDraw::GetRoundedRectanglePath(QRectF(G), c);
    const double half = h / 2;
    QPainterPath first, second, path;
    if (horizontal) {
        first.addRect(QRectF(G.left(), G.top(), half, G.height()));
        second.addRect(QRectF(G.left() + G.width() - half, G.top(), half, G.height()));
        path = groove.intersected(first);
        // On a 200 wide groove with a length of 12, the first 6 pixels stay in place and the last
        // 6 are moved left by 188, ending at 12.
        path.addPath(groove.intersected(second).translated(-(G.width() - h), 0));
    } else {
        first.addRect(QRectF(G.left(), G.top() + G.height() - half, G.width(), half));
        second.addRect(QRectF(G.left(), G.top(), G.width(), half));
        path = groove.intersected(first);
        path.addPath(groove.intersected(second).translated(0, G.height() - h));
    }
    return path;
}

void QRNBaseProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rebuilt before any drawing, since the fill uses the Highlight brush.
    rebuildDataBrushIfNeeded();
    DrawBackground(painter);
    DrawProgress(painter);
    DrawProgressText(painter);
}

void QRNBaseProgress::DrawBackground(QPainter& painter)
{
    if (d->progressPolicy == ProgressRound) {
        const int S = std::min(width(), height());
        // Round bars use the square of the smaller side, inset by one pixel on each side.
        drawBase(painter, QRectF(1, 1, S - 2, S - 2));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Current, QPalette::Window));
    const int c = getDefaultCircle();
    if (!d->bottomImage.isNull()) {
        DrawBottomImage(painter, c);
        return;
    }
    painter.drawPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(getBgRect()), c));
}

void QRNBaseProgress::DrawBottomImage(QPainter& painter, int circle)
{
    const int pixelHeight = d->bottomImage.height();
    const int pixelWidth = d->bottomImage.width();
    // The widget is enlarged while painting until the image's stored height or width fits across
    // the bar.
    if (d->progressPolicy == ProgressHorizontal && height() < pixelHeight)
        resize(width(), pixelHeight);
    else if (d->progressPolicy == ProgressVertical && width() < pixelWidth)
        resize(pixelWidth, height());
    const QImage& image =
        !isEnabled() && !d->disabledBottomImage.isNull() ? d->disabledBottomImage : d->bottomImage;
    DrawCircleImage(painter, image, getBgRect(), false, circle);
}

void QRNBaseProgress::DrawCircleImage(QPainter& painter, const QImage& image, const QRect& R, bool reveal, int c)
{
    // The caps are copied from the image's ends at their own length, and the middle is stretched
    // between them.
    const bool caps = c > 0 && d->circle;
    if (d->progressPolicy == ProgressHorizontal) {
        const int iw = image.width() / 2;
        const int bh = d->barImageHeight;
        const int top = R.top();
        const int bottom = top + bh - 1;
        if (caps) {
            drawPiece(painter, corners(R.left(), top, R.left() + c - 1, bottom), corners(0, 0, c - 1, bh - 1), image);
            drawPiece(painter, corners(R.right() - c + 1, top, R.right(), bottom),
                      corners(iw - c, 0, iw - 1, bh - 1), image);
        }
        // With no caps, a revealed fill crops the image to the filled fraction rather than
        // squeezing it: a 200 wide image at 30 percent gives source columns 0 to 59.
        const QRect source = c == 0 && reveal ? corners(0, 0, int(percentValue() * iw) - 1, bh - 1)
                                              : corners(c, 0, iw - c - 1, bh - 1);
        drawPiece(painter, corners(R.left() + c, top, R.right() - c, bottom), source, image);
        return;
    }
    const int ih = image.height() / 2;
    const int bw = d->barImageWidth;
    const int left = R.left();
    const int right = left + bw - 1;
    if (caps) {
        drawPiece(painter, corners(left, R.top(), right, R.top() + c - 1), corners(0, 0, bw - 1, c - 1), image);
        drawPiece(painter, corners(left, R.bottom() - c + 1, right, R.bottom()),
                  corners(0, ih - c, bw - 1, ih - 1), image);
    }
    const QRect source = c == 0 && reveal ? corners(0, 0, bw - 1, int(percentValue() * ih) - 1)
                                          : corners(0, c, bw - 1, ih - c - 1);
    drawPiece(painter, corners(left, R.top() + c, right, R.bottom() - c), source, image);
}

void QRNBaseProgress::DrawProgress(QPainter& painter)
{
    if (d->progressPolicy == ProgressRound) {
        const int S = std::min(width(), height());
        if (S <= 0)
            return;
        // The ring is drawn at twice the size and cleared to transparent, then shown at ratio 2 in
        // an S by S square.
        QImage image(2 * S, 2 * S, QImage::Format_ARGB32);
        QPainter ring(&image);
        ring.setCompositionMode(QPainter::CompositionMode_Clear);
        ring.fillRect(image.rect(), Qt::transparent);
        ring.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ring.setRenderHint(QPainter::Antialiasing);
        const double range = d->maximum - d->minimum;
        // Degrees of the value: with a range of 0 to 100, a value of 25 gives 90.
        const double arc = range == 0 ? 0 : (d->value - d->minimum) * 360 / range;
        const QRectF rect(2, 2, 2 * (S - 2), 2 * (S - 2));
        drawRoundValue(ring, rect, d->value, arc);
        QRectF inner;
        double innerSize = 0;
        // Cut after the value is drawn, so the ring style's hole goes through the wedge as well.
        calculateInnerRect(rect, 2 * S, inner, innerSize);
        drawInnerBackground(ring, inner);
        ring.end();
        image.setDevicePixelRatio(2);
        QBaseImageDraw::drawImage(painter, corners(0, 0, S - 1, S - 1), corners(0, 0, S - 1, S - 1), image);
        return;
    }

    const int c = getDefaultCircle();
    if (!d->topImage.isNull()) {
        // The disabled top image is used only when the widget is disabled and that image has
        // loaded.
        QImage& image = !isEnabled() && !d->disabledTopImage.isNull() ? d->disabledTopImage : d->topImage;
        DrawTopImage(painter, image, c);
        return;
    }
    const QRect G = getBgRect();
    if (G.width() <= 0 || G.height() <= 0)
        return;
    // The bar size is set to the groove, so DrawCircleImage's piece sizes match the built image.
    d->barImageWidth = G.width();
    d->barImageHeight = G.height();
    // Built at twice the groove's size with a doubled radius, to match the two-to-one images.
    QImage image = createImage(QRect(0, 0, 2 * G.width(), 2 * G.height()), 2 * c);
    DrawTopImage(painter, image, c);
}

void QRNBaseProgress::DrawTopImage(QPainter& painter, QImage& image, int c)
{
    const QRect G = getBgRect();
    const int H = height();
    const double h = percentValue() * (barLength() - d->tlOffset - d->rbOffset) + 0.5;
    const bool horizontal = d->progressPolicy == ProgressHorizontal;

    if (2 * c < h) {
        QRect fill;
        if (horizontal) {
            fill = corners(G.left(), G.top(), G.left() + int(h) - 1, G.bottom());
        } else {
            const int y1 = int(H - d->rbOffset - h + 1);
            fill = corners(G.left(), y1, G.right(), y1 + int(h) - 1);
        }
        DrawCircleImage(painter, image, fill, true, c);
        return;
    }
    // With no caps, a fill no longer than twice the cap length draws nothing.
    if (c <= 0 || !d->circle)
        return;

    // A fill shorter than its two caps still shows both ends: half from each end of the image.
    const int iw = image.width() / 2;
    const int ih = image.height() / 2;
    if (horizontal) {
        const double hh = h / 2;
        // With a length of 12.5, hh is 6.25 and k is 6: the first 6 pixels come from the image's
        // start and the next 6 from its end, placed at 6.25 past the left.
        const int k = int(hh);
        drawPiece(painter, corners(G.left(), G.top(), G.left() + k - 1, G.bottom()), corners(0, 0, k - 1, ih - 1),
                  image);
        const int x = int(G.left() + hh);
        const int s = int(iw - hh + 1);
        drawPiece(painter, corners(x, G.top(), x + k - 1, G.bottom()), corners(s, 0, s + k - 1, ih - 1), image);
        return;
    }
    // The vertical case does the same from the bottom up, taking the lower half from the image's
    // bottom and the upper half from its top.
    const double h2 = h + 0.5;
    const double hh = h2 / 2;
    const int k = int(0.5 + hh);
    const int y = int(H - d->rbOffset - hh + 1);
    const int sy = int(ih - hh);
    drawPiece(painter, corners(G.left(), y, G.right(), y + k - 1), corners(0, sy, iw - 1, sy + int(hh + 1) - 1),
              image);
    const int y2 = int(H - d->rbOffset - h2 + 1);
    drawPiece(painter, corners(G.left(), y2, G.right(), y2 + k - 1), corners(0, 0, iw - 1, k - 1), image);
}

void QRNBaseProgress::DrawProgressText(QPainter& painter)
{
    if (d->format.isEmpty())
        return;
    // The offsets are fractions of the widget's size: a 200 wide widget with an x offset of 0.1
    // starts the text box at 20 and makes it 180 wide.
    const float ox = width() * d->textOffsetX;
    const float oy = height() * d->textOffsetY;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Current, QPalette::WindowText));
    painter.drawText(QRectF(ox, oy, int(width() - ox), int(height() - oy)), d->textAlignment,
                     valueToText(d->value));
}

void QRNBaseProgress::drawBase(QPainter& painter, const QRectF& rect)
{
    const QPalette& pal = palette();
    switch (d->barStyle) {
    case BarRing:
        painter.setPen(ringPen(pal.color(QPalette::Current, QPalette::Shadow), d->outlinePenWidth));
        painter.setBrush(pal.brush(QPalette::Current, QPalette::Base));
        painter.drawEllipse(rect);
        break;
    case BarSector:
        painter.setPen(ringPen(pal.color(QPalette::Current, QPalette::Base), d->outlinePenWidth));
        painter.setBrush(pal.brush(QPalette::Current, QPalette::Base));
        painter.drawEllipse(rect);
        break;
    case BarArc: {
        painter.setPen(ringPen(pal.color(QPalette::Current, QPalette::Base), d->outlinePenWidth));
        painter.setBrush(Qt::NoBrush);
        // The ellipse is inset by half the pen so that the stroke stays inside the rectangle.
        const double inset = d->outlinePenWidth / 2;
        painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
        break;
    }
    }
}

void QRNBaseProgress::drawRoundValue(QPainter& painter, const QRectF& rect, double value, double arc)
{
    // The minimum draws nothing, not even a zero-width wedge.
    if (value == d->minimum)
        return;
    const QPalette& pal = palette();
    if (d->barStyle == BarArc) {
        painter.setPen(ringPen(pal.color(QPalette::Current, QPalette::Highlight), 2 * d->dataPenWidth));
        painter.setBrush(Qt::NoBrush);
        const double inset = d->outlinePenWidth;
        // drawArc takes sixteenths of a degree, and the negative span runs clockwise from the null
        // position.
        painter.drawArc(rect.adjusted(inset, inset, -inset, -inset), int(d->nullPosition * 16), int(-arc * 16));
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(rect.center());
    // A wedge from the centre around the same clockwise arc, outlined in Shadow.
    path.arcTo(rect, d->nullPosition, -arc);
    path.lineTo(rect.center());
    painter.setBrush(pal.brush(QPalette::Current, QPalette::Highlight));
    painter.setPen(ringPen(pal.color(QPalette::Current, QPalette::Shadow), d->dataPenWidth));
    painter.drawPath(path);
}

void QRNBaseProgress::calculateInnerRect(const QRectF&, double outerSize, QRectF& innerRect, double& innerSize)
{
    // Arc style leaves a hole just one pen width smaller; the others keep 75 percent: S of 100
    // gives an outer 200, an inner 150 and an inset of 25.
    innerSize = d->barStyle == BarArc ? outerSize - d->outlinePenWidth : 0.75 * outerSize;
    const double delta = (outerSize - innerSize) / 2;
    innerRect = QRectF(delta, delta, innerSize, innerSize);
}

void QRNBaseProgress::drawInnerBackground(QPainter& painter, const QRectF& rect)
{
    if (d->barStyle != BarRing)
        return;
    const QPainter::CompositionMode previous = painter.compositionMode();
    // Clear mode punches the disc out of the wedge already drawn before the inner background is
    // filled.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(rect);
    painter.setCompositionMode(previous);
    const QPalette& pal = palette();
    painter.setPen(ringPen(pal.color(QPalette::Current, QPalette::Shadow), d->dataPenWidth));
    painter.setBrush(pal.brush(QPalette::Current, QPalette::AlternateBase));
    painter.drawEllipse(rect);
}
