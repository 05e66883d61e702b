/*
 * Renders one text watermark and one picture watermark into a single ARGB canvas of the preview's
 * size. The setters store a description, drop or load the picture when its path changes, and
 * repaint through refreshPainter. refreshPainter paints the picture and then the text into a
 * premultiplied work image and copies the result into the canvas. Each paint pass writes back into
 * the stored descriptions: the picture's pixel size, scales raised to at least 1 percent and, for
 * an untiled item, its aligned position and painted size as fractions of the canvas, which the
 * getters then return. The canvas and the loaded picture are raw pointers owned here and freed in
 * the destructor.
 */
#include "media/setting/QVEBaseTextPainter.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {

// The nine alignment codes: horizontal part plus vertical part.
bool isAlignCode(int code)
{
    switch (code) {
    // Each code is one horizontal bit (1, 16, 32) plus one vertical bit (2, 4, 8), so 20 is 16 +
    // 4: centred and at the bottom.
    case 3: case 5: case 9: case 18: case 20: case 24: case 34: case 36: case 40:
        return true;
    // Any other code, 0 included, is no alignment.
    default:
        return false;
    }
}

// Left-top corner of a w x h box placed in an rw x rh area by an alignment code.
void placeByAlignment(int code, int rw, int rh, int w, int h, int& left, int& top)
{
    // With no valid code, left and top keep the values the caller computed from the stored
    // position.
    if (!isAlignCode(code))
        return;
    // Example: code 20, a 200 x 100 box in a 1920 x 1080 area gives left = (1920 - 200) / 2 = 860
    // and top = 1080 - 100 = 980.
    if (code & 1)
        left = 0;
    else if (code & 16)
        left = (rw - w) / 2;
    else
        left = rw - w;
    if (code & 2)
        top = (rh - h) / 2;
    else if (code & 4)
        top = rh - h;
    else
        top = 0;
}

// Scales are percentages, so anything under 1 percent, zero and negative included, becomes 1. The
// raised value stays in the description.
void raiseScales(QVETransformInfo& transform)
{
    if (transform.m_scaleX < 1.0)
        transform.m_scaleX = 1.0;
    if (transform.m_scaleY < 1.0)
        transform.m_scaleY = 1.0;
}

// The rows of tiles over an rw x rh area; `firstX` gives the first centre of a row from
// the row's shift and the tile width.
void forEachTile(const QVETransformInfo& transform, int rw, int rh, int w, int h, double sx, double sy,
    const std::function<int(int shift, int tileWidth)>& firstX, const std::function<void(QPoint)>& draw)
{
    // A cell is the item plus the spacing on both sides, with the spacing scaled like the item.
    // Example: spacing 20, sx 1 and w 100 give tw = 140.
    const int tw = int(sx * 2 * transform.m_tileSpacing + w + 0.5);
    const int th = int(sy * 2 * transform.m_tileSpacing + h + 0.5);
    // Guards the divisions below against a zero cell.
    if (tw <= 0 || th <= 0)
        return;
    // Rounds up, so a partial cell at the edge still gets a tile: rw 1000 with tw 140 gives (999 +
    // 140) / 140 = 8 columns.
    const int columns = (rw - 1 + tw) / tw;
    const int rows = (rh - 1 + th) / th;
    // Odd rows start this far left. Example: offset 0 gives -140, a whole cell, and offset 50
    // gives 70 - 140 = -70, half a cell.
    const int offset = (transform.m_tileOffset * tw) / 100 - tw;
    // Row centres start half a cell down, rounded: th 90 gives y = 45.
    int y = int(th * 0.5 + 0.5);
    for (int r = 0; r < rows; ++r, y += th) {
        int x = firstX(r % 2 ? offset : 0, tw);
        // Shifted rows draw one more tile so the left shift leaves no gap at the right edge.
        const int tiles = columns + r % 2;
        for (int c = 0; c < tiles; ++c, x += tw)
            draw(QPoint(x, y));
    }
}

} // namespace

QVEBaseTextPainter::QVEBaseTextPainter(QObject* parent)
    : QObject(parent)
    , m_previewSize(0, 0)
    , m_canvas(nullptr)
    , m_image(nullptr)
{
}

