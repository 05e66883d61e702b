/*
 * Paints a frameless window or widget and drives its resizing and moving. It draws a background
 * image as a nine-part grid or a plain colour, then a logo and a title. The owning widget forwards
 * its paint, mouse, hover and focus events here. mousePressEvent records the press. mouseMoveEvent
 * either picks a resize grip through setCursorAndState or applies one through setFrameGeomtry, or
 * drags from the top band. mouseReleaseEvent keeps the top band on screen. Images are taken at a
 * device pixel ratio of 2, so their logical size is half their pixel size. A background given by
 * path is sized at once and decoded on the first paint.
 */
#include "widgets/windows/QBaseDrawWidget.h"

#include "foundation/platform/RnMacosInterface.h"
#include "widgets/controls/QRNPictureReader.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

// State of one draw widget. backgroundImage and logoImage are owned here and freed by
// setBackground, the setLogoImage overloads and the destructor.
struct QBaseDrawWidget::Private
{
    QImage* backgroundImage = nullptr;
    // A background named by its file is decoded when first drawn: dialogs built at start-up
    // and shown later, and backgrounds replaced before they are seen, cost no memory till then.
    QString pendingBackground;
    // Set only for large main-window backgrounds. When it is valid, the first paint takes its
    // decoded image instead of reading the file itself.
    std::shared_future<QImage> backgroundSoon;
    QImage* logoImage = nullptr;
    // Semi-transparent grey, painted when there is no background image.
    QColor backgroundColor = QColor(100, 100, 100, 100);
    // Height in logical pixels of the band, measured from the top, where a press drags the window.
    int moveTopHeight = 40;
    bool leftPressed = false;
    QPoint pressOffset;
    QRect normalGeometry;
    // The grip under the mouse. While the button is down, any value other than CurNone makes mouse
    // moves resize the window instead of moving it.
    QBaseDrawWidget::CursorAndState cursorAndState = QBaseDrawWidget::CurNone;
    QBaseDrawWidget::enumStretchPolicy stretchPolicy = QBaseDrawWidget::StretchAll;
    QBaseDrawWidget::dlgType windowType = QBaseDrawWidget::DialogType;
    int stretchWidth = 4;
    // Moves the grip bands outwards from the transparent margins by this many pixels; see
    // gripRect.
    int stretchOffset = 0;
    bool isMax = false;
    // Distance from the grabbed edge to the mouse at the time the grip was picked. Keeping it lets
    // the edge follow the mouse without jumping.
    int resizeDeltaX = 0;
    int resizeDeltaY = 0;
    QWidget* drawWidget = nullptr;
    // Transparent border around the painted window. The grips sit at its inner edge, and
    // maximising grows the window by it so the border falls outside the screen.
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    QBaseDrawWidget::rectSize gridTopLeft, gridTopRight, gridBottomLeft, gridBottomRight;
    QRect logoRect = QRect(0, 0, 0, 0);
    QString title;
    QRect titleRect = QRect(0, 0, 0, 0);
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    // -1 means mouseReleaseEvent keeps moveTopHeight of the window above the available bottom.
    int moveChangeCorrect = -1;
    bool gridViewPanDraw = false;
    bool execTopToWgt = true;
    bool showStretchArea = false;
    bool winSystemResizeMode = false;
    bool videoPlayerFrameMode = false;
    QColor bottomLineColor;

    // Schedules a paint of the draw widget; does nothing before a draw widget is set.
    void repaint()
    {
        if (drawWidget)
            drawWidget->update();
    }

    // Also drops any pending path and any read in progress, so a later decodePendingBackground
    // cannot bring back an older file.
    void setBackground(QImage* image)
    {
        delete backgroundImage;
        backgroundImage = image;
        pendingBackground.clear();
        backgroundSoon = std::shared_future<QImage>();
    }

    // Called from paintEvent. It turns the pending path into backgroundImage, waiting for the
    // background read if one was started and otherwise reading the file on the painting thread.
    // Clearing the path afterwards makes this happen once per setBackgroundImage(path).
    void decodePendingBackground()
    {
        if (pendingBackground.isEmpty())
            return;
        backgroundImage = new QImage(backgroundSoon.valid() ? backgroundSoon.get()
                                                             : QRNPictureReader::readForScreen(pendingBackground));
        pendingBackground.clear();
        backgroundSoon = std::shared_future<QImage>();
    }
};

