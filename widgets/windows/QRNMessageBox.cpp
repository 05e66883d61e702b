/*
 * Builds a frameless message dialog on QRNDialog. The constructor fixes background, title and
 * minimum size from an option set that a process-wide callback may adjust, and buttons come from a
 * style code or are added one by one. Nothing is laid out until showEvent, which loads the icon,
 * wraps and measures the text, sizes the box and centres it on the first show.
 * resetControlLocation, the mix-in's virtual, places check box, close glyph and buttons, and
 * paintEvent draws icon and text over the drawn frame. ShowMessage wraps it all in one modal call.
 */
#include "widgets/windows/QRNMessageBox.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/paths/QVeAnyUtiliy.h"
#include "foundation/platform/RnMacosInterface.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

// Applied to the option of each box built after it is set, before the constructor reads any option
// value.
QRNMessageBox::OptionCallback QRNMessageBox::s_pMessageBoxOptionCallback = nullptr;

namespace {
// IconNone and any other value give nullptr, so no icon is loaded and the layout keeps no icon
// space.
const char* iconFile(QRNMessageBox::Icon icon)
{
    switch (icon) {
    case QRNMessageBox::IconWarning: return "warning.png";
    case QRNMessageBox::IconSuccess: return "Success.png";
    case QRNMessageBox::IconError: return "error.png";
    case QRNMessageBox::IconQuestion: return "help.png";
    default: return nullptr;
    }
}

QRect lineBounds(const QFontMetrics& metrics, const QString& line)
{
    // An empty rectangle with single-line mode measures the line without wrapping.
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, line);
}
}

struct QRNMessageBox::Private
{
    // Owned; rebuilt from the icon file on every show and deleted in the destructor.
    QImage* iconImage = nullptr;
    QString message;
    QRNMessageBox::Icon messageIcon = QRNMessageBox::IconNone;
    QRect iconRect;
    QCheckBox* checkBox = nullptr;
    QRNBaseButton* closeButton = nullptr;
    QList<QRNBaseButton*> buttons;
    QRNBaseButton* defaultButton = nullptr;
    int buttonStyle = QRNMessageBox::BtnOk;
    int messageLayout = QRNMessageBox::LayoutIconLeft | QRNMessageBox::LayoutButtonsRight;
    QRNMessageBoxOption option;
    int minButtonWidth = 80;
    QSize minBoxSize;
    bool shownOnce = false;
    // Stays at minus one by minus one until the first calcTextSize.
    QSize textSize = QSize(-1, -1);
    QString wrappedText;
    QRect textRect;
    // Wrapping width in pixels passed to splitStringline for each message line.
    int textMaxWidth = 500;
    // calcBoxRect resets this to zero on every show, so a value set before the latest showEvent is
    // lost.
    int messageTextOffset = 0;
};

QRNMessageBox::QRNMessageBox(QWidget* parent)
    : QRNDialog(parent)
    , d(new Private)
{
    d->closeButton = new QRNBaseButton(this);
    // The callback must run before the palette, the background path and the margins are read from
    // the option below.
    if (s_pMessageBoxOptionCallback)
        s_pMessageBoxOptionCallback(&d->option);
    QWidget::setPalette(d->option.palette);

    const QString projectName = QProjectConfig::getProjectConfig()->projectName();
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(projectName);

    const QRNMessageBoxOption& o = d->option;
    setBackgroundImage(imagePath(QStringLiteral("bg_msg.png")), false);
    setTitleRect(QRect(0, o.transparentMargins.top(), 0, 0));
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The move strip covers the transparent top margin plus the title band.
    setMoveTopHeight(o.transparentMargins.top() + o.dlgTop);
    setDlgTitle(projectName);
    setFont(o.titleFont);
    setStretchPolicy(StretchNone);
    const rectSize corner{58, 58};
    setGridViewInfo(corner, corner, corner, corner);

    // Needs the option's margins and bands, so it runs after the callback has adjusted them.
    InitMinSize();

    d->closeButton->setButtonImage(imagePath(QStringLiteral("btn_close.png")), true);
    // A dialog's push buttons take Return when they have the focus: the close glyph must never,
    // or Return would close the box instead of pressing the button drawn as the default.
    d->closeButton->setAutoDefault(false);
    d->closeButton->setFocusPolicy(Qt::NoFocus);
    connect(d->closeButton, &QAbstractButton::clicked, this, &QRNMessageBox::OnBtnClose);
}

