/*
 * Paints push-style buttons from a strip of four state pictures held in a private record; the
 * forwarded mouse, enter, leave and enable events move the state. A strip named by a file gets its
 * size at once, while its pixels are read elsewhere and taken at their first use. Each paint
 * draws, in order, the state picture, a flicker picture over it, the caption in the state's
 * colour, the icon and the count badge. Two button timers toggle the badge colours and the flicker
 * picture.
 */
#include "widgets/controls/QRNBaseButtonDraw.h"

#include "widgets/controls/QRNPictureReader.h"
#include "widgets/controls/QRNStateTextColors.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {
// Each value indexes a picture in the strip, counted from the left, and also picks the caption
// colour.
enum { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

}

struct QRNBaseButtonDraw::Private
{
    // Deleted by dropStrip only when ownsStateImage is set; otherwise the caller's image is used
    // in place.
    QImage* stateImage = nullptr;
    QImage* icon = nullptr;
    QRect iconRect;
    bool iconBtnMode = false;
    int btnState = StateNormal;
    bool staticState = false;
    bool customTextRect = false;
    QRect textRect;
    // Press point relative to the button's top-left corner, taken from screen coordinates.
    int pressX = 0;
    int pressY = 0;
    bool gridView = true;
    int tag = 0;
    QRNStateTextColors textColors;
    Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    QAbstractButton* button = nullptr;
    int tagPixelSize = 11;
    int count = 0;
    bool ownsStateImage = false;
    // A left or top of -1 puts the badge at the button's right edge or at its top; the default
    // corners make a 20 by 20 badge.
    QRect tagRect = QRect(QPoint(-1, -1), QPoint(18, 18));
    QString tagBgImage;
    QString tagBgAlternateImage;
    QColor tagBgColor = QColor(255, 120, 0);
    QColor tagBgAlternateColor = QColor(255, 120, 0);
    QColor tagTextColor = QColor(255, 255, 255);
    QColor tagTextAlternateColor = QColor(255, 255, 255);
    // Timer ids of 0 mean that no timer is running; stopTimer resets them to 0.
    int alternateTimerId = 0;
    bool alternateEffect = false;
    int alternateInterval = 0;
    // Toggled between 0 and 1 by each timer tick; 1 selects the alternate badge colours.
    int alternatePhase = 0;
    bool flickering = false;
    int flickerTimerId = 0;
    int flickerInterval = 0;
    int flickerPhase = 0;
    bool enterIsChangeMouse = true;
    int doneSign = 0;
    QVariant userVariant;

    // A strip being read from its file on a worker thread, taken at its first use.
    std::shared_future<QImage> pendingStrip;

    void dropStrip()
    {
        // The pending read is cleared first, so a strip still being read is never taken after it
        // has been replaced.
        pendingStrip = std::shared_future<QImage>();
        if (ownsStateImage)
            delete stateImage;
        stateImage = nullptr;
        ownsStateImage = false;
    }
    // True from the moment a strip is set, even before its pixels arrive, so isCustomDraw already
    // sends painting through this painter.
    bool hasStrip() const { return stateImage || pendingStrip.valid(); }
    // The strip, waiting for one still being read; the button keeps the size and text place it
    // was given meanwhile.
    QImage* strip()
    {
        if (pendingStrip.valid()) {
            // get blocks until the read has finished; the copied strip is then owned like one set
            // with copy on.
            stateImage = new QImage(pendingStrip.get());
            ownsStateImage = true;
            pendingStrip = std::shared_future<QImage>();
        }
        return stateImage;
    }
    // The strip of four state pictures, scale stored pixels per drawn pixel; the button takes
    // the size of one picture.
    void takeStrip(QImage* image, bool grid, bool copy, int scale)
    {
        // A null image leaves the button with no strip at all, so it is painted by the toolkit
        // again.
        dropStrip();
        if (!image)
            return;
        if (copy) {
            stateImage = new QImage(*image);
            ownsStateImage = true;
        } else {
            stateImage = image;
        }
        // Without copy this changes the caller's own image.
        stateImage->setDevicePixelRatio(scale);
        if (button) {
            // One state picture sets the size: a 400 by 60 strip at scale 2 gives a 50 by 30
            // button.
            button->resize(stateImage->width() / (4 * scale), stateImage->height() / scale);
            textRect = button->rect();
        }
        gridView = grid;
    }
    void stopTimer(int& id)
    {
        // Only the button can kill a timer it started; the id is cleared even when there is no
        // button.
        if (id != 0 && button)
            button->killTimer(id);
        id = 0;
    }
};

