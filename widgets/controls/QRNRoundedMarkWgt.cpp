/*
 * Implements an overlay widget that masks one corner, or the whole, of its parent with a rounded
 * shape. The shape comes from an image that is either set by the caller or generated and cached,
 * with a separate cache for plain mode and for mark mode. resizeRefresh sizes the widget from that
 * image, and the event filter on the parent moves a corner mark whenever the parent is shown or
 * resized. In plain mode the widget draws the image part for its location. In mark mode it fills
 * with the mark color and clips itself to that shape through a widget mask.
 */
#include "widgets/controls/QRNRoundedMarkWgt.h"

#include "widgets/windows/QBaseImageDraw.h"

#include <QBitmap>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <memory>

namespace {

// True only for the four corners; RL_Whole and any other value give false.
bool isCorner(int location)
{
    return location == QRNRoundedMarkWgt::RL_TopLeft || location == QRNRoundedMarkWgt::RL_TopRight
           || location == QRNRoundedMarkWgt::RL_BottomLeft || location == QRNRoundedMarkWgt::RL_BottomRight;
}

} // namespace

struct QRNRoundedMarkWgt::Private
{
    // A set image takes precedence over both generated ones.
    std::unique_ptr<QImage> roundedImage;
    RLocation location = RL_TopLeft;
    QColor markColor = QColor(255, 255, 255);
    bool useMarkMode = false;
    std::unique_ptr<QImage> cornerImage;
    std::unique_ptr<QImage> maskImage;
};

QRNRoundedMarkWgt::QRNRoundedMarkWgt(QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    // Translucent and click-through by default, so the overlay neither hides nor blocks the
    // parent.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the parent given here is watched. After reparenting, eventFilter ignores the old parent
    // and nothing watches the new one.
    if (parent)
        parent->installEventFilter(this);
}

QRNRoundedMarkWgt::QRNRoundedMarkWgt(RLocation location, const QColor& markColor, QWidget* parent)
    : QRNRoundedMarkWgt(parent)
{
    // The delegated constructor has already set the attributes and the filter.
    d->location = location;
    d->markColor = markColor;
}

QRNRoundedMarkWgt::~QRNRoundedMarkWgt()
{
    delete d;
}

void QRNRoundedMarkWgt::setUseMarkMode(bool on)
{
    // Mark mode makes the widget opaque and lets it take mouse events.
    setAttribute(Qt::WA_TranslucentBackground, !on);
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    // Nothing is resized or repainted here; the next getRoundedImage picks the cache for the new
    // mode.
    d->useMarkMode = on;
}

void QRNRoundedMarkWgt::setRoundedLocation(RLocation location)
{
    d->location = location;
    resizeRefresh();
    update();
}

void QRNRoundedMarkWgt::setRoundedImage(const QString& path)
{
    // A missing or non-file path leaves the current image unchanged.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImage image(path);
    setRoundedImage(image);
}

void QRNRoundedMarkWgt::setRoundedImage(QImage* image)
{
    d->roundedImage.reset();
    if (image) {
        // A copy is kept, and ratio 2 means two stored pixels per drawn pixel.
        d->roundedImage = std::make_unique<QImage>(*image);
        d->roundedImage->setDevicePixelRatio(2);
    }
    resizeRefresh();
    update();
}

void QRNRoundedMarkWgt::setRoundedImage(QImage& image)
{
    setRoundedImage(&image);
}

void QRNRoundedMarkWgt::setMarkColor(const QColor& color)
{
    // No repaint is requested here. Mark mode reads this color at each paint, but a plain-mode
    // corner image already generated keeps the color it was made with.
    d->markColor = color;
}

QImage QRNRoundedMarkWgt::createRoundedImage(QSize size, int radius, const QColor& outside, const QColor& inside)
{
    // Everything is drawn at twice the size: QSize(20, 20) with radius 8 gives a 40x40 image whose
    // corners have radius 16.
    QImage image(size * 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(image.rect()), 2 * radius, 2 * radius);
    painter.fillPath(rounded, inside);
    QPainterPath around;
    around.addRect(QRectF(image.rect()));
    // Under odd-even fill, the rectangle plus the rounded path covers only the four corners
    // outside the rounded shape.
    around.addPath(rounded);
    around.setFillRule(Qt::OddEvenFill);
    painter.fillPath(around, outside);
    painter.end();
    return image;
}

