/*
 * Renders a vector shape, chosen by effect type, into a 32-bit bitmap with a BMP header. Init
 * finds the type's entry in VectorEffectInfo and loads its parameter defaults; SetParam and
 * setImageGeometry only store values. ProcessImage compares them with the last call's, retires the
 * old buffer on change, runs the entry's operation and snapshots the inputs. Each shape operation
 * goes through drawWith and drawShape, which size the image with the drawer's calcRect, paint the
 * outline and then the fill into the bitmap's pixels, and flip the rows.
 */
#include "effects/subtitle/QVectorgrapEffect.h"

#include "effects/subtitle/QRectArrow2ImageDraw.h"
#include "effects/subtitle/QRectArrow3ImageDraw.h"
#include "effects/subtitle/QRectArrow4ImageDraw.h"
#include "effects/subtitle/QRectArrow5ImageDraw.h"
#include "effects/subtitle/QRectArrow6ImageDraw.h"
#include "effects/subtitle/QRectArrowImageDraw.h"
#include "effects/subtitle/QRectBubble1ImageDraw.h"
#include "effects/subtitle/QRectBubble2ImageDraw.h"
#include "effects/subtitle/QRectCloudImageDraw.h"
#include "effects/subtitle/QRectFlowerImageDraw.h"
#include "effects/subtitle/QRectImageDraw.h"
#include "effects/subtitle/QRoundedRectImageDraw.h"

#include <QLinearGradient>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

bool equalDoubleEff(double a, double b)
{
    const double d = a - b;
    return -0.000001 < d && d < 0.000001;
}

QVectorgrapEffect::QVectorgrapEffect()
    : QVectorgrapEffect(2)
{
}

QVectorgrapEffect::QVectorgrapEffect(VectorEffType type)
    : m_type(type)
{
    Init();
}

QVectorgrapEffect::~QVectorgrapEffect()
{
    ReleaseDst();
}

void QVectorgrapEffect::Init()
{
    // The table ends at an entry with type 0. When no entry matches, m_entry is not set here and
    // every value stays 0.
    for (const VectorEffectEntry *entry = VectorEffectInfo; entry->type != 0; ++entry) {
        if (entry->type == m_type) {
            m_entry = entry;
            break;
        }
    }
    std::fill(std::begin(m_values), std::end(m_values), 0.0);
    if (m_entry) {
        for (int i = 0; i < m_entry->paramCount; ++i)
            m_values[i] = m_entry->params[i].defaultValue;
    }
    // The snapshot starts equal to the defaults, so before the first ProcessImage the parameters
    // alone count as no change.
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_lastValues));
}

bool QVectorgrapEffect::setImageGeometry(double x, double y, double width, double height)
{
    m_geometry = {x, y, width, height};
    return true;
}

bool QVectorgrapEffect::getImageGeometry(double &x, double &y, double &width, double &height)
{
    // These are the image rectangle from the last drawShape, which may be larger than the geometry
    // set and offset from it.
    x = m_imageX;
    y = m_imageY;
    width = m_imageWidth;
    height = m_imageHeight;
    return true;
}

int QVectorgrapEffect::GetParamIndex(const char *name)
{
    // paramCount doubles as the not-found index, returned for a null or unknown name. A duplicate
    // name resolves to its first entry.
    const int count = m_entry ? m_entry->paramCount : 0;
    if (!name)
        return count;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(m_entry->params[i].name, name) == 0)
            return i;
    }
    return count;
}

bool QVectorgrapEffect::SetParam(const char *name, double value)
{
    const int index = GetParamIndex(name);
    if (!m_entry || index >= m_entry->paramCount)
        return false;
    m_values[index] = value;
    return true;
}

double QVectorgrapEffect::GetParam(const char *name)
{
    const int index = GetParamIndex(name);
    return m_entry && index < m_entry->paramCount ? m_values[index] : 0;
}

double QVectorgrapEffect::GetParamValue(const char *name)
{
    return GetParam(name);
}

bool QVectorgrapEffect::isCompareSame()
{
    // Only width and height count. A move of x or y alone keeps the previous bitmap, though
    // drawShape still reports the new image position.
    if (!equalDoubleEff(m_geometry.width, m_lastGeometry.width)
        || !equalDoubleEff(m_geometry.height, m_lastGeometry.height))
        return false;
    for (int i = 0; i < VectorEffectEntry::MaxParams; ++i) {
        if (!equalDoubleEff(m_values[i], m_lastValues[i]))
            return false;
    }
    return true;
}

const unsigned char *QVectorgrapEffect::ProcessImage()
{
    // On a change, the current bitmap becomes the retired one, which newBmp reuses when the next
    // bitmap has the same length. m_output is cleared so that drawShape repaints.
    if (!isCompareSame()) {
        delete[] m_retired;
        m_retired = m_output;
        m_retiredLength = m_outputLength;
        m_output = nullptr;
        m_outputLength = 0;
    }
    // Operations call isCompareSame before the snapshot below, so they compare this call's inputs
    // with the previous call's.
    if (m_entry && m_entry->operation)
        (this->*(m_entry->operation))();
    m_lastGeometry = m_geometry;
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_lastValues));
    // Null after NormalEffect, or after a change when no operation runs.
    return m_output;
}