QRNBaseButtonDraw::QRNBaseButtonDraw(QAbstractButton* button)
    : d(new Private)
{
    d->button = button;
    if (button)
        d->textRect = button->rect();
}

QRNBaseButtonDraw::~QRNBaseButtonDraw()
{
    delete d->icon;
    d->dropStrip();
}

bool QRNBaseButtonDraw::setButtonImage(const QString& path, bool gridView)
{
    if (!QFile::exists(path))
        return false;
    // Reads only the header. A valid size lets the strip's pixels be read later, and the stored
    // size is assumed to be at twice the drawn pixels.
    const QSize stored = QImageReader(path).size();
    if (stored.isValid()) {
        // The button takes the strip's size now and its pixels at the first paint: a window
        // full of buttons is built while their strips are read on the worker threads.
        d->dropStrip();
        d->pendingStrip = QRNPictureReader::readForScreenSoon(path);
        d->gridView = gridView;
        if (d->button) {
            // Four pictures at scale 2: an 800 by 120 file gives a 100 by 60 button.
            d->button->resize(stored.width() / 8, stored.height() / 2);
            d->textRect = d->button->rect();
        }
        return true;
    }
    QImage image = QRNPictureReader::readForScreen(path);
    // An unreadable header falls back to a blocking read, with the scale taken from the ratio the
    // reader set.
    d->takeStrip(&image, gridView, true, qRound(image.devicePixelRatio()));
    return true;
}

void QRNBaseButtonDraw::setButtonImage(QImage* image, bool gridView, bool copy)
{
    // Strips passed as images are always taken at two stored pixels per drawn pixel.
    d->takeStrip(image, gridView, copy, 2);
}

bool QRNBaseButtonDraw::setButtonImage(const QImage& image, bool gridView)
{
    // A local copy supplies the non-const pointer; takeStrip then copies it again onto the heap,
    // so the strip outlives this call.
    QImage copy(image);
    setButtonImage(&copy, gridView, true);
    return true;
}

// May block while a pending strip is still being read.
QImage* QRNBaseButtonDraw::getButtonImage() const { return d->strip(); }
void QRNBaseButtonDraw::setStaticState(bool on) { d->staticState = on; }
void QRNBaseButtonDraw::setBtnState(int state) { d->btnState = state; }
int QRNBaseButtonDraw::getBtnState() const { return d->btnState; }
Qt::Alignment QRNBaseButtonDraw::alignment() const { return d->alignment; }
void QRNBaseButtonDraw::setAlignment(Qt::Alignment alignment) { d->alignment = alignment; }

// Gives all four states the same caption colour.
void QRNBaseButtonDraw::setTextColor(const QColor& color) { d->textColors.setAll(color); }

void QRNBaseButtonDraw::setTextColor(const QColor& normal, const QColor& hover, const QColor& pressed,
                                     const QColor& disabled)
{
    d->textColors.set(normal, hover, pressed, disabled);
}

void QRNBaseButtonDraw::setTextRect(const QRect& rect)
{
    d->textRect = rect;
    // Marks the rectangle as set by hand, so captionRect resolves its zero width or height instead
    // of using the whole button.
    d->customTextRect = true;
    if (d->button)
        d->button->update();
}

QRect QRNBaseButtonDraw::textRect() const { return d->textRect; }