namespace {
// Falls back to an empty rectangle when there is no primary screen; primaryGeometry below does the
// same.
QRect primaryAvailable()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect primaryGeometry()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Whether the mouse is over a visible child that keeps its own cursor.
bool overOwnChild(QWidget* window, const QPoint& pos)
{
    // A child named centralWidget is the window's content area and counts as the window itself, so
    // grips still work over it.
    QWidget* child = window->childAt(pos);
    return child && child->isVisible() && child->objectName() != QLatin1String("centralWidget");
}
}

// Mouse tracking delivers move events without a button held, which cursor picking needs. Dialogs
// also get hover events, which event() uses. A plain widget starts with no stretching.
QBaseDrawWidget::QBaseDrawWidget(QWidget* drawWidget, dlgType type)
    : d(new Private)
{
    d->drawWidget = drawWidget;
    d->windowType = type;
    d->stretchPolicy = type == WidgetType ? StretchNone : StretchAll;
    if (drawWidget) {
        drawWidget->setAttribute(Qt::WA_MouseTracking, true);
        if (type == DialogType)
            drawWidget->setAttribute(Qt::WA_Hover, true);
    }
}

QBaseDrawWidget::~QBaseDrawWidget()
{
    delete d->backgroundImage;
    delete d->logoImage;
}

void QBaseDrawWidget::resetControlLocation() {}

// Only a dialog that can stretch asks for hover events.
void QBaseDrawWidget::setStretchPolicy(enumStretchPolicy policy)
{
    d->stretchPolicy = policy;
    if (d->windowType == DialogType && d->drawWidget)
        d->drawWidget->setAttribute(Qt::WA_Hover, policy != StretchNone);
}

QBaseDrawWidget::enumStretchPolicy QBaseDrawWidget::stretchPolicy() const { return d->stretchPolicy; }
void QBaseDrawWidget::setMoveTopHeight(int height) { d->moveTopHeight = height; }
int QBaseDrawWidget::moveTopHeight() const { return d->moveTopHeight; }
void QBaseDrawWidget::setStretchWidth(int width) { d->stretchWidth = width; }
int QBaseDrawWidget::stretchWidth() const { return d->stretchWidth; }
void QBaseDrawWidget::setStretchOffset(int offset) { d->stretchOffset = offset; }

void QBaseDrawWidget::setTransparentW(int margin)
{
    setTransparentW(margin, margin, margin, margin);
}

void QBaseDrawWidget::setTransparentW(int left, int top, int right, int bottom)
{
    d->marginLeft = left;
    d->marginTop = top;
    d->marginRight = right;
    d->marginBottom = bottom;
}

QMargins QBaseDrawWidget::getTransparentMg() const
{
    return QMargins(d->marginLeft, d->marginTop, d->marginRight, d->marginBottom);
}

// A missing file or a missing draw widget leaves everything as it was. When the reader cannot tell
// the size, the file is decoded at once and passed to the image overload.
void QBaseDrawWidget::setBackgroundImage(const QString& path, bool fixedMinimum)
{
    if (!QFile::exists(path))
        return;
    if (!d->drawWidget)
        return;
    // Only the size is read now; the pixels when the background is first drawn. A main window is
    // shown as soon as it is built: its large background is read meanwhile on a thread of its own.
    const QSize size = QImageReader(path).size();
    if (!size.isValid()) {
        QImage image = QRNPictureReader::read(path);
        image.setDevicePixelRatio(2);
        setBackgroundImage(image, fixedMinimum);
        return;
    }
    // Frees the old image now; the new one stays pending until the first paint.
    d->setBackground(nullptr);
    d->pendingBackground = path;
    if (d->windowType == MainWindowType && QRNPictureReader::isLarge(size))
        d->backgroundSoon = QRNPictureReader::readForScreenSoon(path);
    // Sizes the window from the header size alone. For example, a 1200x800 file gives a 600x400
    // window.
    fitToBackground(size, fixedMinimum);
}