int QVectorgrapEffect::ImageDataLength()
{
    return m_outputLength;
}

void QVectorgrapEffect::ReleaseDst()
{
    delete[] m_output;
    m_output = nullptr;
    m_outputLength = 0;
    delete[] m_retired;
    m_retired = nullptr;
    m_retiredLength = 0;
}

void QVectorgrapEffect::NormalEffect()
{
    ReleaseDst();
}

// A thickness of 10 gives int(3.5) = 3 pixels.
int QVectorgrapEffect::getLineWidth()
{
    // A negative thickness draws no outline rather than a pen of undefined width.
    return std::max(0, int(GetParamValue("Outline Thickness") * 35 / 100));
}

QColor QVectorgrapEffect::paletteColor(double position, bool nearest)
{
    // The position maps to a 12-bit value split into three 4-bit channels, each moved into the
    // high nibble. Rounded, 0.5 gives 0x800, so red 128 and no green or blue. Truncated, it gives
    // 0x7FF, so (112, 240, 240). 1.0 gives (240, 240, 240).
    const int k = int(position * 4095 + (nearest ? 0.5 : 0.0));
    return QColor((k >> 4) & 0xF0, k & 0xF0, (k << 4) & 0xFF);
}

namespace {
// A side of the picture in whole pixels (cut toward zero), 0 when under one pixel or beyond
// any picture.
int pictureSide(double length)
{
    return length >= 1 && length < INT_MAX ? int(length) : 0;
}

// Alpha of an opacity in percent; values beyond 0 to 100 saturate.
int opacityAlpha(double percent)
{
    return std::clamp(int(percent * 255 / 100), 0, 255);
}
}

void QVectorgrapEffect::InitDraw(QPen *pen, QBrush *brush, bool *gradient)
{
    if (!pen && !brush)
        return;
    // The outline colour truncates its palette position while the fill colour rounds it.
    QColor outline = paletteColor(GetParamValue("Outline Color"), false);
    outline.setAlpha(opacityAlpha(GetParamValue("Outline Opacity")));
    const int w = getLineWidth();
    // Styles 0 to 5 select solid to custom-dash lines; anything beyond stays in that range.
    const Qt::PenStyle style = w == 0
        ? Qt::NoPen
        : Qt::PenStyle(std::clamp(int(GetParamValue("Outline Style")) + 1, int(Qt::SolidLine),
                                  int(Qt::CustomDashLine)));
    const bool graded = GetParamValue("Fill Style") != 0;
    if (gradient)
        *gradient = graded;
    QColor fill = paletteColor(GetParamValue("Fill Color"), true);
    fill.setAlpha(opacityAlpha(GetParamValue("Fill Opacity")));

    if (brush) {
        if (graded) {
            // In object-bounding coordinates the fade runs down the shape: white above a tenth of
            // its height, and the fill colour from half its height on.
            QLinearGradient fade(QPointF(0.1, 0.1), QPointF(0.1, 0.5));
            fade.setCoordinateMode(QGradient::ObjectBoundingMode);
            fade.setColorAt(0, QColor(255, 255, 255, 255));
            fade.setColorAt(1, fill);
            *brush = QBrush(fade);
        } else {
            // Only the colour changes, so the brush keeps the style the caller gave it.
            brush->setColor(fill);
        }
    }
    if (pen) {
        pen->setColor(outline);
        pen->setWidth(w);
        pen->setStyle(style);
        pen->setJoinStyle(Qt::MiterJoin);
    }
}

unsigned char *QVectorgrapEffect::newBmp(int &width, int &height)
{
    // Zero, negative or oversized sizes become 0 x 0 and are written back to the caller, which
    // leaves a header-only buffer. The limit keeps the header plus four bytes a pixel within int.
    if (width <= 0 || height <= 0 || qint64(width) * height > (INT_MAX - BmpHeaderSize) / 4)
        width = height = 0;
    const quint32 pixelBytes = 4 * quint32(width) * quint32(height);
    const int length = BmpHeaderSize + int(pixelBytes);
    unsigned char *out = nullptr;
    // A retired buffer of exactly this length is taken over instead of a new allocation.
    if (m_retired && m_retiredLength == length) {
        out = m_retired;
        m_retired = nullptr;
        m_retiredLength = 0;
    }
    delete[] m_output;
    m_output = out ? out : new unsigned char[length];
    m_outputLength = length;
    out = m_output;

    // Only the header is cleared; the pixel bytes are left for the caller to write.
    std::memset(out, 0, BmpHeaderSize);
    auto put32 = [out](int offset, quint32 value) { qToLittleEndian(value, out + offset); };
    auto put16 = [out](int offset, quint16 value) { qToLittleEndian(value, out + offset); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, quint32(length));
    put32(10, BmpHeaderSize);
    put32(14, 108); // version-4 info header
    put32(18, quint32(width));
    put32(22, quint32(height)); // positive: rows bottom-up
    put16(26, 1);
    put16(28, 32);
    put32(30, 3); // bit fields
    put32(34, pixelBytes);
    // The red, green, blue and alpha masks match Format_ARGB32 pixels as they lie in memory on a
    // little-endian host.
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    std::memcpy(out + 70, "Win ", 4);
    return out + BmpHeaderSize;
}