QRect QRNBaseButtonDraw::captionRect() const
{
    if (!d->button)
        return QRect();
    // Without a rectangle set by hand, the caption fills the whole button.
    if (!d->customTextRect)
        return d->button->rect();
    QRect rect = d->textRect;
    if (rect.width() == 0)
        rect.setWidth(d->button->width() - (d->iconRect.right() + 1));
    if (rect.height() == 0)
        rect.setBottom(d->button->height() - 1);
    return rect;
}

bool QRNBaseButtonDraw::setBtnIcon(const QString& path)
{
    delete d->icon;
    // A missing file stores a null image, which DrawIcon skips; the call still reports success.
    d->icon = new QImage(QFile::exists(path) ? QImage(path) : QImage());
    // Icons are stored at two pixels per drawn pixel, so a 48 by 48 file draws at 24 by 24 unless
    // iconRect sets a size.
    d->icon->setDevicePixelRatio(2);
    if (d->button)
        d->button->update();
    return true;
}

bool QRNBaseButtonDraw::setBtnIcon(const QImage& icon)
{
    delete d->icon;
    d->icon = new QImage(icon);
    d->icon->setDevicePixelRatio(2);
    if (d->button)
        d->button->update();
    return true;
}

void QRNBaseButtonDraw::setIconBtnMode(bool on) { d->iconBtnMode = on; }
bool QRNBaseButtonDraw::isIconbtnMode() const { return d->iconBtnMode; }

void QRNBaseButtonDraw::setIconRect(const QRect& rect)
{
    d->iconRect = rect;
    if (d->button)
        d->button->update();
}

QRect QRNBaseButtonDraw::iconRect() const { return d->iconRect; }

void QRNBaseButtonDraw::setGridView(bool on)
{
    d->gridView = on;
    if (d->button)
        d->button->update();
}

void QRNBaseButtonDraw::setTag(int tag) { d->tag = tag; }
int QRNBaseButtonDraw::getTag() const { return d->tag; }
void QRNBaseButtonDraw::setDoneSign(int sign) { d->doneSign = sign; }
int QRNBaseButtonDraw::getDoneSign() const { return d->doneSign; }
void QRNBaseButtonDraw::setUserVariant(const QVariant& value) { d->userVariant = value; }
QVariant QRNBaseButtonDraw::getUserVariant() const { return d->userVariant; }

void QRNBaseButtonDraw::resetCount()
{
    d->count = 0;
    // Stopping the alternate timer freezes the badge colours; the badge itself goes away because
    // the count is below 1.
    d->stopTimer(d->alternateTimerId);
    if (d->button)
        d->button->repaint();
}

void QRNBaseButtonDraw::addItemCount()
{
    ++d->count;
    if (d->alternateEffect && d->button) {
        // Each increment restarts the alternate timer, so a steady stream of increments keeps
        // delaying the next colour toggle.
        d->stopTimer(d->alternateTimerId);
        d->alternateTimerId = d->button->startTimer(d->alternateInterval, Qt::CoarseTimer);
    }
    if (d->button)
        d->button->repaint();
}

int QRNBaseButtonDraw::itmeCount() const { return d->count; }
void QRNBaseButtonDraw::setTagPixelSize(int size) { d->tagPixelSize = size; }
void QRNBaseButtonDraw::setTagRect(const QRect& rect) { d->tagRect = rect; }
QRect QRNBaseButtonDraw::tagRect() const { return d->tagRect; }

void QRNBaseButtonDraw::setTagBgImage(const QString& normal, const QString& alternate)
{
    d->tagBgImage = normal;
    d->tagBgAlternateImage = alternate;
}

void QRNBaseButtonDraw::setTagBgAlternateColor(const QColor& normal, const QColor& alternate)
{
    d->tagBgColor = normal;
    d->tagBgAlternateColor = alternate;
}

void QRNBaseButtonDraw::setTagTextAlternateColor(const QColor& normal, const QColor& alternate)
{
    d->tagTextColor = normal;
    d->tagTextAlternateColor = alternate;
}