QVEBaseTextPainter::~QVEBaseTextPainter()
{
    // Both images are owned here; either may be null.
    delete m_canvas;
    delete m_image;
}

void QVEBaseTextPainter::replaceCanvas()
{
    delete m_canvas;
    // The new canvas holds no defined pixels until refreshPainter paints over it.
    m_canvas = nullptr;
    // A size of nothing makes no canvas: there would be nothing to paint on.
    if (m_previewSize.width() > 0 && m_previewSize.height() > 0)
        m_canvas = new QImage(m_previewSize, QImage::Format_ARGB32);
}

void QVEBaseTextPainter::setPlayPreviewWH(int width, int height)
{
    const QSize size(width, height);
    // An unchanged size skips both the rebuild and the repaint.
    if (size == m_previewSize)
        return;
    m_previewSize = size;
    replaceCanvas();
    refreshPainter();
}

void QVEBaseTextPainter::createImage()
{
    // Unlike setPlayPreviewWH, this rebuilds at the current size even when nothing changed.
    replaceCanvas();
    refreshPainter();
}

void QVEBaseTextPainter::setTextInfo(QVEPaintTextInfo info)
{
    // Equality ignores the painted size fields, so a description that differs only there is
    // treated as unchanged and not repainted.
    if (info == m_textInfo)
        return;
    m_textInfo = info;
    refreshPainter();
}

QVEPaintTextInfo QVEBaseTextPainter::getTextInfo() const
{
    return m_textInfo;
}

void QVEBaseTextPainter::setImageInfo(QVEPaintImageInfo info, bool first)
{
    if (info == m_imageInfo)
        return;
    // Only a changed path drops the loaded picture. A change of flips or placement keeps it.
    if (info.m_imagePath != m_imageInfo.m_imagePath) {
        delete m_image;
        m_image = nullptr;
        // A missing file leaves m_image null, and refreshPaintImage then tries the path again at
        // each repaint.
        if (!info.m_imagePath.isEmpty() && QFile::exists(info.m_imagePath)) {
            m_image = new QImage;
            loadImage(m_image, info.m_imagePath);
            if (!m_image->isNull()) {
                const int pw = m_image->width();
                const int ph = m_image->height();
                QVETransformInfo& transform = info.m_transform;
                transform.m_sourceWidth = pw;
                transform.m_sourceHeight = ph;
                // Example: preview 1280 x 720 and a landscape picture 800 x 600 give s = 640 / 800
                // = 0.8, scales of 80, m_relWidth 640 and m_relHeight int(480 + 0.5) = 480.
                if (first && m_previewSize.width() != 0 && m_previewSize.height() != 0) {
                    const bool landscape = pw > ph;
                    // The preview side is halved in integers before the division, so a width of
                    // 1281 counts as 640.
                    const double s = landscape ? double(m_previewSize.width() / 2) / pw
                                               : double(m_previewSize.height() / 2) / ph;
                    transform.m_scaleX = s * 100;
                    transform.m_scaleY = s * 100;
                    transform.m_relWidth = landscape ? m_previewSize.width() / 2 : m_previewSize.height() / 2;
                    transform.m_relHeight = int(ph * s + 0.5);
                }
            }
        }
    }
    // Stored after the sizing above, so the repaint uses the new scales.
    m_imageInfo = info;
    refreshPainter();
}

QVEPaintImageInfo QVEBaseTextPainter::getImageInfo() const
{
    return m_imageInfo;
}

QImage* QVEBaseTextPainter::textImage() const
{
    // The test looks at the path, not at a loaded picture, so a path that failed to load still
    // returns the canvas.
    if (m_textInfo.m_text.isEmpty() && m_imageInfo.m_imagePath.isEmpty())
        return nullptr;
    return m_canvas;
}