void QBaseDrawWidget::setBackgroundImage(const QImage& image, bool fixedMinimum)
{
    if (!d->drawWidget)
        return;
    d->setBackground(new QImage(image));
    d->backgroundImage->setDevicePixelRatio(2);
    fitToBackground(image.size(), fixedMinimum);
}

// Corners are a sixth of the pixel size, and drawGrid reads them in logical units, so each corner
// is a third of the logical size. For example, 1200x900 pixels give a 600x450 window with 200x150
// corners and a 200x150 centre.
void QBaseDrawWidget::fitToBackground(const QSize& pixels, bool fixedMinimum)
{
    const QSize logical(pixels.width() / 2, pixels.height() / 2);
    d->drawWidget->resize(logical);
    if (fixedMinimum)
        d->drawWidget->setMinimumSize(logical);
    // A window held at the background's size as its minimum may stretch in every direction; one
    // without that minimum cannot stretch at all.
    setStretchPolicy(fixedMinimum ? StretchAll : StretchNone);
    const rectSize corner{pixels.width() / 6, pixels.height() / 6};
    d->gridTopLeft = d->gridTopRight = d->gridBottomLeft = d->gridBottomRight = corner;
    d->repaint();
}

// Unlike setBackgroundImage, keeps the window size, stretch policy and grid corners, and schedules
// no repaint.
void QBaseDrawWidget::changeBackgroundImage(const QImage& image)
{
    d->setBackground(new QImage(image));
    d->backgroundImage->setDevicePixelRatio(2);
}

// Also true while a path is still pending and nothing has been decoded yet.
bool QBaseDrawWidget::hasBackgroundImage() const
{
    return d->backgroundImage != nullptr || !d->pendingBackground.isEmpty();
}

void QBaseDrawWidget::setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft, rectSize bottomRight)
{
    d->gridTopLeft = topLeft;
    d->gridTopRight = topRight;
    d->gridBottomLeft = bottomLeft;
    d->gridBottomRight = bottomRight;
    d->repaint();
}

QBaseDrawWidget::rectSize QBaseDrawWidget::gridTopLeft() const { return d->gridTopLeft; }
void QBaseDrawWidget::setGridViewPanDraw(bool on) { d->gridViewPanDraw = on; }

void QBaseDrawWidget::setBackgrounColor(const QColor& color)
{
    d->backgroundColor = color;
    d->repaint();
}

QColor QBaseDrawWidget::getBackgrounColor() const { return d->backgroundColor; }

// The old logo is freed even when the file is missing, which leaves no logo.
void QBaseDrawWidget::setLogoImage(const QString& path)
{
    delete d->logoImage;
    d->logoImage = nullptr;
    if (QFile::exists(path))
        setLogoImage(QImage(path));
}

// The logo rect's size becomes half the pixel size, and its position is kept.
void QBaseDrawWidget::setLogoImage(const QImage& image)
{
    delete d->logoImage;
    d->logoImage = new QImage(image);
    d->logoImage->setDevicePixelRatio(2);
    d->logoRect.setWidth(image.width() / 2);
    d->logoRect.setHeight(image.height() / 2);
    d->repaint();
}

void QBaseDrawWidget::setLogoRect(const QRect& rect) { d->logoRect = rect; }
QRect QBaseDrawWidget::logoRect() const { return d->logoRect; }
void QBaseDrawWidget::setTitleRect(const QRect& rect) { d->titleRect = rect; }

void QBaseDrawWidget::setAlignment(Qt::Alignment alignment)
{
    d->titleAlignment = alignment;
    d->repaint();
}

Qt::Alignment QBaseDrawWidget::alignment() const { return d->titleAlignment; }

void QBaseDrawWidget::setDlgTitle(const QString& title)
{
    d->title = title;
    d->repaint();
}

QString QBaseDrawWidget::getDlgTitle() const { return d->title; }
void QBaseDrawWidget::setMoveChangeCorrect(int height) { d->moveChangeCorrect = height; }
void QBaseDrawWidget::setExecTopToWgt(bool on) { d->execTopToWgt = on; }
bool QBaseDrawWidget::getExecTopToWgt() const { return d->execTopToWgt; }
void QBaseDrawWidget::setShowStretchArea(bool on) { d->showStretchArea = on; }