void QRNBaseButtonDraw::setAlternateEffect(bool on, int intervalMs)
{
    d->alternateEffect = on;
    d->alternateInterval = intervalMs;
}

void QRNBaseButtonDraw::startFlicker(int intervalMs)
{
    d->flickerInterval = intervalMs;
    d->flickering = true;
    if (!d->button)
        return;
    d->stopTimer(d->flickerTimerId);
    // A second start replaces the running timer instead of adding another.
    d->flickerTimerId = d->button->startTimer(intervalMs, Qt::CoarseTimer);
}

void QRNBaseButtonDraw::stopFlicker()
{
    d->flickering = false;
    d->stopTimer(d->flickerTimerId);
}

void QRNBaseButtonDraw::setEnterIsChangeMouse(bool on) { d->enterIsChangeMouse = on; }
bool QRNBaseButtonDraw::getEnterIsChangeMouse() const { return d->enterIsChangeMouse; }
int QRNBaseButtonDraw::getMouseMapValue() const { return d->pressX; }
int QRNBaseButtonDraw::getPressMapValueY() const { return d->pressY; }
bool QRNBaseButtonDraw::isCustomDraw() const { return d->hasStrip(); }
QColor QRNBaseButtonDraw::currentDrawColor() const { return d->textColors.current(); }
const QRNStateTextColors& QRNBaseButtonDraw::textColors() const { return d->textColors; }

void QRNBaseButtonDraw::setState(int state, bool repaintWhenChanged)
{
    // The state is stored even when nothing repaints, so the next paint still uses it.
    const bool changed = d->btnState != state;
    d->btnState = state;
    if (changed && repaintWhenChanged && d->button)
        d->button->repaint();
}

bool QRNBaseButtonDraw::mousePressEvent(QMouseEvent* event)
{
    if (!d->button || event->button() != Qt::LeftButton)
        return false;
    if (!d->button->isEnabled()) {
        // The disabled picture is set without a repaint and no signal follows.
        d->btnState = StateDisabled;
        return false;
    }
    // The press point comes from screen positions minus the button's screen origin, so it stays
    // right even if the event's local position is in another widget's coordinates.
    const QPoint origin = d->button->mapToGlobal(QPoint(0, 0));
    d->pressX = qRound(event->screenPos().x()) - origin.x();
    d->pressY = qRound(event->screenPos().y()) - origin.y();
    setState(StatePressed, true);
    return true;
}

bool QRNBaseButtonDraw::mouseReleaseEvent(QMouseEvent* event)
{
    if (!d->button || event->button() != Qt::LeftButton || d->staticState)
        return false;
    if (!d->button->isEnabled()) {
        d->btnState = StateDisabled;
        return false;
    }
    if (d->btnState == StatePressed) {
        // A checked button goes back to the hover picture and an unchecked one to normal;
        // DrawBackground shows the pressed picture for checked buttons anyway.
        d->btnState = d->button->isChecked() ? StateHover : StateNormal;
        d->button->repaint();
    }
    // True even when no press was seen, so the widget emits its release signal for any left
    // release.
    return true;
}

bool QRNBaseButtonDraw::mouseMoveEvent(QMouseEvent*)
{
    return d->btnState == StatePressed;
}

void QRNBaseButtonDraw::enterEvent(QEvent*)
{
    if (!d->button || d->staticState)
        return;
    if (!d->button->isEnabled())
        d->btnState = StateDisabled;
    else
        setState(StateHover, true);
}

void QRNBaseButtonDraw::leaveEvent(QEvent*)
{
    if (!d->button || d->staticState)
        return;
    if (!d->button->isEnabled()) {
        d->btnState = StateDisabled;
    } else if (d->btnState == StateHover) {
        d->btnState = StateNormal;
        d->button->repaint();
    }
}

void QRNBaseButtonDraw::changeEvent(QEvent* event)
{
    if (!d->button || d->staticState || event->type() != QEvent::EnabledChange)
        return;
    // Only an enable change resets the state; a state frozen by setStaticState is kept.
    d->btnState = d->button->isEnabled() ? StateNormal : StateDisabled;
}