void QVEBaseTextPainter::refreshPainter()
{
    // With nothing to show, the canvas is freed; a later repaint with content recreates it below.
    if (m_textInfo.m_text.isEmpty() && m_imageInfo.m_imagePath.isEmpty()) {
        delete m_canvas;
        m_canvas = nullptr;
        return;
    }
    if (!m_canvas) {
        if (m_previewSize.width() <= 0 || m_previewSize.height() <= 0)
            return;
        m_canvas = new QImage(m_previewSize, QImage::Format_ARGB32);
    }
    // Painted premultiplied and handed out straight: the toolkit draws text into a
    // straight-alpha image with premultiplied colours, which darkens translucent text.
    QImage work(m_canvas->size(), QImage::Format_ARGB32_Premultiplied);
    work.fill(Qt::transparent);
    QPainter painter(&work);
    const QRect rect(0, 0, work.width(), work.height());
    refreshPaintImage(&painter, rect);
    refreshPaintText(&painter, rect); // the text lies above the picture
    // The painter is ended before the work image is converted and copied.
    painter.end();
    *m_canvas = work.convertToFormat(QImage::Format_ARGB32);
}

QFont QVEBaseTextPainter::drawFont() const
{
    QFont font = m_textInfo.m_font;
    // Weights above 57 ask for the Bold style and all others for Normal, replacing any style name
    // the description carried.
    font.setStyleName(font.weight() > 57 ? QStringLiteral("Bold") : QStringLiteral("Normal"));
    // An empty family falls back to the same family reset uses.
    if (font.family().isEmpty())
        font.setFamily(QStringLiteral("Arial Unicode MS"));
    return font;
}

QSize QVEBaseTextPainter::textBox(const QString& text) const
{
    // Measured at the unscaled font with an empty rectangle and no wrap flag, so lines break only
    // at newlines. Callers apply the scale.
    return QFontMetrics(drawFont()).boundingRect(QRect(), Qt::TextExpandTabs, text).size();
}

void QVEBaseTextPainter::refreshPaintImage(QPainter* painter, QRect rect)
{
    // Without a path nothing is painted, even when a picture is still loaded.
    if (!painter || m_imageInfo.m_imagePath.isEmpty())
        return;
    // Loads lazily when setImageInfo left no picture, for example because the file was missing
    // then.
    if (!m_image) {
        m_image = new QImage;
        loadImage(m_image, m_imageInfo.m_imagePath);
    }
    if (m_image->isNull()) {
        // Nothing to keep: the next repaint tries the file again.
        delete m_image;
        m_image = nullptr;
        return;
    }
    QVETransformInfo& transform = m_imageInfo.m_transform;
    // The source size is refreshed at each paint, so it always matches the picture drawn.
    transform.m_sourceWidth = m_image->width();
    transform.m_sourceHeight = m_image->height();
    raiseScales(transform);
    const double sx = transform.m_scaleX / 100;
    const double sy = transform.m_scaleY / 100;
    // Truncated: a 3-pixel-wide picture at 10 percent gives w = 0, and nothing is painted.
    const int w = int(m_image->width() * sx);
    const int h = int(m_image->height() * sy);
    if (w == 0 || h == 0)
        return;
    // A mirrored copy: m_image itself stays unflipped for later paints.
    QImage picture = m_image->mirrored(m_imageInfo.m_flipHorizontal, m_imageInfo.m_flipVertical);
    const int rw = rect.width();
    const int rh = rect.height();

    // A tiled picture writes back neither position nor painted size.
    if (transform.m_tiled) {
        forEachTile(
            transform, rw, rh, w, h, sx, sy,
            [](int shift, int tw) { return shift + int(tw * 0.5 + 0.5); },
            [&](QPoint centre) { drawImage(painter, picture, centre); });
        return;
    }
    // The stored position is a fraction of the canvas: 0.25 on a 1280-wide canvas gives left 320.
    int left = int(transform.m_posX * rw);
    int top = int(transform.m_posY * rh);
    placeByAlignment(transform.m_align, rw, rh, w, h, left, top);
    // drawImage takes the item's centre, not its corner.
    drawImage(painter, picture, QPoint(left + w / 2, top + h / 2));
    // An aligned item's pixel corner is written back as fractions, so the description shows where
    // the alignment put it.
    if (transform.m_align != 0) {
        transform.m_posX = double(left) / rw;
        transform.m_posY = double(top) / rh;
    }
    // Painted size as a fraction of the canvas: 800 pixels at scale 0.8 on a 1280-wide canvas
    // gives 0.5.
    transform.m_relWidth = sx * m_image->width() / rw;
    transform.m_relHeight = sy * m_image->height() / rh;
}