QRNMessageBox::~QRNMessageBox()
{
    // Deleting children before QObject's destructor is sound: a deleted child leaves its parent's
    // child list, so it is not deleted twice.
    delete d->closeButton;
    delete d->iconImage;
    qDeleteAll(d->buttons);
    delete d;
    d = nullptr;
}

QString QRNMessageBox::imagePath(const QString& fileName) const
{
    // Folder and file are joined with a backslash, then formatPath adjusts the path in place.
    QString path = d->option.imageFolder + QLatin1Char('\\') + fileName;
    QRNProjectPath::formatPath(path);
    return path;
}

int QRNMessageBox::ShowMessage(QWidget* parent, const QString& message, const QString& title, Icon icon, int buttons,
                               int layout)
{
    // On the stack and modal: exec returns only when the box is done, and the box is destroyed on
    // return.
    QRNMessageBox box(parent);
    const QRNMessageBoxOption option = box.getMessageBoxOption();
    // A given title wins; an empty one keeps the project name set by the constructor only when
    // keepDefaultTitle is set, else blanks it.
    if (!title.isEmpty())
        box.setTitle(title);
    else if (!option.keepDefaultTitle)
        box.setTitle(QString());
    // A stay-on-top parent would otherwise hide the box behind it.
    if (parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint))
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setMessageLayout(layout);
    // Buttons are created here at once, replacing the default OK button made by nothing until now.
    box.setButtonStyle(buttons);
    box.setMessageIcon(icon);
    box.setMessage(message);
    RnMacosInterface::setWgtTopLevel(&box);
    // The result is the pressed button's result code, or QMessageBox::Close from the close glyph.
    return box.exec();
}

void QRNMessageBox::setOptionCallback(OptionCallback callback)
{
    s_pMessageBoxOptionCallback = callback;
}

QRNMessageBoxOption QRNMessageBox::getMessageBoxOption() const
{
    return d->option;
}

void QRNMessageBox::setMessageBoxOption(const QRNMessageBoxOption& option)
{
    // Only the palette is reapplied; background, title font and minimum size set by the
    // constructor stay as they were, while layout values are read again at the next show.
    d->option = option;
    QWidget::setPalette(option.palette);
}

void QRNMessageBox::setPalette(const QPalette& palette)
{
    d->option.palette = palette;
    QWidget::setPalette(palette);
}

void QRNMessageBox::setTitle(const QString& title) { setDlgTitle(title); }
QString QRNMessageBox::getTitle() const { return getDlgTitle(); }
void QRNMessageBox::setMessage(const QString& message) { d->message = message; }
QString QRNMessageBox::getMessage() const { return d->message; }
void QRNMessageBox::setMessageIcon(Icon icon) { d->messageIcon = icon; }
QRNMessageBox::Icon QRNMessageBox::getMessageIcon() const { return d->messageIcon; }
void QRNMessageBox::setMessageLayout(int layout) { d->messageLayout = layout; }
void QRNMessageBox::setDrawTextMaxWidth(int width) { d->textMaxWidth = width; }

void QRNMessageBox::setButtonStyle(int style)
{
    d->buttonStyle = style;
    creatStyleButton();
}

void QRNMessageBox::setButtonColor(const QColor& normal, const QColor& hover, const QColor& pressed,
                                   const QColor& disabled)
{
    // Order is normal, hover, pressed, disabled; only buttons added afterwards pick the colours
    // up.
    d->option.buttonTextColors[0] = normal;
    d->option.buttonTextColors[1] = hover;
    d->option.buttonTextColors[2] = pressed;
    d->option.buttonTextColors[3] = disabled;
}