void QRNBaseButtonDraw::timerEvent(QTimerEvent* event)
{
    if (!d->button)
        return;
    // Both timers send events to the button, so the id tells which phase to toggle.
    if (d->alternateTimerId != 0 && event->timerId() == d->alternateTimerId) {
        d->alternatePhase ^= 1;
        d->button->update();
    } else if (d->flickerTimerId != 0 && event->timerId() == d->flickerTimerId) {
        d->flickerPhase ^= 1;
        d->button->update();
    }
}

void QRNBaseButtonDraw::focusInEvent(QFocusEvent*) {}
void QRNBaseButtonDraw::focusOutEvent(QFocusEvent*) {}

void QRNBaseButtonDraw::paintEvent(QPaintEvent*)
{
    // Taking the strip here is where a pending read is waited for.
    if (!d->button || !d->strip())
        return;
    QPainter painter(d->button);
    // The background comes before the caption because it selects the state's caption colour that
    // DrawButtonText reads.
    DrawBackground(painter);
    DrawFlicker(painter);
    DrawButtonText(painter);
    DrawFocus(painter);
    DrawIcon(painter);
    DrawDigitalTag(painter);
}

void QRNBaseButtonDraw::drawPicture(QPainter& painter, int picture)
{
    const QImage& strip = *d->stateImage;
    const int scale = qRound(strip.devicePixelRatio());
    const int width = strip.width() / 4;
    // Anything other than 32 bits per pixel, or a strip narrower than four pixels, takes the
    // general path that cuts the state picture out as an image.
    if (strip.depth() != 32 || width <= 0) {
        QBaseImageDraw::drawBtnImageBg(painter, d->button->rect(), QBaseImageDraw::statePicture(strip, picture),
                                       d->gridView, scale);
        return;
    }
    // The picture read in place from the strip for this paint: a copy of it would be fresh
    // memory at every paint, as large as a quarter of the strip.
    QImage view(strip.constScanLine(0) + picture * width * 4, width, strip.height(), strip.bytesPerLine(), strip.format());
    view.setDevicePixelRatio(scale);
    QBaseImageDraw::drawBtnImageBg(painter, d->button->rect(), view, d->gridView, scale);
}

void QRNBaseButtonDraw::DrawBackground(QPainter& painter)
{
    if (!d->strip() || !d->button)
        return;
    int picture = d->btnState;
    // A checked button shows the pressed picture unless the state is frozen.
    if (!d->staticState && d->button->isChecked())
        picture = StatePressed;
    if (picture < 0 || picture > 3) {
        // A state outside 0 to 3 draws the whole strip unscaled at the top-left corner and leaves
        // the caption colour as it was.
        painter.drawImage(QPoint(0, 0), *d->stateImage);
        return;
    }
    d->textColors.use(picture);
    drawPicture(painter, picture);
}

void QRNBaseButtonDraw::DrawFlicker(QPainter& painter)
{
    if (!d->flickering || !d->strip() || !d->button)
        return;
    // Phase 1 overlays the hover picture and phase 0 the pressed one, on top of the state picture
    // drawn before.
    drawPicture(painter, d->flickerPhase == 1 ? StateHover : StatePressed);
}

void QRNBaseButtonDraw::DrawButtonText(QPainter& painter)
{
    if (!d->button || d->button->text().isEmpty())
        return;
    const QFont saved = painter.font();
    painter.setFont(d->button->font());
    painter.setPen(currentDrawColor());
    if (d->customTextRect) {
        // Resolved at the first paint and kept.
        d->textRect = captionRect();
    }
    const QRect rect = captionRect();
    // Each line of a caption is elided on its own.
    QStringList lines = d->button->text().split(QLatin1Char('\n'));
    // Eliding line by line keeps a two-line caption two lines, each cut to the rectangle's width
    // with an ellipsis on the right.
    for (QString& line : lines)
        line = painter.fontMetrics().elidedText(line, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(d->alignment), lines.join(QLatin1Char('\n')));
    // The painter's font is restored for the icon and the badge drawn after.
    painter.setFont(saved);
}

