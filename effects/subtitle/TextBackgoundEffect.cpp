/*
 * Turns a registered background picture into an image drawn behind a text rectangle. The canvas
 * size, the scale and the text geometry set beforehand decide the output rectangle, and
 * ProcessImage or ProcessImageInfo then draws it. Both go through fillRectEffect, which widens the
 * text rectangle by the margins, stretches the picture into it and hands the canvas to
 * saveImageData. saveImageData keeps either a PNG encoding or a raw pixel copy, depending on
 * m_raw. The PNG and the size it was drawn for persist between calls, while raw pixels are redrawn
 * on every request and copied out.
 */
#include "effects/subtitle/TextBackgoundEffect.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <climits>
#include <cstring>

namespace {
// Output sizes and scales closer than this draw the same picture.
constexpr double SizeTolerance = 0.00001;

bool near(double a, double b)
{
    // True when the two values differ by at most 0.00001 in either direction; for example, 0.5 and
    // 0.500005 count as the same.
    return a - b <= SizeTolerance && b - a <= SizeTolerance;
}

// Pixels of a length, cut toward zero; a length beyond any picture gives none.
int cut(double pixels)
{
    // For example, 12.9 gives 12 and -3.7 gives -3. NaN fails both comparisons and gives 0, and so
    // does 1e12.
    return pixels > INT_MIN && pixels < INT_MAX ? int(pixels) : 0;
}
}

TextBackgoundEffect::TextBackgoundEffect(const TextBackgoundEffInfo &info)
    : m_info(info)
{
    // The picture is loaded only once, here. A missing or unreadable file leaves m_picture null,
    // and fillRectEffect then releases the output instead of drawing.
    QImageReader reader(QString::fromUtf8(info.imagePath));
    reader.setDecideFormatFromContent(true);
    m_picture = reader.read();
}

TextBackgoundEffect::~TextBackgoundEffect()
{
    releaseImageData();
    releaseRawData();
}

void TextBackgoundEffect::setResolution(unsigned int width, unsigned int height)
{
    m_canvasWidth = width;
    m_canvasHeight = height;
}

void TextBackgoundEffect::setScale(double horizontal, double vertical)
{
    m_scaleX = horizontal;
    m_scaleY = vertical;
}

bool TextBackgoundEffect::setImageGeometry(double x, double y, double width, double height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    return true;
}

bool TextBackgoundEffect::getImageGeometry(double &x, double &y, double &width, double &height)
{
    x = m_outputX;
    y = m_outputY;
    width = m_outputWidth;
    height = m_outputHeight;
    return true;
}

bool TextBackgoundEffect::drawable() const
{
    return m_info.kind == 1 || m_info.kind == 2;
}

const unsigned char *TextBackgoundEffect::ProcessImage()
{
    // The mode is set before any drawing, because fillRectEffect and saveImageData both read it to
    // choose between the PNG and the raw copy.
    m_raw = false;
    // An all-zero geometry means no text has been placed yet, so the previous PNG, or null, is
    // returned as it is without drawing.
    if (m_width == 0 && m_height == 0 && m_x == 0 && m_y == 0)
        return m_png;
    if (drawable())
        fillRectEffect();
    return m_png;
}

TextBackgoundImageInfo TextBackgoundEffect::ProcessImageInfo()
{
    m_raw = true;
    // Clearing the raw data first means that a call which draws nothing (zero geometry, an
    // undrawable kind or no picture) reports length 0 and null data.
    releaseRawData();
    if ((m_width != 0 || m_height != 0 || m_x != 0 || m_y != 0) && drawable())
        fillRectEffect();
    TextBackgoundImageInfo info;
    if (m_rawLength > 0) {
        // The caller gets a copy of its own, while m_rawData stays here until the next raw request
        // or the destructor frees it.
        info.data = new unsigned char[size_t(m_rawLength)];
        std::memcpy(info.data, m_rawData, size_t(m_rawLength));
    }
    info.length = quint32(m_rawLength);
    info.bytesPerLine = m_rawBytesPerLine;
    info.bitsPerPixel = m_rawBitsPerPixel;
    info.width = m_rawWidth;
    info.height = m_rawHeight;
    return info;
}

int TextBackgoundEffect::ImageDataLength()
{
    return m_pngLength;
}

ITextBackgoundEff *TextBackgoundEffect::Refrence()
{
    // The count starts at 1 from construction, so each Refrence needs one more matching Release.
    ++m_refCount;
    return this;
}

void TextBackgoundEffect::Release()
{
    // The last Release deletes the object, so it must have been created with new and must not be
    // touched afterwards.
    if (--m_refCount == 0)
        delete this;
}

bool TextBackgoundEffect::pngStillFits(const DrawnFor &wanted) const
{
    const DrawnFor &drawn = m_pngDrawnFor;
    // The output position is not compared here, so moving the text alone reuses the PNG without
    // drawing again.
    return m_png && near(drawn.width, wanted.width) && near(drawn.height, wanted.height)
        && drawn.canvasWidth == wanted.canvasWidth && drawn.canvasHeight == wanted.canvasHeight
        && near(drawn.scaleX, wanted.scaleX) && near(drawn.scaleY, wanted.scaleY);
}