void QBaseDrawWidget::setWinSystemResizeMode(bool on)
{
    d->winSystemResizeMode = on;
    if (d->drawWidget)
        d->drawWidget->setWindowFlags(d->drawWidget->windowFlags() & ~Qt::WindowSystemMenuHint);
}

bool QBaseDrawWidget::winSystemResizeMode() const { return d->winSystemResizeMode; }

void QBaseDrawWidget::setVideoPlayerFrameMode(bool on)
{
    if (d->drawWidget)
        d->videoPlayerFrameMode = on;
}

bool QBaseDrawWidget::getIsVidePlayerFrameMode() const { return d->videoPlayerFrameMode; }
void QBaseDrawWidget::setDrawWidget(QWidget* widget) { d->drawWidget = widget; }
QWidget* QBaseDrawWidget::DrawWiget() const { return d->drawWidget; }
bool QBaseDrawWidget::isMaxSize() const { return d->isMax; }
QBaseDrawWidget::CursorAndState QBaseDrawWidget::cursorAndState() const { return d->cursorAndState; }

QRect QBaseDrawWidget::getValidRect() const
{
    if (!d->drawWidget)
        return QRect();
    // In video player frame mode the bottom pixel row is left out of painting and out of the grid.
    return QRect(0, 0, d->drawWidget->width(), d->drawWidget->height() - (d->videoPlayerFrameMode ? 1 : 0));
}

// Centres the dialog over the draw widget in global coordinates. If that would start left of or
// above the available desktop, the dialog goes 50 pixels inside that edge instead. For example, an
// 800-wide widget at global x 0 and a 1000-wide dialog give x = -100, which becomes area.left() +
// 50.
void QBaseDrawWidget::CenterDlg(QDialog& dialog)
{
    if (!d->drawWidget)
        return;
    const QPoint origin = d->drawWidget->mapToGlobal(QPoint(0, 0));
    int x = origin.x() + (d->drawWidget->width() - dialog.width()) / 2;
    int y = origin.y() + (d->drawWidget->height() - dialog.height()) / 2;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect();
    if (x < area.left())
        x = area.left() + 50;
    if (y < area.top())
        y = area.top() + 50;
    dialog.move(x, y);
}

void QBaseDrawWidget::setUiResetLocationCb(void (*)(QWidget*)) {}
void QBaseDrawWidget::setWindowsPos(int, int, int, int) {}
void QBaseDrawWidget::setBottomLineColor(const QColor& color) { d->bottomLineColor = color; }
bool QBaseDrawWidget::isSupportSystemReize() const { return false; }

// Draws one piece of the background. Fixed pieces, and every piece when pan drawing is off, are
// drawn from source to target through QBaseImageDraw. Stretchable pieces with pan drawing on are
// tiled at their source size. Coordinates are logical, and scale is passed along with the image.
void QBaseDrawWidget::drawPart(QPainter& painter, const QRect& target, const QRect& source, bool stretchable)
{
    const QImage& image = *d->backgroundImage;
    const int scale = qRound(image.devicePixelRatio());
    if (!stretchable || !d->gridViewPanDraw) {
        QBaseImageDraw::drawImage(painter, target, source, image, scale);
        return;
    }
    // Tiled: whole tiles from the top-left corner, the last column and row cut to fit.
    if (source.width() <= 0 || source.height() <= 0)
        return;
    // A target 250 wide with a source 100 wide draws tiles at x 0 and 100 with width 100, and one
    // at x 200 with width 50 taken from the source's left part.
    for (int y = 0; y < target.height(); y += source.height()) {
        const int h = qMin(source.height(), target.height() - y);
        for (int x = 0; x < target.width(); x += source.width()) {
            const int w = qMin(source.width(), target.width() - x);
            QBaseImageDraw::drawImage(painter, QRect(target.left() + x, target.top() + y, w, h),
                                      QRect(source.left(), source.top(), w, h), image, scale);
        }
    }
}