void QRNBaseButtonDraw::DrawFocus(QPainter&) {}

void QRNBaseButtonDraw::DrawIcon(QPainter& painter)
{
    if (!d->button || !d->icon || d->icon->isNull())
        return;
    QImage image;
    // A strip holds its four state pictures side by side; an icon no wider than twice its height
    // is one picture for every state, drawn whole rather than as a quarter of itself.
    const bool strip = d->iconBtnMode && d->icon->width() >= 2 * d->icon->height();
    if (!strip) {
        image = *d->icon;
    } else {
        int picture = d->btnState;
        // The same picture rule as the background: checked means pressed, and an unknown state
        // means normal.
        if (!d->staticState && d->button->isChecked())
            picture = StatePressed;
        else if (picture < 0 || picture > 3)
            picture = StateNormal;
        image = QBaseImageDraw::statePicture(*d->icon, picture);
    }
    // A reference: the position worked out here is written back into iconRect, so once a -1 has
    // been replaced it stays put even if the button is resized later.
    QRect& r = d->iconRect;
    // A zero size falls back to half the picture's stored size, which is its drawn size at ratio
    // 2.
    const int w = r.width() > 0 ? r.width() : image.width() / 2;
    const int h = r.height() > 0 ? r.height() : image.height() / 2;
    if (r.left() == -1)
        r.moveLeft((d->button->width() - w) / 2);
    r.setRight(r.left() + w - 1);
    if (r.top() == -1)
        r.moveTop((d->button->height() - h) / 2);
    r.setBottom(r.top() + h - 1);
    // Scaled to twice the target and drawn at ratio 2, so it fills w by h drawn pixels, or less on
    // one side when the aspect ratio differs.
    QImage scaled = image.scaled(w * 2, h * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2);
    painter.drawImage(r.topLeft(), scaled);
}

void QRNBaseButtonDraw::DrawDigitalTag(QPainter& painter)
{
    // A count of 0 or less draws no badge.
    if (!d->button || d->count < 1)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    QRect badge(0, 0, d->tagRect.width(), d->tagRect.height());
    // With the default left of -1, a 100 wide button and a 20 wide badge put the badge's left at
    // 80.
    badge.moveLeft(d->tagRect.left() == -1 ? d->button->width() - badge.width() : d->tagRect.left());
    badge.moveTop(d->tagRect.top() == -1 ? 0 : d->tagRect.top());

    const bool alternate = d->alternateEffect && d->alternatePhase == 1;
    // Badge images take priority over the colours as soon as either path is set; an image that
    // fails to load leaves only the number.
    if (!d->tagBgImage.isEmpty() || !d->tagBgAlternateImage.isEmpty()) {
        QImage background(alternate ? d->tagBgAlternateImage : d->tagBgImage);
        if (!background.isNull()) {
            background.setDevicePixelRatio(2);
            QBaseImageDraw::drawImage(painter, badge,
                                      QRect(0, 0, background.width() / 2, background.height() / 2), background);
        }
    } else {
        const QColor fill = alternate ? d->tagBgAlternateColor : d->tagBgColor;
        painter.setPen(QPen(fill, 1));
        painter.setBrush(fill);
        painter.drawEllipse(badge);
    }

    QFont font = painter.font();
    font.setFamily(QStringLiteral("Tahoma"));
    QString text;
    // Counts from 100 up show 99+ in a font two pixels smaller, so the wider text still fits the
    // badge.
    if (d->count < 100) {
        text = QString::number(d->count);
        font.setPixelSize(d->tagPixelSize);
    } else {
        text = QStringLiteral("99+");
        font.setPixelSize(d->tagPixelSize - 2);
    }
    painter.setFont(font);
    painter.setPen(alternate ? d->tagTextAlternateColor : d->tagTextColor);
    painter.drawText(badge, Qt::AlignCenter, text);
}