void TextBackgoundEffect::fillRectEffect()
{
    // Without a picture or a canvas there is nothing to stretch.
    if (m_picture.isNull() || m_canvasWidth == 0 || m_canvasHeight == 0) {
        releaseImageData();
        return;
    }
    const double W = m_canvasWidth;
    const double H = m_canvasHeight;
    const double *v = m_info.values;
    // The margins keep their look on any canvas aspect: s equals the base scale at 4:3.
    const double s = v[TextBackgoundEffInfo::BaseScale] * 1200 * W / H / 1600;
    // The margins come out in the same canvas fractions as the geometry. For example, on an 800 x
    // 600 canvas with base scale 1, s is 1, and a left margin of 0.02 at scaleX 1 gives 0.02.
    const double left = v[TextBackgoundEffInfo::LeftMargin] * s * m_scaleX;
    const double right = v[TextBackgoundEffInfo::RightMargin] * s * m_scaleX;
    const double top = v[TextBackgoundEffInfo::TopMargin] * s * m_scaleY;
    const double bottom = v[TextBackgoundEffInfo::BottomMargin] * s * m_scaleY;
    // The output reaches the larger margin on both sides, so the text stays centred in it.
    const double M = left < right ? right : left;
    const double N = top < bottom ? bottom : top;

    // For example, with text width 0.5 and margins of 0.02 left and 0.05 right, M is 0.05, the
    // output width becomes 0.6 and the output x becomes x - 0.05.
    m_outputWidth = m_width + 2 * M;
    m_outputHeight = m_height + 2 * N;
    m_outputX = m_x - M;
    m_outputY = m_y - N;

    const DrawnFor wanted{m_outputWidth, m_outputHeight, m_canvasWidth, m_canvasHeight,
                          m_scaleX, m_scaleY};
    // A raw request always draws; the PNG is reused only for the same pixels.
    if (!m_raw && pngStillFits(wanted))
        return;

    // The pixel size is the fraction times the canvas size: 0.6 of 800 gives 480. A zero size
    // gives a null image, which skips drawing and makes saveImageData release the output.
    QImage canvas(cut(m_outputWidth * W), cut(m_outputHeight * H), QImage::Format_ARGB32);
    if (!canvas.isNull()) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The picture covers the text and both its margins on each axis.
        const double across =
            (v[TextBackgoundEffInfo::LeftMargin] + v[TextBackgoundEffInfo::RightMargin]) * s * m_scaleX;
        const double down =
            (v[TextBackgoundEffInfo::TopMargin] + v[TextBackgoundEffInfo::BottomMargin]) * s * m_scaleY;
        // The picture starts at M - left so that the side with the smaller margin is padded.
        // Continuing the example, x is 0.03 * 800 = 24 and the width is (0.07 + 0.5) * 800 = 456,
        // which ends exactly at 480.
        const QRectF target(cut((M - left) * W), cut((N - top) * H), cut((across + m_width) * W),
                            cut((down + m_height) * H));
        painter.drawImage(target, m_picture, QRectF(m_picture.rect()));
    }
    saveImageData(&canvas);
    // The drawing is recorded only after a PNG was actually encoded, so a raw draw or a failed
    // encoding never marks the stored PNG as fitting.
    if (!m_raw && m_png)
        m_pngDrawnFor = wanted;
}

void TextBackgoundEffect::sudokuRectEffect()
{
    fillRectEffect();
}

void TextBackgoundEffect::saveImageData(const QImage *image)
{
    // A missing or null image clears only the PNG. In raw mode, ProcessImageInfo has already
    // released the raw copy.
    if (!image || image->isNull()) {
        releaseImageData();
        return;
    }
    if (m_raw) {
        releaseRawData();
        // The raw copy holds the ARGB32 canvas bytes, with rows bytesPerLine apart.
        m_rawLength = int(image->sizeInBytes());
        m_rawData = new unsigned char[size_t(m_rawLength)];
        std::memcpy(m_rawData, image->constBits(), size_t(m_rawLength));
        m_rawBytesPerLine = image->bytesPerLine();
        m_rawBitsPerPixel = image->depth();
        m_rawWidth = image->width();
        m_rawHeight = image->height();
        return;
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    const bool written = image->save(&buffer, "PNG");
    // The old PNG is dropped whether or not the encoding succeeded, so a failure leaves no output
    // and a length of 0.
    releaseImageData();
    if (!written || encoded.isEmpty())
        return;
    m_png = new unsigned char[size_t(encoded.size())];
    std::memcpy(m_png, encoded.constData(), size_t(encoded.size()));
    m_pngLength = encoded.size();
}

void TextBackgoundEffect::releaseImageData()
{
    delete[] m_png;
    // The pointer and the length are reset together, so ImageDataLength reports 0 while there is
    // no PNG.
    m_png = nullptr;
    m_pngLength = 0;
}

void TextBackgoundEffect::releaseRawData()
{
    delete[] m_rawData;
    m_rawData = nullptr;
    m_rawLength = 0;
    m_rawBytesPerLine = 0;
    m_rawBitsPerPixel = 0;
    m_rawWidth = 0;
    m_rawHeight = 0;
}