// Nine-part drawing over area, starting at its origin 0,0. The four corners are drawn at their own
// size in the widget's corners; the edges between them and the centre are stretched or tiled to
// fill the rest. IW and IH are the image's logical size. An edge or the centre is skipped when the
// widget leaves it no room, so a widget no larger than its corners shows only the corners.
void QBaseDrawWidget::drawGrid(QPainter& painter, const QRect& area)
{
    const int W = area.width(), H = area.height();
    const int scale = qRound(d->backgroundImage->devicePixelRatio());
    const int IW = d->backgroundImage->width() / scale, IH = d->backgroundImage->height() / scale;
    const rectSize tl = d->gridTopLeft, tr = d->gridTopRight, bl = d->gridBottomLeft, br = d->gridBottomRight;

    drawPart(painter, QRect(0, 0, tl.width, tl.height), QRect(0, 0, tl.width, tl.height), false);
    drawPart(painter, QRect(W - tr.width, 0, tr.width, tr.height), QRect(IW - tr.width, 0, tr.width, tr.height), false);
    if (W - tl.width - tr.width > 0)
        drawPart(painter, QRect(tl.width, 0, W - tl.width - tr.width, tr.height),
                 QRect(tl.width, 0, IW - tl.width - tr.width, tr.height), true);
    drawPart(painter, QRect(0, H - bl.height, bl.width, bl.height), QRect(0, IH - bl.height, bl.width, bl.height), false);
    drawPart(painter, QRect(W - br.width, H - br.height, br.width, br.height),
             QRect(IW - br.width, IH - br.height, br.width, br.height), false);
    if (W - bl.width - br.width > 0)
        drawPart(painter, QRect(bl.width, H - bl.height, W - bl.width - br.width, br.height),
                 QRect(bl.width, IH - br.height, IW - bl.width - br.width, br.height), true);
    if (H - tl.height - bl.height > 0)
        drawPart(painter, QRect(0, tl.height, tl.width, H - tl.height - bl.height),
                 QRect(0, tl.height, tl.width, IH - tl.height - bl.height), true);
    if (H - tr.height - br.height > 0)
        drawPart(painter, QRect(W - tr.width, tr.height, tr.width, H - tr.height - br.height),
                 QRect(IW - tr.width, tr.height, tr.width, IH - tr.height - br.height), true);
    // The centre also needs room in the image itself: a background whose corners take its whole
    // height has no centre to draw.
    if (W - tl.width - tr.width > 0 && H - tl.height - bl.height > 0 && IH - tl.height - bl.height > 0)
        drawPart(painter, QRect(tl.width, tl.height, W - tl.width - tr.width, H - tl.height - bl.height),
                 QRect(tl.width, tl.height, IW - tl.width - tr.width, IH - tl.height - bl.height), true);
}

// Order matters. The background is decoded and drawn first, then the logo and the title on top of
// it. Last, for dialogs with showStretchArea, the grip bands are filled in red so their placement
// can be seen.
void QBaseDrawWidget::paintEvent(QPaintEvent*)
{
    if (!d->drawWidget)
        return;
    QPainter painter(d->drawWidget);
    const QRect area = getValidRect();
    d->decodePendingBackground();
    if (d->backgroundImage)
        drawGrid(painter, area);
    else
        painter.fillRect(area, d->backgroundColor);
    DrawLogo(painter);
    DrawWgtText(painter);
    if (d->showStretchArea && d->windowType == DialogType) {
        // Walks the CursorAndState values from CurLeft to CurBottomLeft; a value that is not a
        // grip gets an empty rectangle from gripRect and paints nothing.
        for (int grip = CurLeft; grip <= CurBottomLeft; ++grip)
            painter.fillRect(gripRect(CursorAndState(grip), area.width(), area.height()), QColor(255, 0, 0));
    }
}

// A zero width or height in logoRect means half the logo's pixel size, and -1 for left or top
// centres the logo in the widget. The resolved values are written back into logoRect, so centring
// is done on the first paint and that position is kept after resizes.
void QBaseDrawWidget::DrawLogo(QPainter& painter)
{
    if (!d->logoImage || !d->drawWidget)
        return;
    QRect& r = d->logoRect;
    if (r.width() == 0)
        r.setWidth(d->logoImage->width() / 2);
    if (r.height() == 0)
        r.setHeight(d->logoImage->height() / 2);
    if (r.left() == -1)
        r.moveLeft((d->drawWidget->width() - r.width()) / 2);
    if (r.top() == -1)
        r.moveTop((d->drawWidget->height() - r.height()) / 2);
    QBaseImageDraw::drawImage(painter, r, QRect(0, 0, d->logoImage->width() / 2, d->logoImage->height() / 2),
                              *d->logoImage);
}

