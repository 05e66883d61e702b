/*
 * Draws a widget's background image, an optional icon and one line of text, and tracks a button
 * state (normal, hover, pressed, disabled) for that widget. The owning widget forwards its mouse,
 * enter, leave and change events to the *EventDraw methods, which update the state, and calls
 * paintEvent, which draws background, icon and text in that order. In button mode the state picks
 * which picture QBaseImageDraw::statePicture returns and which text colour is used; a checked
 * state, or focus with focus drawing on, forces the pressed picture and colour. All stored images
 * get a device pixel ratio of 2, so they cover half their pixel size in widget units.
 */
#include "widgets/controls/QRNBaseRectImageDraw.h"

#include "widgets/controls/QRNPictureReader.h"
#include "widgets/controls/QRNStateTextColors.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
// State indices, also used as picture indices for statePicture and as colour indices for the text
// colours; drawing treats anything outside 0..3 as out of range.
enum { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

}

struct QRNBaseRectImageDraw::Private
{
    QWidget* widget = nullptr;
    QImage* backgroundImage = nullptr;
    QImage* icon = nullptr;
    bool btnMode = false;
    // A top of -1 asks drawIcon to centre the icon vertically, and a zero width or height asks it
    // to use half the image's pixel size.
    QRect iconRect = QRect(0, -1, 0, 0);
    bool iconBtnMode = false;
    QString drawText;
    bool textDrawable = true;
    // Margins in left, top, right, bottom order, in widget pixels.
    qint16 textMargins[4] = {1, 1, 1, 1};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QRNStateTextColors textColors;
    bool checkState = false;
    bool focusDraw = false;
    int btnState = StateNormal;
    QRNBaseRectImageDraw::WheelPolicy wheelPolicy = QRNBaseRectImageDraw::WheelDefault;
    QImage errorImage;
    bool errorState = false;

    void update()
    {
        if (widget)
            widget->update();
    }
};

QRNBaseRectImageDraw::QRNBaseRectImageDraw(QWidget* widget)
    : d(new Private)
{
    d->widget = widget;
}

// The helper owns both heap images; the widget pointer is not owned.
QRNBaseRectImageDraw::~QRNBaseRectImageDraw()
{
    delete d->backgroundImage;
    delete d->icon;
}

// The old image is dropped before the existence check, so a missing path leaves no background and
// paintEvent then draws nothing at all.
bool QRNBaseRectImageDraw::setBackgroundImage(const QString& path)
{
    delete d->backgroundImage;
    d->backgroundImage = nullptr;
    if (!QFile::exists(path))
        return false;
    return setBackgroundImage(QRNPictureReader::read(path));
}

// With a ratio of 2, a 200x80 image covers 100x40 widget units.
bool QRNBaseRectImageDraw::setBackgroundImage(const QImage& image)
{
    delete d->backgroundImage;
    d->backgroundImage = new QImage(image);
    d->backgroundImage->setDevicePixelRatio(2);
    d->update();
    return true;
}

bool QRNBaseRectImageDraw::setRectIcon(const QString& path)
{
    delete d->icon;
    d->icon = nullptr;
    if (!QFile::exists(path))
        return false;
    return setRectIcon(QImage(path));
}

// A null icon still clears the previous one and returns false.
bool QRNBaseRectImageDraw::setRectIcon(const QImage& icon)
{
    delete d->icon;
    d->icon = nullptr;
    if (icon.isNull())
        return false;
    d->icon = new QImage(icon);
    d->icon->setDevicePixelRatio(2);
    d->update();
    return true;
}

// No repaint is requested, and drawIcon later fills in and stores the width, height and top it
// derives.
void QRNBaseRectImageDraw::setIconRect(const QRect& rect) { d->iconRect = rect; }
QRect QRNBaseRectImageDraw::iconRect() const { return d->iconRect; }

void QRNBaseRectImageDraw::setDrawText(const QString& text)
{
    if (text == d->drawText)
        return;
    d->drawText = text;
    d->update();
}

QString QRNBaseRectImageDraw::drawText() const { return d->drawText; }
Qt::Alignment QRNBaseRectImageDraw::alignment() const { return d->alignment; }

void QRNBaseRectImageDraw::setAlignment(Qt::Alignment alignment)
{
    d->alignment = alignment;
    d->update();
}

// Takes effect on the next paint; no repaint is requested.
void QRNBaseRectImageDraw::setTextDrawable(bool on) { d->textDrawable = on; }
bool QRNBaseRectImageDraw::isTextDrawable() const { return d->textDrawable; }

void QRNBaseRectImageDraw::setDrawTextMargins(int left, int top, int right, int bottom)
{
    d->textMargins[0] = qint16(left);
    d->textMargins[1] = qint16(top);
    d->textMargins[2] = qint16(right);
    d->textMargins[3] = qint16(bottom);
    d->update();
}