void QRNMessageBox::setTitleFont(const QFont& font) { d->option.titleFont = font; }
void QRNMessageBox::setMessageFont(const QFont& font) { d->option.messageFont = font; }
QFont QRNMessageBox::messageFont() const { return d->option.messageFont; }

void QRNMessageBox::setCheckBox(QCheckBox* checkBox)
{
    d->checkBox = checkBox;
    // Reparented so the box deletes it; its width widens the text area and its height is added
    // below the text.
    if (checkBox)
        checkBox->setParent(this);
}

QCheckBox* QRNMessageBox::checkBox() const { return d->checkBox; }
QRNBaseButton* QRNMessageBox::closeButton() const { return d->closeButton; }
QList<QRNBaseButton*> QRNMessageBox::buttonList() const { return d->buttons; }

QRNBaseButton* QRNMessageBox::addButton(const QString& text, int resultCode, bool defaultLook)
{
    const QRNMessageBoxOption& o = d->option;
    auto* button = new QRNBaseButton(this);
    button->setButtonImage(imagePath(QStringLiteral("btn_common.png")), true);
    const QColor* colors = o.buttonTextColors;
    // The default look needs an existing image file; when it is missing the button keeps the
    // common look but can still become the default.
    if (defaultLook && !o.defaultButtonImage.isEmpty()) {
        QString path = o.defaultButtonImage;
        QRNProjectPath::formatPath(path);
        if (QFile::exists(path)) {
            button->setButtonImage(path, true);
            colors = o.defaultButtonTextColors;
        }
    }
    button->setTextColor(colors[0], colors[1], colors[2], colors[3]);
    button->setFont(o.buttonFont);
    button->setText(text);
    button->setDoneSign(resultCode);
    const int textWidth = lineBounds(QFontMetrics(o.buttonFont), text).width();
    // Width is the larger of 80 and the text width plus 20: text 45 wide gives 80, text 90 wide
    // gives 110.
    button->resize(qMax(d->minButtonWidth, textWidth + 20), button->height());
    d->buttons.append(button);
    // Only the first default-look button becomes the default, unless one is already set.
    if (defaultLook && !d->defaultButton)
        d->defaultButton = button;
    connect(button, &QAbstractButton::clicked, this, &QRNMessageBox::OnBtnDone);
    return button;
}

void QRNMessageBox::setDefaultButton(QRNBaseButton* button)
{
    d->defaultButton = button;
}

QRNBaseButton* QRNMessageBox::defaultButton() const { return d->defaultButton; }

QRNBaseButton* QRNMessageBox::addButtonLeft(const QString& text, int resultCode, bool defaultLook)
{
    QRNBaseButton* button = addButton(text, resultCode, defaultLook);
    // Tag 1 makes resetControlLocation place the button from the left edge in the right-aligned
    // layout.
    button->setTag(1);
    return button;
}

void QRNMessageBox::releaseBtnList()
{
    // The default pointer is cleared only when it points at one of these buttons, so a default
    // outside the list survives.
    if (d->buttons.contains(d->defaultButton))
        d->defaultButton = nullptr;
    qDeleteAll(d->buttons);
    d->buttons.clear();
}

void QRNMessageBox::creatStyleButton()
{
    releaseBtnList();
    const QRNMessageBoxOption& o = d->option;
    // The two default flags are masked off before the style is matched; OK reads the first flag
    // and Cancel the second.
    const bool first = d->buttonStyle & BtnDefaultFirst;
    const bool second = d->buttonStyle & BtnDefaultSecond;
    switch (d->buttonStyle & ~(BtnDefaultFirst | BtnDefaultSecond)) {
    case BtnOk:
        addButton(o.okText, QMessageBox::Ok, first);
        break;
    case BtnCancel:
        addButton(o.cancelText, QMessageBox::Cancel, second);
        break;
    case BtnYesNo:
        addButton(o.yesText, QMessageBox::Yes, first);
        addButton(o.noText, QMessageBox::No, second);
        break;
    // An unknown style leaves the box with no buttons, since the old ones were already released.
    default:
        break;
    }
}

QRect QRNMessageBox::getIconRect() const { return d->iconRect; }
QRect QRNMessageBox::getTextRect() const { return d->textRect; }