// A zero in titleRect means a default: left and top at the transparent margins, width up to the
// right margin, and height 20. It works on a copy, so these defaults follow the current widget
// size. Text that is too wide is cut with an ellipsis on the right, and the painter's font is
// restored afterwards.
void QBaseDrawWidget::DrawWgtText(QPainter& painter)
{
    if (d->title.isEmpty() || !d->drawWidget)
        return;
    const QFont saved = painter.font();
    painter.setFont(d->drawWidget->font());
    painter.setPen(d->drawWidget->palette().color(QPalette::WindowText));
    QRect r = d->titleRect;
    if (r.left() == 0)
        r.moveLeft(d->marginLeft);
    if (r.top() == 0)
        r.moveTop(d->marginTop);
    if (r.width() == 0)
        r.setWidth(d->drawWidget->width() - r.left() - d->marginRight);
    if (r.height() == 0)
        r.setHeight(20);
    const QString text = painter.fontMetrics().elidedText(d->title, Qt::ElideRight, r.width());
    painter.drawText(r, int(d->titleAlignment), text);
    painter.setFont(saved);
}

// Gives the band of a grip for a widget W by H. Each band is t pixels thick and lies at the inner
// edge of the transparent margin, moved outwards by the offset. With W 400, margins 10, t 4 and
// offset 0: left is 10 and right is 386, the top-left square is (10,10,4,4), and the top edge
// spans x 14 to 385, width 372.
QRect QBaseDrawWidget::gripRect(CursorAndState grip, int W, int H) const
{
    const int t = d->stretchWidth, o = d->stretchOffset;
    const int left = d->marginLeft - o, right = W - d->marginRight + o - t;
    const int top = d->marginTop - o, bottom = H - d->marginBottom + o - t;
    // Columns and rows of the bands: [start, start + t - 1]; edges run between the corner squares.
    const int edgeW = right - (left + t), edgeH = bottom - (top + t);
    switch (grip) {
    case CurTopLeft: return QRect(left, top, t, t);
    case CurBottomLeft: return QRect(left, bottom, t, t);
    case CurLeft: return QRect(left, top + t, t, edgeH);
    case CurTopRight: return QRect(right, top, t, t);
    case CurBottomRight: return QRect(right, bottom, t, t);
    case CurRight: return QRect(right, top + t, t, edgeH);
    case CurTop: return QRect(left + t, top, edgeW, t);
    case CurBottom: return QRect(left + t, bottom, edgeW, t);
    default: return QRect();
    }
}

// Records the grip even without a draw widget. A state that is not a grip unsets the widget's own
// cursor.
void QBaseDrawWidget::setCursorType(CursorAndState state)
{
    d->cursorAndState = state;
    if (!d->drawWidget)
        return;
    switch (state) {
    case CurLeft:
    case CurRight: d->drawWidget->setCursor(Qt::SizeHorCursor); break;
    case CurTopLeft:
    case CurBottomRight: d->drawWidget->setCursor(Qt::SizeFDiagCursor); break;
    case CurTop:
    case CurBottom: d->drawWidget->setCursor(Qt::SizeVerCursor); break;
    case CurTopRight:
    case CurBottomLeft: d->drawWidget->setCursor(Qt::SizeBDiagCursor); break;
    default: d->drawWidget->unsetCursor(); break;
    }
}