void QRNBaseRectImageDraw::setDrawTextMargins(const QMargins& margins)
{
    setDrawTextMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

QMargins QRNBaseRectImageDraw::drawTextMargins() const
{
    return QMargins(d->textMargins[0], d->textMargins[1], d->textMargins[2], d->textMargins[3]);
}

void QRNBaseRectImageDraw::setTextColor(const QColor& color) { d->textColors.setAll(color); }

void QRNBaseRectImageDraw::setTextColor(const QColor& normal, const QColor& hover, const QColor& pressed,
                                        const QColor& disabled)
{
    d->textColors.set(normal, hover, pressed, disabled);
}

const QRNStateTextColors& QRNBaseRectImageDraw::textColors() const { return d->textColors; }

void QRNBaseRectImageDraw::setCheckState(bool checked) { d->checkState = checked; }
void QRNBaseRectImageDraw::setWheelEnablePolicy(WheelPolicy policy) { d->wheelPolicy = policy; }
QRNBaseRectImageDraw::WheelPolicy QRNBaseRectImageDraw::getWheelEnablePolicy() const { return d->wheelPolicy; }

// Refused when the wheel is disabled, or when it is allowed only on focus and there is no widget
// or it lacks focus.
bool QRNBaseRectImageDraw::wheelRefused() const
{
    return d->wheelPolicy == WheelDisabled || (d->wheelPolicy == WheelOnFocus && !(d->widget && d->widget->hasFocus()));
}

// If the file is missing or fails to load, the error image stays null and error state falls back
// to the normal background.
void QRNBaseRectImageDraw::setErrorStateImage(const QString& path)
{
    d->errorImage = QImage();
    if (QFile::exists(path)) {
        d->errorImage.load(path);
        d->errorImage.setDevicePixelRatio(2);
    }
}

void QRNBaseRectImageDraw::setErrorState(bool on)
{
    d->errorState = on;
    d->update();
}

void QRNBaseRectImageDraw::setIconBtnMode(bool on) { d->iconBtnMode = on; }
bool QRNBaseRectImageDraw::IsIconBtnMode() const { return d->iconBtnMode; }
void QRNBaseRectImageDraw::setFocusDraw(bool on) { d->focusDraw = on; }
void QRNBaseRectImageDraw::setBtnMode(bool on) { d->btnMode = on; }
bool QRNBaseRectImageDraw::isBtnMode() const { return d->btnMode; }
bool QRNBaseRectImageDraw::isCustomDraw() const { return d->backgroundImage != nullptr; }
int QRNBaseRectImageDraw::btnState() const { return d->btnState; }
QColor QRNBaseRectImageDraw::currentColor() const { return d->textColors.current(); }

// Returns true only when this press moves the state to pressed; repaint() paints at once rather
// than queueing like update().
bool QRNBaseRectImageDraw::mousePressEventDraw(QMouseEvent* event)
{
    if (!d->widget || event->button() != Qt::LeftButton)
        return false;
    // A disabled widget records the disabled state without repainting.
    if (!d->widget->isEnabled()) {
        d->btnState = StateDisabled;
        return false;
    }
    if (d->btnState == StatePressed)
        return false;
    d->btnState = StatePressed;
    d->widget->repaint();
    return true;
}

// Release goes back to normal, not hover, even if the cursor is still over the widget.
void QRNBaseRectImageDraw::mouseReleaseEventDraw(QMouseEvent* event)
{
    if (!d->widget || event->button() != Qt::LeftButton)
        return;
    if (!d->widget->isEnabled()) {
        d->btnState = StateDisabled;
    } else if (d->btnState == StatePressed) {
        d->btnState = StateNormal;
        d->widget->repaint();
    }
}

void QRNBaseRectImageDraw::enterEventDraw(QEvent*)
{
    if (!d->widget)
        return;
    if (!d->widget->isEnabled()) {
        d->btnState = StateDisabled;
    } else if (d->btnState != StateHover) {
        d->btnState = StateHover;
        d->widget->repaint();
    }
}

void QRNBaseRectImageDraw::leaveEventDraw(QEvent*)
{
    if (!d->widget)
        return;
    if (!d->widget->isEnabled()) {
        d->btnState = StateDisabled;
    } else if (d->btnState == StateHover) {
        d->btnState = StateNormal;
        d->widget->repaint();
    }
}

// Only enable changes reset the state; the caller must repaint if needed.
void QRNBaseRectImageDraw::changeEventDraw(QEvent* event)
{
    if (!d->widget || event->type() != QEvent::EnabledChange)
        return;
    d->btnState = d->widget->isEnabled() ? StateNormal : StateDisabled;
}

void QRNBaseRectImageDraw::resetBtnState()
{
    d->btnState = StateNormal;
    if (d->widget)
        d->widget->repaint();
}

bool QRNBaseRectImageDraw::drawHaveFocus()
{
    return d->widget && d->widget->hasFocus();
}

// Without a background image neither icon nor text is drawn.
void QRNBaseRectImageDraw::paintEvent(QPaintEvent*)
{
    if (!d->widget || !d->backgroundImage)
        return;
    QPainter painter(d->widget);
    drawBackgroundImage(painter);
    drawIcon(painter);
    drawRectText(painter);
}

void QRNBaseRectImageDraw::drawBackgroundImage(QPainter& painter)
{
    if (!d->widget || !d->backgroundImage)
        return;
    const QRect area = d->widget->rect();
    if (d->errorState && !d->errorImage.isNull()) {
        QBaseImageDraw::drawBtnImageBg(painter, area, d->errorImage, true);
        return;
    }
    if (!d->btnMode) {
        QBaseImageDraw::drawBtnImageBg(painter, area, *d->backgroundImage, true);
        return;
    }
    int picture = d->btnState;
    // Checked, or focused with focus drawing on, shows the pressed picture regardless of the mouse
    // state.
    if (d->checkState || (d->focusDraw && drawHaveFocus()))
        picture = StatePressed;
    // An out-of-range state draws the whole unsliced image at the origin, unscaled to the widget.
    if (picture < 0 || picture > 3) {
        painter.drawImage(QPoint(0, 0), *d->backgroundImage);
        return;
    }
    QBaseImageDraw::drawBtnImageBg(painter, area, QBaseImageDraw::statePicture(*d->backgroundImage, picture), true);
}

void QRNBaseRectImageDraw::drawIcon(QPainter& painter)
{
    if (!d->widget || !d->icon)
        return;
    QImage image;
    if (!d->iconBtnMode) {
        image = *d->icon;
    } else {
        int picture = d->btnState;
        if (d->checkState || (d->focusDraw && d->widget->hasFocus()))
            picture = StatePressed;
        else if (picture < 0 || picture > 3)
            picture = StateNormal;
        image = QBaseImageDraw::statePicture(*d->icon, picture);
    }
    // A reference, so the size and top worked out on the first paint are stored; later widget
    // height changes no longer re-centre the icon because top is no longer -1.
    QRect& r = d->iconRect;
    // For example, a 64x32 icon outside icon button mode with a zero rect size gives w=32, h=16,
    // and is scaled back to 64x32 pixels that cover 32x16 units.
    const int w = r.width() != 0 ? r.width() : image.width() / 2;
    const int h = r.height() != 0 ? r.height() : image.height() / 2;
    r.setWidth(w);
    // For a widget 40 high and h=16 the icon top becomes (40-16)/2 = 12.
    if (r.top() == -1)
        r.moveTop((d->widget->height() - h) / 2);
    r.setBottom(r.top() + h - 1);
    QImage scaled = image.scaled(w * 2, h * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2);
    painter.drawImage(r.topLeft(), scaled);
}

// Outside button mode the normal colour is always used; otherwise checked or focused picks
// pressed, states hover through disabled pick their own colour, and anything else falls back to
// normal.
QColor QRNBaseRectImageDraw::textColorNow()
{
    if (!d->btnMode)
        return d->textColors.at(StateNormal);
    if (d->checkState || (d->focusDraw && d->widget->hasFocus()))
        return d->textColors.use(StatePressed);
    if (d->btnState >= StateHover && d->btnState <= StateDisabled)
        return d->textColors.use(d->btnState);
    return d->textColors.use(StateNormal);
}

void QRNBaseRectImageDraw::drawRectText(QPainter& painter)
{
    // The hint stays set on the painter even when no text is drawn.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (d->drawText.isEmpty() || !d->textDrawable || !d->widget)
        return;
    const QFont saved = painter.font();
    painter.setFont(d->widget->font());
    painter.setPen(textColorNow());
    const int left = d->textMargins[0], top = d->textMargins[1], right = d->textMargins[2], bottom = d->textMargins[3];
    // The rectangle is inset by the margins, and eliding uses the same inner width; for a 100-wide
    // widget with left 4 and right 6, text is cut to 90 pixels and placed from x=4 to x=93.
    const QRect rect(QPoint(left, top), QPoint(d->widget->width() - 1 - right, d->widget->height() - 1 - bottom));
    const QString text =
        painter.fontMetrics().elidedText(d->drawText, Qt::ElideRight, d->widget->width() - left - right);
    painter.drawText(rect, int(d->alignment), text);
    // Restores the painter's font so later drawing on the same painter is unaffected.
    painter.setFont(saved);
}