QImage* QRNRoundedMarkWgt::getRoundedImage()
{
    if (d->roundedImage)
        return d->roundedImage.get();
    // Each mode fills its own cache slot, so switching modes never overwrites the other image.
    std::unique_ptr<QImage>& generated = d->useMarkMode ? d->maskImage : d->cornerImage;
    if (!generated) {
        generated = std::make_unique<QImage>(
            d->useMarkMode ? createRoundedImage(QSize(20, 20), 8, QColor(0, 0, 0), QColor(255, 255, 255))
                           : createRoundedImage(QSize(20, 20), 8, d->markColor, Qt::transparent));
        generated->setDevicePixelRatio(2);
    }
    return generated.get();
}

void QRNRoundedMarkWgt::resizeRefresh()
{
    const QImage* image = getRoundedImage();
    if (!image || image->isNull())
        return;
    const int w = image->width();
    const int h = image->height();
    // A 40x40 generated image gives 20x20 for RL_Whole and 6x6 for a corner (40 / 6).
    if (d->location == RL_Whole)
        resize(w / 2, h / 2);
    else
        resize(w / 6, h / 6);
}

void QRNRoundedMarkWgt::reLocation()
{
    QWidget* parent = parentWidget();
    // RL_Whole and non-corner locations are never moved.
    if (!parent || !isCorner(d->location))
        return;
    const int PW = parent->width(), PH = parent->height();
    const int OW = width(), OH = height();
    switch (d->location) {
    case RL_TopLeft: move(0, 0); break;
    // With a 200x100 parent and a 6x6 mark, the top-right mark goes to (194, 0).
    case RL_TopRight: move(PW - OW, 0); break;
    case RL_BottomLeft: move(0, PH - OH); break;
    case RL_BottomRight: move(PW - OW, PH - OH); break;
    default: break;
    }
}

bool QRNRoundedMarkWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        reLocation();
    // The base result is returned, so the parent still receives the event.
    return QWidget::eventFilter(watched, event);
}

void QRNRoundedMarkWgt::drawInto(QPainter& painter, const QImage& image)
{
    const int W = width(), H = height();
    if (d->location == RL_Whole) {
        QBaseImageDraw::drawBtnImageBg(painter, rect(), image, true);
        return;
    }
    // iw and ih are the image's size at ratio 2, while cw and ch are a sixth of its stored size,
    // capped by the widget. For a 40x40 image, iw is 20 and cw is 6, so the top-right source
    // starts at x 14.
    const int iw = image.width() / 2, ih = image.height() / 2;
    const int cw = std::min(W, image.width() / 6);
    const int ch = std::min(H, image.height() / 6);
    QRect source(0, 0, iw, ih);
    QRect target = rect();
    switch (d->location) {
    case RL_TopLeft:
        source = QRect(0, 0, cw, ch);
        target = QRect(0, 0, cw, ch);
        break;
    case RL_TopRight:
        source = QRect(iw - cw, 0, cw, ch);
        target = QRect(W - cw, 0, cw, ch);
        break;
    case RL_BottomLeft:
        source = QRect(0, ih - ch, cw, ch);
        target = QRect(0, H - ch, cw, ch);
        break;
    case RL_BottomRight:
        source = QRect(iw - cw, ih - ch, cw, ch);
        target = QRect(W - cw, H - ch, cw, ch);
        break;
    default:
        break;
    }
    QBaseImageDraw::drawImage(painter, target, source, image);
}

void QRNRoundedMarkWgt::paintEvent(QPaintEvent*)
{
    const QImage* image = getRoundedImage();
    if (!image || image->isNull())
        return;
    QPainter painter(this);
    if (!d->useMarkMode) {
        drawInto(painter, *image);
        return;
    }
    // Mark mode paints the mark color over the whole widget and lets the mask cut it to shape.
    painter.fillRect(rect(), d->markColor);
    // The same drawInto output is rendered offscreen at widget size, and its bitmap becomes the
    // mask.
    QImage shape(size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    QPainter shapePainter(&shape);
    drawInto(shapePainter, *image);
    shapePainter.end();
    // Setting a mask repaints: only a changed shape is set, or painting would never settle.
    const QRegion shapeRegion(QBitmap::fromImage(shape));
    if (shapeRegion != mask())
        setMask(shapeRegion);
}