// Clears the grip, then takes the first entry in the table whose band holds the mouse and whose
// bit the stretch policy has. Corners and the top and bottom edges share StretchTopBottomCorners,
// so a policy of StretchLeftRight alone allows only horizontal resizing. The chosen grip also
// fixes the resize deltas.
void QBaseDrawWidget::setCursorAndState(QMouseEvent* event)
{
    if (!d->drawWidget)
        return;
    static const struct
    {
        CursorAndState grip;
        int bit;
    } order[] = {
        {CurTopLeft, StretchTopBottomCorners},  {CurBottomLeft, StretchTopBottomCorners},
        {CurLeft, StretchLeftRight},            {CurTopRight, StretchTopBottomCorners},
        {CurBottomRight, StretchTopBottomCorners}, {CurRight, StretchLeftRight},
        {CurTop, StretchTopBottomCorners},      {CurBottom, StretchTopBottomCorners},
    };
    setCursorType(CurNone);
    const QPoint pos = event->pos();
    const int W = d->drawWidget->width(), H = d->drawWidget->height();
    for (const auto& entry : order) {
        if (!(d->stretchPolicy & entry.bit) || !gripRect(entry.grip, W, H).contains(pos))
            continue;
        setCursorType(entry.grip);
        const QPoint global = event->globalPos();
        const QRect frame = d->drawWidget->geometry();
        const CursorAndState g = entry.grip;
        // Pressing 3 pixels right of the frame's left edge gives resizeDeltaX 3, so
        // setFrameGeomtry later places the left edge 3 pixels left of the mouse.
        if (g == CurLeft || g == CurTopLeft || g == CurBottomLeft)
            d->resizeDeltaX = global.x() - frame.left();
        else if (g == CurRight || g == CurTopRight || g == CurBottomRight)
            d->resizeDeltaX = frame.right() - global.x();
        if (g == CurTop || g == CurTopLeft || g == CurTopRight)
            d->resizeDeltaY = global.y() - frame.top();
        else if (g == CurBottom || g == CurBottomLeft || g == CurBottomRight)
            d->resizeDeltaY = frame.bottom() - global.y();
        return;
    }
}

// Moves only the edges of the current grip, each one on its own. An edge moves only if the new
// width or height stays strictly between the widget's minimum and the screen limit (primary width
// minus 4, or available height). For example, with minimum width 300 and the right edge at 700,
// dragging the left edge to 401 gives width 299, so the left edge stays where it was.
void QBaseDrawWidget::setFrameGeomtry(QMouseEvent* event)
{
    if (!d->drawWidget)
        return;
    QRect frame = d->drawWidget->geometry();
    const int mx = qRound(event->screenPos().x()), my = qRound(event->screenPos().y());
    const int maxWidth = primaryGeometry().width() - 4, maxHeight = primaryAvailable().height();
    const int minWidth = d->drawWidget->minimumWidth(), minHeight = d->drawWidget->minimumHeight();
    auto widthFits = [&](int x1, int x2) { return x2 - x1 > minWidth && x2 - x1 < maxWidth; };
    auto heightFits = [&](int y1, int y2) { return y2 - y1 > minHeight && y2 - y1 < maxHeight; };

    const CursorAndState g = d->cursorAndState;
    if (g == CurLeft || g == CurTopLeft || g == CurBottomLeft) {
        const int x1 = mx - d->resizeDeltaX;
        if (widthFits(x1, frame.right()))
            frame.setLeft(x1);
    }
    if (g == CurRight || g == CurTopRight || g == CurBottomRight) {
        const int x2 = mx + d->resizeDeltaX;
        if (widthFits(frame.left(), x2))
            frame.setRight(x2);
    }
    if (g == CurTop || g == CurTopLeft || g == CurTopRight) {
        const int y1 = my - d->resizeDeltaY;
        if (heightFits(y1, frame.bottom()))
            frame.setTop(y1);
    }
    if (g == CurBottom || g == CurBottomLeft || g == CurBottomRight) {
        const int y2 = my + d->resizeDeltaY;
        if (heightFits(frame.top(), y2))
            frame.setBottom(y2);
    }
    d->drawWidget->setGeometry(frame);
    d->drawWidget->update();
}

// Records the press relative to the window's top-left corner; mouseMoveEvent compares
// pressOffset.y() with moveTopHeight to decide whether this press drags the window.
void QBaseDrawWidget::mousePressEvent(QMouseEvent* event)
{
    if (!d->drawWidget)
        return;
    QPoint corner = d->drawWidget->pos();
    if (d->windowType != WidgetType) {
        // The native frame origin counts from the bottom of the primary screen.
        const QPoint native = RnMacosInterface::getWindowPos(d->drawWidget);
        // On a primary screen 1000 high, a native y of 600 for a window 300 high gives a top of
        // 100.
        corner.setY(primaryGeometry().height() - native.y() - d->drawWidget->height());
    }
    d->pressOffset = event->screenPos().toPoint() - corner;
    if (event->button() == Qt::LeftButton)
        d->leftPressed = true;
}

