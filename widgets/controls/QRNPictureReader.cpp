#include "widgets/controls/QRNPictureReader.h"

#include <QImageReader>

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t HugePage = std::size_t(2) << 20;

void releasePixels(void* pixels) { std::free(pixels); }

// A writable image of the reader's size and format over huge-page memory, or a null image when
// the picture is too small to gain from it or of a format the reader would not fill in place.
QImage hugeTarget(QImageReader& reader)
{
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (!size.isValid()
        || (format != QImage::Format_ARGB32 && format != QImage::Format_RGB32
            && format != QImage::Format_ARGB32_Premultiplied))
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
}
#endif

} // namespace

QImage QRNPictureReader::read(const QString& path)
{
    QImageReader reader(path);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    QImage image = hugeTarget(reader);
    if (!image.isNull()) {
        // The reader fills an image of its own size and format in place; otherwise it makes a new one.
        if (reader.read(&image))
            return image;
        return QImage();
    }
#endif
    return reader.read();
}