void QVEBaseTextPainter::refreshPaintText(QPainter* painter, QRect rect)
{
    if (!painter || m_textInfo.m_text.isEmpty())
        return;
    QString text = m_textInfo.m_text;
    if (m_textInfo.m_vertical && text.size() > 1) {
        // Walks backwards so an insertion never shifts characters still to be visited: "abc"
        // becomes "a\nb\nc".
        for (int i = text.size() - 1; i >= 1; --i) {
            if (text.at(i) != QLatin1Char('\n'))
                text.insert(i, QLatin1Char('\n'));
        }
    }
    // The box is at the unscaled font size; w and h below apply the scale.
    const QSize box = textBox(text);
    QVETransformInfo& transform = m_textInfo.m_transform;
    raiseScales(transform);
    const double sx = transform.m_scaleX / 100;
    const double sy = transform.m_scaleY / 100;
    const int w = int(sx * box.width());
    const int h = int(sy * box.height());
    if (w == 0 || h == 0)
        return;
    const int rw = rect.width();
    const int rh = rect.height();

    // Tiled text also writes back neither position nor painted size.
    if (transform.m_tiled) {
        forEachTile(
            transform, rw, rh, w, h, sx, sy,
            [](int shift, int tw) { return int(shift + tw * 0.5 + 0.5); },
            [&](QPoint centre) { drawText(painter, text, centre); });
        return;
    }
    int left = int(transform.m_posX * rw);
    int top = int(transform.m_posY * rh);
    placeByAlignment(transform.m_align, rw, rh, w, h, left, top);
    drawText(painter, text, QPoint(left + w / 2, top + h / 2));
    if (transform.m_align != 0) {
        transform.m_posX = double(left) / rw;
        transform.m_posY = double(top) / rh;
    }
    // Painted size as fractions of the canvas, computed from the same box as w and h above.
    transform.m_relWidth = (double(box.width()) / rw) * sx;
    transform.m_relHeight = (double(box.height()) / rh) * sy;
}

void QVEBaseTextPainter::drawText(QPainter* painter, QString text, QPoint point)
{
    const QVETransformInfo& transform = m_textInfo.m_transform;
    QColor colour = m_textInfo.m_color;
    // The opacity percentage becomes an alpha: 50 gives int(127.5) = 127.
    colour.setAlpha(int(transform.m_opacity * 255 / 100.0));
    painter->save();
    painter->setPen(colour);
    painter->setFont(drawFont());
    // Translating first puts the origin at the item's centre, so both the rotation and the scale
    // act about that centre.
    painter->setTransform(QTransform()
                              .translate(point.x(), point.y())
                              .rotate(transform.m_rotation)
                              .scale(transform.m_scaleX / 100, transform.m_scaleY / 100));
    const QSize box = textBox(text);
    const int w = box.width();
    const int h = box.height();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // The unscaled box is centred on the origin; the transform's scale makes its painted size sx
    // times the box.
    painter->drawText(QRectF(-(w / 2), -(h / 2), w, h), text);
    painter->restore();
}

void QVEBaseTextPainter::drawImage(QPainter* painter, QImage& image, QPoint point)
{
    const QVETransformInfo& transform = m_imageInfo.m_transform;
    painter->save();
    painter->setTransform(QTransform()
                              .translate(point.x(), point.y())
                              .rotate(transform.m_rotation)
                              .scale(transform.m_scaleX / 100, transform.m_scaleY / 100));
    // The opacity percentage becomes a painter opacity from 0 to 1.
    painter->setOpacity(transform.m_opacity / 100.0);
    const int pw = int(transform.m_sourceWidth);
    const int ph = int(transform.m_sourceHeight);
    // Drawn at the source size around the origin, so the transform's scale alone sets the painted
    // size, matching w and h in refreshPaintImage.
    painter->drawImage(QRect(-(pw / 2), -(ph / 2), pw, ph), image);
    painter->restore();
}

bool QVEBaseTextPainter::loadImage(QImage* image, QString path)
{
    if (!image || path.isEmpty())
        return false;
    // First QImage guesses the format itself; then each listed format is forced in turn. The
    // result is false when none of them reads the file.
    if (image->load(path))
        return true;
    for (const char* format : {"PNG", "JPG", "BMP", "JPEG"}) {
        if (image->load(path, format))
            return true;
    }
    return false;
}