void QVectorgrapEffect::saveImageData(const QImage *image)
{
    if (!image)
        return;
    // A null image passes through and gives a 0 x 0 header-only bitmap.
    const QImage argb = image->isNull() || image->format() == QImage::Format_ARGB32
        ? *image
        : image->convertToFormat(QImage::Format_ARGB32);
    int width = argb.width();
    int height = argb.height();
    unsigned char *row = newBmp(width, height);
    // BMP rows run bottom-up, so the image's last scanline is written first.
    for (int y = height - 1; y >= 0; --y, row += 4 * width)
        std::memcpy(row, argb.constScanLine(y), size_t(4 * width));
}

template <class Drawer>
void QVectorgrapEffect::drawWith(int outlineInset, int fillInset)
{
    // The drawer lives only for this draw, so whatever calcRect stores in it is there for
    // drawImage in the same call.
    Drawer drawer;
    drawShape(drawer, outlineInset, fillInset);
}

void QVectorgrapEffect::drawShape(QBaseRectImageDraw &drawer, int outlineInset, int fillInset)
{
    const int w = getLineWidth();
    const bool same = isCompareSame();
    // calcRect runs even when the bitmap is kept, so the reported image rectangle follows every
    // geometry change, position included.
    const QRectF imageRect = drawer.calcRect(m_geometry, w);
    m_imageX = imageRect.x();
    m_imageY = imageRect.y();
    m_imageWidth = imageRect.width();
    m_imageHeight = imageRect.height();
    if (same && m_output)
        return;

    // The shape is drawn straight into the bitmap's pixels, top-down, and turned over after.
    int width = pictureSide(m_imageWidth);
    int height = pictureSide(m_imageHeight);
    unsigned char *pixels = newBmp(width, height);
    // newBmp zeroes both sides when either is zero, so this test covers both.
    if (width == 0)
        return;
    const int stride = 4 * width;
    std::memset(pixels, 0, size_t(stride) * size_t(height)); // fully transparent
    QImage canvas(pixels, width, height, stride, QImage::Format_ARGB32);
    QPen pen;
    QBrush brush(Qt::SolidPattern);
    bool gradient = false;
    InitDraw(&pen, &brush, &gradient);
    drawer.drawImage(&canvas, outlineInset, pen, QBrush(Qt::NoBrush));
    // The fill goes over the outline's inner half.
    drawer.drawImage(&canvas, fillInset, QPen(Qt::NoPen), brush);
    std::vector<unsigned char> spare(static_cast<size_t>(stride));
    // Rows are swapped in pairs from both ends; an odd middle row stays where it is.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char *a = pixels + size_t(top) * size_t(stride);
        unsigned char *b = pixels + size_t(bottom) * size_t(stride);
        std::memcpy(spare.data(), a, size_t(stride));
        std::memcpy(a, b, size_t(stride));
        std::memcpy(b, spare.data(), size_t(stride));
    }
}

void QVectorgrapEffect::RectangleEffect()
{
    const int w = getLineWidth();
    // With a line width of 3, the outline inset is 2 and its pen covers 0.5 to 3.5 inside the
    // border; the fill starts at 3.
    drawWith<QRectImageDraw>((w + 1) / 2, w);
}

void QVectorgrapEffect::RoundedRectEffect()
{
    const int w = getLineWidth();
    drawWith<QRoundedRectImageDraw>((w + 1) / 2, w);
}

void QVectorgrapEffect::CloudEffect()
{
    // At inset w each cloud part grows by about w/2 a side, and the pen's half width reaches w.
    // That is the growth calcRect measured with 2w.
    drawWith<QRectCloudImageDraw>(getLineWidth(), 0);
}

void QVectorgrapEffect::Arrow1Effect()
{
    drawWith<QRectArrowImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::FlowerEffect()
{
    drawWith<QRectFlowerImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Bubble1Effect()
{
    drawWith<QRectBubble1ImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Bubble2Effect()
{
    drawWith<QRectBubble2ImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Arrow2Effect()
{
    drawWith<QRectArrow2ImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Arrow3Effect()
{
    drawWith<QRectArrow3ImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Arrow4Effect()
{
    drawWith<QRectArrow4ImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Arrow5Effect()
{
    drawWith<QRectArrow5ImageDraw>((getLineWidth() + 1) / 2, 0);
}

void QVectorgrapEffect::Arrow6Effect()
{
    drawWith<QRectArrow6ImageDraw>((getLineWidth() + 1) / 2, 0);
}
