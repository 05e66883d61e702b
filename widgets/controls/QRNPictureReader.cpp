#include "widgets/controls/QRNPictureReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

void releasePixels(void* pixels) { std::free(pixels); }

// A writable image of the size and format over huge-page memory, or a null image when the
// picture is too small to gain from it.
QImage hugeImage(const QSize& size, QImage::Format format)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!size.isValid())
        return QImage();
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    if (bytes < HugePage || bytesPerLine > INT_MAX)
        return QImage();
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* pixels = std::aligned_alloc(HugePage, rounded);
    if (!pixels)
        return QImage();
    madvise(pixels, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), int(bytesPerLine), format,
                  releasePixels, pixels);
#else
    Q_UNUSED(size);
    Q_UNUSED(format);
    return QImage();
#endif
}

// Bytes of a PNG file being read by libpng.
struct PngSource
{
    const char* data;
    std::size_t size;
    std::size_t offset;
};

void readPng(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset)
        png_error(png, "cut short");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

void quietPng(png_structp, png_const_charp) {}

void failPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// libpng reports errors by a long jump: the functions that call it hold nothing with a destructor.

// Reads the header and asks for 8-bit BGRA rows, as Qt's ARGB32 holds them; false for a picture
// that is not such a PNG or is interlaced (its rows come in several passes).
bool startPng(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, width, height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE)
        return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == png_size_t(*width) * 4;
}

bool readPngRows(png_structp png, uchar* first, qsizetype bytesPerLine, int count)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int row = 0; row < count; ++row)
        png_read_row(png, first + row * bytesPerLine, nullptr);
    return true;
}

// The picture at half size read through libpng, band by band: only a band of stored rows is
// ever held. Null when libpng cannot read it.
QImage halvedPng(const QByteArray& bytes)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, quietPng);
    if (!png)
        return QImage();
    png_infop info = png_create_info_struct(png);
    PngSource source{bytes.constData(), std::size_t(bytes.size()), 0};
    png_set_read_fn(png, &source, readPng);
    png_uint_32 width = 0, height = 0;
    QImage result;
    if (info && startPng(png, info, &width, &height) && width >= 2 && height >= 2 && width <= 0x7fff
        && height <= 0x7fff) {
        const QSize halved(int(width / 2), int(height / 2));
        result = hugeImage(halved, QImage::Format_ARGB32_Premultiplied);
        if (result.isNull())
            result = QImage(halved, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        constexpr int BandRows = 32;
        QImage band(int(width), BandRows, QImage::Format_ARGB32);
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        bool complete = true;
        for (int top = 0; complete && top < halved.height() * 2; top += BandRows) {
            const int rows = qMin(BandRows, halved.height() * 2 - top);
            complete = readPngRows(png, band.bits(), band.bytesPerLine(), rows);
            if (complete)
                painter.drawImage(QRectF(0, top / 2, halved.width(), rows / 2), band,
                                  QRectF(0, 0, halved.width() * 2, rows));
        }
        painter.end();
        if (!complete)
            result = QImage();
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return result;
}

QImage readWhole(QImageReader& reader)
{
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32_Premultiplied) {
        QImage image = hugeImage(reader.size(), format);
        if (!image.isNull()) {
            // The reader fills an image of its own size and format in place; otherwise it makes a new one.
            if (reader.read(&image))
                return image;
            return QImage();
        }
    }
    return reader.read();
}

// Any other picture: decoded whole, then drawn at half size.
QImage halvedWhole(const QString& path)
{
    const QImage stored = QRNPictureReader::read(path);
    if (stored.width() < 2 || stored.height() < 2)
        return QImage();
    const QSize halved(stored.width() / 2, stored.height() / 2);
    QImage result(halved, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(halved)), stored,
                      QRectF(0, 0, halved.width() * 2, halved.height() * 2));
    return result;
}

} // namespace

QImage QRNPictureReader::read(const QString& path)
{
    QImageReader reader(path);
    return readWhole(reader);
}

QImage QRNPictureReader::readHalved(const QString& path)
{
    QFile file(path);
    QImage image;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        static const char signature[] = "\x89PNG\r\n\x1a\n";
        if (bytes.startsWith(QByteArray::fromRawData(signature, 8)))
            image = halvedPng(bytes);
    }
    if (image.isNull())
        image = halvedWhole(path);
    return image;
}

bool QRNPictureReader::isLarge(const QSize& stored)
{
    return stored.isValid() && std::size_t(stored.width()) * std::size_t(stored.height()) * 4 >= HugePage;
}

namespace {

// Screens are asked on the GUI thread only.
bool denseScreen()
{
    return !qGuiApp || qGuiApp->devicePixelRatio() > 1;
}

QImage readForRatio(const QString& path, bool dense)
{
    QImageReader reader(path);
    if (!dense && QRNPictureReader::isLarge(reader.size())) {
        QImage image = QRNPictureReader::readHalved(path);
        if (!image.isNull())
            return image;
    }
    QImage image = readWhole(reader);
    image.setDevicePixelRatio(2);
    return image;
}

} // namespace

QImage QRNPictureReader::readForScreen(const QString& path)
{
    return readForRatio(path, denseScreen());
}

std::shared_future<QImage> QRNPictureReader::readForScreenSoon(const QString& path)
{
    const bool dense = denseScreen();
    auto promise = std::make_shared<std::promise<QImage>>();
    std::shared_future<QImage> picture = promise->get_future().share();
    QThreadPool::globalInstance()->start([promise, path, dense] { promise->set_value(readForRatio(path, dense)); });
    return picture;
}