QRect QRNMessageBox::getBtnRect() const
{
    const QMargins m = d->option.transparentMargins;
    // Bottom band of height dlgBottom inside the margins, corners inclusive: a 300 by 200 box with
    // margins 10 and dlgBottom 50 gives (10,140) to (289,189).
    return QRect(QPoint(m.left(), height() - m.bottom() - d->option.dlgBottom),
                 QPoint(width() - 1 - m.right(), height() - m.bottom() - 1));
}

QSize QRNMessageBox::minBoxSize() const { return d->minBoxSize; }
QString QRNMessageBox::wrappedText() const { return d->wrappedText; }
QSize QRNMessageBox::textSize() const { return d->textSize; }
void QRNMessageBox::setMessageTextOffset(int offset) { d->messageTextOffset = offset; }

void QRNMessageBox::InitMinSize()
{
    const QRNMessageBoxOption& o = d->option;
    // Margins plus title band plus 82 plus button band; t and b 10, dlgTop 40 and dlgBottom 50
    // give 192.
    const int height = o.transparentMargins.top() + o.dlgTop + 82 + o.dlgBottom + o.transparentMargins.bottom();
    // Width is height times 1.618, truncated: 192 gives 310.
    d->minBoxSize = QSize(int(height * 1.618), height);
    resize(d->minBoxSize);
}

void QRNMessageBox::CenterParentDlg()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QPoint origin = parent->mapToGlobal(QPoint(0, 0));
    int x = origin.x() + (parent->width() - width()) / 2;
    int y = origin.y() + (parent->height() - height()) / 2;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the area is an empty rectangle at the origin, so only negative positions
    // are corrected.
    const QRect area = screen ? screen->availableVirtualGeometry() : QRect();
    // Only the left and top edges are clamped, to 50 pixels inside the area.
    if (x < area.left())
        x = area.left() + 50;
    if (y < area.top())
        y = area.top() + 50;
    move(x, y);
}

void QRNMessageBox::OnBtnClose()
{
    done(QMessageBox::Close);
}

void QRNMessageBox::OnBtnDone()
{
    auto* button = qobject_cast<QRNBaseButton*>(sender());
    // A result code of minus one marks a button that does not close the box.
    if (!button || button->getDoneSign() == -1)
        return;
    done(button->getDoneSign());
}

void QRNMessageBox::calcTextSize()
{
    d->wrappedText = d->message;
    d->textSize = QSize(0, 0);
    // An empty message leaves the text size zero by zero and the wrapped text empty, so nothing is
    // drawn.
    if (d->message.isEmpty())
        return;
    QFont font = d->option.messageFont;
    QStringList wrapped;
    for (const QString& line : d->message.split(QLatin1Char('\n')))
        wrapped << QVeAnyUtiliy::splitStringline(line, font, d->textMaxWidth);
    d->wrappedText = wrapped.join(QLatin1Char('\n'));

    const QFontMetrics metrics(font);
    int width = 0, height = 0;
    for (const QString& line : d->wrappedText.split(QLatin1Char('\n'))) {
        const QRect bounds = lineBounds(metrics, line);
        width = qMax(width, bounds.width());
        // An empty line still takes a line's height when the text is drawn.
        height += line.isEmpty() ? qMax(bounds.height(), metrics.height()) : bounds.height();
    }
    d->textSize = QSize(width, height);
}