// Without a button held, each move picks the grip under the mouse again. With the button down and
// a grip picked, the move only resizes. Otherwise, a press inside the top band moves the window so
// the pressed point stays under the mouse. Plain widgets ignore all of this, and maximised windows
// neither pick grips nor move.
void QBaseDrawWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->drawWidget || d->windowType == WidgetType)
        return;
    if (!d->leftPressed && !d->isMax && d->stretchPolicy != StretchNone) {
        if (overOwnChild(d->drawWidget, event->pos()))
            d->drawWidget->unsetCursor();
        else
            setCursorAndState(event);
    } else if (d->cursorAndState != CurNone) {
        setFrameGeomtry(event);
        return;
    }
    if (d->leftPressed && d->pressOffset.y() < d->moveTopHeight && !d->isMax)
        d->drawWidget->move(event->screenPos().toPoint() - d->pressOffset);
}

// Ends a drag or resize, then pulls the window up if its top would lie within keep pixels of the
// available bottom, so the top band stays reachable. With the default 40 and an available bottom
// at 1000, a window dropped at y 980 moves to y 960.
void QBaseDrawWidget::mouseReleaseEvent(QMouseEvent*)
{
    d->leftPressed = false;
    if (!d->drawWidget || d->windowType == WidgetType)
        return;
    const int keep = d->moveChangeCorrect == -1 ? d->moveTopHeight : d->moveChangeCorrect;
    const QRect available = primaryAvailable();
    if (d->drawWidget->y() + keep > available.bottom())
        d->drawWidget->move(d->drawWidget->x(), available.bottom() - keep);
}

// A double-click toggles maximising only for a window that stretches in every direction. A plain
// widget accepts the event so it goes no further.
void QBaseDrawWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!d->drawWidget)
        return;
    if (d->windowType == WidgetType) {
        event->accept();
        return;
    }
    if (d->stretchPolicy == StretchAll)
        OnBtnMax();
}

// Losing focus ends a drag, so a release that never arrives cannot leave the window following the
// mouse.
void QBaseDrawWidget::focusOutEvent(QFocusEvent*)
{
    d->leftPressed = false;
}

// Only clears the cursor when hovering over a child. It always returns false, so the caller goes
// on handling the event.
bool QBaseDrawWidget::event(QEvent* event)
{
    if (d->drawWidget && d->windowType != WidgetType && event->type() == QEvent::HoverMove && !d->leftPressed
        && !d->isMax && d->stretchPolicy != StretchNone) {
        if (overOwnChild(d->drawWidget, static_cast<QHoverEvent*>(event)->pos()))
            d->drawWidget->unsetCursor();
    }
    return false;
}

void QBaseDrawWidget::showEvent(QShowEvent*)
{
    resetControlLocation();
}

void QBaseDrawWidget::resizeEvent(QResizeEvent*)
{
    resetControlLocation();
}

bool QBaseDrawWidget::nativeEvent(const QByteArray&, void*, long*)
{
    return false;
}

// Toggles between the remembered normal geometry and the available area of the widget's screen.
// That area has its top at the primary screen's available top and is grown by the transparent
// margins, so only the painted part fills the screen. The grip is dropped so the window starts
// without a resize cursor.
void QBaseDrawWidget::OnBtnMax()
{
    if (!d->drawWidget)
        return;
    if (d->isMax) {
        d->drawWidget->setGeometry(d->normalGeometry);
    } else {
        d->normalGeometry = d->drawWidget->geometry();
        QScreen* screen = d->drawWidget->screen();
        QRect area = screen ? screen->availableGeometry() : primaryAvailable();
        area.setTop(primaryAvailable().top());
        area.adjust(-d->marginLeft, -d->marginTop, d->marginRight, d->marginBottom);
        d->drawWidget->setGeometry(area);
    }
    d->isMax = !d->isMax;
    d->cursorAndState = CurNone;
    d->drawWidget->unsetCursor();
}