void QRNMessageBox::calcBoxRect()
{
    const QRNMessageBoxOption& o = d->option;
    const int l = o.transparentMargins.left(), t = o.transparentMargins.top();
    const int r = o.transparentMargins.right(), b = o.transparentMargins.bottom();
    // The text column is as wide as the text or the check box, whichever is wider.
    const int a = qMax(d->textSize.width(), d->checkBox ? d->checkBox->width() : 0);
    const int h = d->textSize.height();
    int iw = 0, ih = 0, g = 20;
    if (d->iconImage) {
        // The icon is 2x, so half its pixel size plus 40 of padding is its area; with an icon the
        // gap g drops to zero.
        iw = d->iconImage->width() / 2 + 40;
        ih = d->iconImage->height() / 2 + 40;
        g = 0;
    }
    // Button row: margins, side padding both ends, spacing between buttons, plus each width; two
    // 80-wide buttons with padding 20 and spacing 10 and margins 10 give 230.
    int buttonRow = l + r + 2 * o.buttonSidePadding + o.buttonSpacing * (d->buttons.size() - 1);
    for (const QRNBaseButton* button : d->buttons)
        buttonRow += button->width();
    d->messageTextOffset = 0;

    const bool iconLeft = d->messageLayout & LayoutIconLeft;
    // Icon on the left with text 200 by 40, no icon and margins 10: width 260, height
    // 40+10+40+50+10+40 = 190.
    const int wantedWidth = iconLeft ? l + iw + a + g + r + 20 : l + r + a + 40;
    const int wantedHeight =
        iconLeft ? h + t + o.dlgTop + o.dlgBottom + b + 40 : h + ih + t + o.dlgTop + g + o.dlgBottom + b + 20;
    // Continuing, the minimum 310 beats 260 and 230, so W is 310, and H is 192.
    int W = qMax(qMax(wantedWidth, d->minBoxSize.width()), buttonRow);
    // A fixed size replaces the computed one but never goes below the minimum.
    if (o.fixedBoxWidth >= 1)
        W = qMax(d->minBoxSize.width(), o.fixedBoxWidth);
    int H = qMax(wantedHeight, d->minBoxSize.height());
    if (o.fixedBoxHeight >= 1)
        H = qMax(d->minBoxSize.height(), o.fixedBoxHeight);

    // Space between the title band and the button band: 192 less 110 leaves 82, so the text rect's
    // top is 50 + (82-80)/2 = 51.
    const int free = H - (t + o.dlgTop + o.dlgBottom + b);
    if (iconLeft) {
        d->iconRect = QRect(l, t + o.dlgTop + (free - ih) / 2, iw, ih);
        d->textRect = QRect(l + iw + g, t + o.dlgTop + (free - h - 40) / 2, a, h + 40);
    } else {
        d->iconRect = QRect(l + (W - l - r - iw) / 2, t + o.dlgTop, iw, ih);
        d->textRect = QRect(l + (W - l - r - a) / 2, t + o.dlgTop + ih + g, a, h + 20);
    }
    // The check box height is added after the rectangles are placed, so the check box row sits
    // below the text.
    if (d->checkBox && o.fixedBoxHeight < 1)
        H += d->checkBox->height() + 12;
    resize(W, H);
}

void QRNMessageBox::showEvent(QShowEvent* event)
{
    // The icon is reloaded on every show, so a changed message icon takes effect.
    delete d->iconImage;
    d->iconImage = nullptr;
    if (const char* file = iconFile(d->messageIcon)) {
        QImage icon(imagePath(QLatin1String(file)));
        if (!icon.isNull()) {
            icon.setDevicePixelRatio(2);
            d->iconImage = new QImage(icon);
        }
    }
    // Text size must be known before calcBoxRect sizes the box around it.
    calcTextSize();
    calcBoxRect();
    // Centring happens on the first show only, so a box the user moved stays put on later shows.
    if (!d->shownOnce) {
        d->shownOnce = true;
        if (parentWidget()) {
            CenterParentDlg();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Only the screen's width and height are used, not its origin.
            move((area.width() - width()) / 2, (area.height() - height()) / 2);
        }
    }
    if (d->defaultButton && !d->defaultButton->isHidden()) {
        // Return presses the button drawn as the default, also before the focus has moved.
        d->defaultButton->setDefault(true);
        d->defaultButton->setFocus(Qt::OtherFocusReason);
    }
    QRNDialog::showEvent(event);
}

void QRNMessageBox::resetControlLocation()
{
    const QRNMessageBoxOption& o = d->option;
    const int l = o.transparentMargins.left(), t = o.transparentMargins.top();
    const int r = o.transparentMargins.right(), b = o.transparentMargins.bottom();
    const int W = width(), H = height();

    if (d->checkBox) {
        int x = d->textRect.left() + d->messageTextOffset;
        if (d->messageLayout & LayoutIconTop)
            x = d->textRect.left() + (d->textSize.width() - d->checkBox->width()) / 2;
        // The check box sits 20 pixels above the button band.
        d->checkBox->move(x, H - b - o.dlgBottom - 20 - d->checkBox->height());
    }
    d->closeButton->move(l + o.closeButtonOffset.x() + 8, t + o.closeButtonOffset.y() + 5);
    d->closeButton->setEnabled(o.closeButtonEnabled);

    // Centres a button vertically in the band: H 192, b 10, dlgBottom 50 and a 30-high button give
    // a top of 142.
    auto rowTop = [&](const QRNBaseButton* button) { return H - b - o.dlgBottom + (o.dlgBottom - button->height()) / 2; };
    if (d->messageLayout & LayoutButtonsRight) {
        int right = W - r - o.buttonSidePadding;
        int left = l + o.buttonSidePadding;
        // Walked from last to first, so the last-added button ends up rightmost; Yes then No gives
        // Yes, No from left to right.
        for (int i = d->buttons.size() - 1; i >= 0; --i) {
            QRNBaseButton* button = d->buttons[i];
            // Tag-1 buttons fill from the left edge rightwards; the others fill from the right
            // edge leftwards.
            if (button->getTag() == 1) {
                button->move(left, rowTop(button));
                left += button->width() + o.buttonSpacing;
            } else {
                button->move(right - button->width(), rowTop(button));
                right -= button->width() + o.buttonSpacing;
            }
        }
    } else {
        int group = o.buttonSpacing * (d->buttons.size() - 1);
        for (const QRNBaseButton* button : d->buttons)
            group += button->width();
        // The group is centred on the whole width, including the margins.
        int x = (W - group) / 2;
        // Also walked last to first from the left, so here the last-added button is leftmost: Yes
        // then No gives No, Yes.
        for (int i = d->buttons.size() - 1; i >= 0; --i) {
            QRNBaseButton* button = d->buttons[i];
            button->move(x, rowTop(button));
            x += button->width() + o.buttonSpacing;
        }
    }
}

void QRNMessageBox::paintEvent(QPaintEvent* event)
{
    // The frame and title are painted first, so icon and text end up on top.
    QRNDialog::paintEvent(event);
    QPainter painter(this);
    drawIcon(&painter);
    drawMessage(&painter);
}

void QRNMessageBox::drawIcon(QPainter* painter)
{
    if (!d->iconImage)
        return;
    painter->save();
    const int w = d->iconImage->width() / 2, h = d->iconImage->height() / 2;
    const int x = d->iconRect.left() + (d->iconRect.width() - w) / 2;
    // Centred in the icon rect at half its pixel size, then raised by iconYOffset.
    const int y = d->iconRect.top() + (d->iconRect.height() - h) / 2 - d->option.iconYOffset;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QPoint(x, y), *d->iconImage);
    painter->restore();
}

void QRNMessageBox::drawMessage(QPainter* painter)
{
    if (d->wrappedText.isEmpty())
        return;
    painter->setFont(d->option.messageFont);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(palette().color(QPalette::Text));
    const QSize text = d->textSize;
    // When both layout flags are set, icon-left wins; with neither flag set, no text is drawn.
    if (d->messageLayout & LayoutIconLeft) {
        // Vertically centred in the text rect and shifted right by messageTextOffset.
        const QRect rect(d->textRect.left() + d->messageTextOffset,
                         d->textRect.top() + (d->textRect.height() - text.height()) / 2, text.width(), text.height());
        painter->drawText(rect, Qt::TextWordWrap, d->wrappedText);
    } else if (d->messageLayout & LayoutIconTop) {
        // Horizontally centred in the text rect, drawn from its top.
        const QRect rect(d->textRect.left() + (d->textRect.width() - text.width()) / 2, d->textRect.top(), text.width(),
                         text.height());
        painter->drawText(rect, Qt::AlignHCenter | Qt::AlignTop, d->wrappedText);
    }
}
