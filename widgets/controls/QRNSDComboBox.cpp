/*
 * Combines three helpers into one combo box: QRNBaseRectImageDraw paints the box when custom
 * drawing is on, a QComboBoxItemDelegate paints the popup rows, and a QRNComboboxStyle installed
 * on both box and list draws the popup frame. Most setters only pass their values on to the
 * delegate or the style. Text colours also go into the box palette and into the line edit's
 * palette and style sheet. Both current-text signals end in drawTextChange, which restyles the
 * line edit and sets the drawn text and tooltip. An optional image button is placed by
 * resetBtnLocation on show and resize, and it opens the popup when clicked.
 */
#include "widgets/controls/QRNSDComboBox.h"

#include "widgets/controls/QComboBoxItemDelegate.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNComboboxStyle.h"
#include "widgets/controls/QRNShortMargins.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QWheelEvent>

struct QRNSDComboBox::Private
{
    QString styleSheet;
    // A negative left or top means the value is computed from the box and button size on the next
    // placement.
    QRNShortMargins btnMargins{-1, -1, 0, 0};
    QRNBaseButton* button = nullptr;
    // True: the button keeps its image size and is only moved. False: the button is stretched to
    // fill the margins.
    bool keepSize = true;
    QColor textColor = QColor(0, 0, 0);
    QColor disabledTextColor = QColor(0, 0, 0);
    // Once true, the four-colour setTextColor no longer overwrites the row colours. Both the
    // constructor and setItemTextColor set it.
    bool rowTextColorSet = false;
    QColor rowTextColor = QColor(0, 0, 0);
    // Kept so that setItemRadius can give the delegate's rounded info the current area colour,
    // whichever of the two setters runs first.
    QColor areaColor = QColor(0, 0, 0);
    QComboBoxItemDelegate* delegate = nullptr;
    // Owned here. The destructor detaches it from the box and the list before deleting it.
    QRNComboboxStyle* style = nullptr;
};

QRNSDComboBox::QRNSDComboBox(QWidget* parent)
    : QComboBox(parent)
    , QRNBaseRectImageDraw(this)
    , d(new Private)
{
    // Default rows: white background with black text, and the selected row in blue with white
    // text.
    d->delegate = new QComboBoxItemDelegate(this, this);
    d->delegate->setItemBgColor(QColor(255, 255, 255));
    d->delegate->setSelectedBackgroundColor(QColor(0, 125, 215));
    d->rowTextColor = QColor(0, 0, 0);
    d->rowTextColorSet = true;
    d->delegate->setItemTextColor(d->rowTextColor);
    d->delegate->setSelectedTextColor(QColor(255, 255, 255));
    d->delegate->setFont(font());
    setItemDelegate(d->delegate);

    d->style = new QRNComboboxStyle();
    installComboStyle();

    // The list's window is the popup container. It is frameless, shadowless and translucent so
    // that the corners outside a rounded frame show through.
    QWidget* popup = view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);

    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), d->delegate,
            &QComboBoxItemDelegate::changeIndex);
    // The text form of the signal carries the new item's text, or none when the box is emptied.
    connect(this, SIGNAL(currentIndexChanged(QString)), this, SLOT(drawTextChange(QString)));
    // A renamed current item (a change of language) is shown under its new name too.
    connect(this, &QComboBox::currentTextChanged, this, &QRNSDComboBox::drawTextChange);

    InitMacStyle();
}

QRNSDComboBox::~QRNSDComboBox()
{
    delete d->delegate;
    // Both widgets fall back to the application style before the shared style object is deleted,
    // so neither keeps a pointer to a deleted style.
    view()->setStyle(nullptr);
    setStyle(nullptr);
    delete d->style;
    delete d->button;
    delete d;
}

// The box and its popup list both take the style, so that the list's frame and insets follow
// the frame settings.
void QRNSDComboBox::installComboStyle()
{
    setStyle(d->style);
    view()->setStyle(d->style);
}

// Calls QComboBox::setEditable directly and so skips this class's override, which means
// styleLineEdit does not run here.
void QRNSDComboBox::InitMacStyle()
{
    QComboBox::setEditable(true);
    if (lineEdit())
        lineEdit()->hide();
    QComboBox::setEditable(false);
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The tooltip repeats the drawn text, so the full text can still be read on hover.
void QRNSDComboBox::setShowText(const QString& text)
{
    setDrawText(text);
    setToolTip(text);
}

void QRNSDComboBox::setItemBgColor(const QColor& color) { d->delegate->setItemBgColor(color); }
void QRNSDComboBox::setItemSelectedColor(const QColor& color) { d->delegate->setSelectedBackgroundColor(color); }

// Marks the row colours as chosen, so a later setTextColor(normal, hover, pressed, disabled)
// leaves the rows alone.
void QRNSDComboBox::setItemTextColor(const QColor& normal, const QColor& selected)
{
    d->rowTextColor = normal;
    d->rowTextColorSet = true;
    d->delegate->setItemTextColor(normal);
    d->delegate->setSelectedTextColor(selected);
}

void QRNSDComboBox::setItemTextMargins(int left, int top, int right, int bottom)
{
    d->delegate->setDrawTextMargins(left, top, right, bottom);
}

void QRNSDComboBox::setItemHeight(int height) { d->delegate->setItemHeight(height); }

void QRNSDComboBox::setItemFont(const QFont& font)
{
    // The rows are drawn in the list's font.
    d->delegate->setFont(font);
    view()->setFont(font);
}

// Reads the delegate's current rounded info and changes only the radius, the frame flag and the
// colour. The colour comes from the stored area colour, so calling setAreaColor before or after
// this gives the same result.
void QRNSDComboBox::setItemRadius(int radius)
{
    QRNDrawViewRoundedInfo info = d->delegate->getDrawRoundedInfo();
    info.radius = radius;
    info.useFrameImage = true;
    info.color = d->areaColor;
    d->delegate->setDrawRoundedInfo(info);
}

void QRNSDComboBox::setAreaColor(const QColor& color)
{
    d->areaColor = color;
    QRNDrawViewRoundedInfo info = d->delegate->getDrawRoundedInfo();
    info.color = color;
    d->delegate->setDrawRoundedInfo(info);
    // The same colour also goes to the style, which draws the popup frame.
    d->style->setAeraColor(color);
}

QComboBoxItemDelegate* QRNSDComboBox::comboBoxItemDelegate() const { return d->delegate; }

void QRNSDComboBox::setItemBorder(int width, const QColor& color)
{
    // Installs the style again after the change, as setItemFrameRadius does. setSeparatorColor and
    // setItemWidth do not reinstall it.
    d->style->setViewBorder(width, color);
    installComboStyle();
}

void QRNSDComboBox::setItemFrameRadius(int radius)
{
    d->style->setItemFrameRadius(radius);
    installComboStyle();
}

void QRNSDComboBox::setSeparatorColor(const QColor& color) { d->style->setSeparatorColor(color); }
void QRNSDComboBox::setItemWidth(int width) { d->style->setItemWidth(width); }

bool QRNSDComboBox::setBackgroundImage(const QString& path)
{
    // Nothing is changed if the base class refuses the picture. Otherwise the picture paints the
    // box, so the box and its list are made transparent and borderless.
    if (!QRNBaseRectImageDraw::setBackgroundImage(path))
        return false;
    d->styleSheet += QStringLiteral("QComboBox {background-color:transparent;border:none}");
    d->styleSheet += QStringLiteral("QComboBox QAbstractItemView{background-color:transparent;}");
    setStyleSheet(d->styleSheet);
    return true;
}

namespace {

// Alpha is written as an integer from 0 to 255. For example, QColor(0, 125, 215) becomes
// "rgba(0,125,215,255)".
QString sheetColour(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha());
}

} // namespace

void QRNSDComboBox::styleLineEdit()
{
    QLineEdit* edit = lineEdit();
    // A box that is not editable has no line edit, so there is nothing to style.
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::All, QPalette::Text, d->textColor);
    palette.setColor(QPalette::Disabled, QPalette::Text, d->disabledTextColor);
    edit->setPalette(palette);
    // Under a style sheet (the box's background picture sets one) polishing resets the palette to
    // the application's, so the text colours must live in the sheet as well.
    const QString sheet = QStringLiteral("QLineEdit {background-color:transparent;border:none;color:%1}"
                                         "QLineEdit:disabled {color:%2}")
                              .arg(sheetColour(d->textColor), sheetColour(d->disabledTextColor));
    // This runs on every text change. Comparing the sheets first avoids polishing the line edit
    // again when nothing has changed.
    if (edit->styleSheet() != sheet)
        edit->setStyleSheet(sheet);
    edit->setFrame(false);
}

// All four states get one colour. The stored colours reach the line edit only on its next
// styleLineEdit call, which happens on a text change or in setEditable.
void QRNSDComboBox::setTextColor(const QColor& color)
{
    QRNBaseRectImageDraw::setTextColor(color, color, color, color);
    d->textColor = color;
    d->disabledTextColor = color;
}

void QRNSDComboBox::setTextColor(const QColor& normal, const QColor& hover, const QColor& pressed,
                                 const QColor& disabled)
{
    QRNBaseRectImageDraw::setTextColor(normal, hover, pressed, disabled);
    // Until the row colours have been chosen, the rows follow the box: the normal colour for plain
    // rows and the pressed colour for the selected row.
    if (!d->rowTextColorSet) {
        d->rowTextColor = normal;
        d->delegate->setItemTextColor(normal);
        d->delegate->setSelectedTextColor(pressed);
    }
    d->textColor = normal;
    d->disabledTextColor = disabled;
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Text, normal);
    pal.setColor(QPalette::Disabled, QPalette::Text, disabled);
    setPalette(pal);
    styleLineEdit();
}

void QRNSDComboBox::setBtnMode(bool on) { QRNBaseRectImageDraw::setBtnMode(on); }
bool QRNSDComboBox::isBtnMode() const { return QRNBaseRectImageDraw::isBtnMode(); }
void QRNSDComboBox::setIconBtnMode(bool on) { QRNBaseRectImageDraw::setIconBtnMode(on); }
bool QRNSDComboBox::IsIconBtnMode() const { return QRNBaseRectImageDraw::IsIconBtnMode(); }

void QRNSDComboBox::setEditable(bool editable)
{
    // QComboBox creates the line edit when the box becomes editable, so it is styled right away.
    QComboBox::setEditable(editable);
    styleLineEdit();
}

// Connected to both currentIndexChanged(QString) and currentTextChanged, so it may run twice for
// one change. Both calls give the same result.
void QRNSDComboBox::drawTextChange(const QString& text)
{
    styleLineEdit();
    setShowText(text);
}

void QRNSDComboBox::setButtonImage(const QString& path, bool keepSize)
{
    // Any earlier button is deleted first. A path that does not exist leaves the box with no
    // button.
    delete d->button;
    d->button = nullptr;
    if (!QFile::exists(path))
        return;
    d->button = new QRNBaseButton(this);
    d->button->setButtonImage(path, true);
    d->button->show();
    // The button takes no focus, so clicking it leaves keyboard focus on the box.
    d->button->setFocusPolicy(Qt::NoFocus);
    connect(d->button, &QAbstractButton::clicked, this, &QRNSDComboBox::showPopup);
    // The button is not positioned here. That happens on the next show, resize, or margin or
    // keep-size change.
    d->keepSize = keepSize;
}

void QRNSDComboBox::setButtonKeepSize(bool keepSize)
{
    d->keepSize = keepSize;
    resetBtnLocation();
}

bool QRNSDComboBox::buttonKeepSize() const { return d->keepSize; }

void QRNSDComboBox::setBtnMargins(int left, int top, int right, int bottom)
{
    // Passing -1 again for left or top brings back automatic placement, which resetBtnLocation
    // then fixes to a value.
    d->btnMargins.set(left, top, right, bottom);
    update();
    resetBtnLocation();
}

void QRNSDComboBox::setBtnMargins(const QMargins& margins)
{
    setBtnMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

QMargins QRNSDComboBox::btnMargins() const
{
    const QRNShortMargins& m = d->btnMargins;
    return QMargins(m.left, m.top, m.right, m.bottom);
}

QRNBaseButton* QRNSDComboBox::dropDownButton() const { return d->button; }

void QRNSDComboBox::resetBtnLocation()
{
    if (!d->button)
        return;
    QRNShortMargins& m = d->btnMargins;
    // Computed values are written back into the margins and kept. For example, a box 200 wide with
    // a button 20 wide and a right margin of 0 gets left = 180.
    if (m.left < 0)
        m.left = qint16(width() - d->button->width() - m.right);
    if (m.top < 0)
        m.top = qint16((height() - d->button->height() - m.bottom) / 2);
    if (d->keepSize)
        d->button->move(m.left, m.top);
    else
        d->button->setGeometry(QRect(QPoint(m.left, m.top), QPoint(width() - 1 - m.right, height() - 1 - m.bottom)));
}

void QRNSDComboBox::showPopup()
{
    QComboBox::showPopup();
}

void QRNSDComboBox::paintEvent(QPaintEvent* event)
{
    // Without custom drawing the box paints as a plain QComboBox.
    if (!isCustomDraw()) {
        QComboBox::paintEvent(event);
        return;
    }
    QLineEdit* edit = lineEdit();
    // The drawn text is shown when the box is not editable, or when its line edit exists but is
    // hidden.
    setTextDrawable(edit && edit->isHidden() ? true : !isEditable());

    // A button in the right half widens the text's right margin so the text stops at the button.
    // For example, a width of 200 and a button at x 180 give a right margin of at least 20.
    if (d->button && d->button->x() > width() / 2) {
        QMargins margins = drawTextMargins();
        if (margins.right() < width() - d->button->x()) {
            margins.setRight(width() - d->button->x());
            setDrawTextMargins(margins);
        }
    }
    if (isEditable() && edit) {
        const QMargins m = drawTextMargins();
        // The line edit is fitted into the text margins only when its x differs from the left
        // margin, so the geometry is not set again on every paint.
        if (edit->x() != m.left())
            edit->setGeometry(QRect(QPoint(m.left(), m.top()), QPoint(width() - 1 - m.right(), height() - 1 - m.bottom())));
    }
    QRNBaseRectImageDraw::paintEvent(event);
}

void QRNSDComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    resetBtnLocation();
}

void QRNSDComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    resetBtnLocation();
}

void QRNSDComboBox::mousePressEvent(QMouseEvent* event)
{
    // With its own button an editable box opens only from that button.
    if (!(d->button && isEditable())) {
        mousePressEventDraw(event);
        QComboBox::mousePressEvent(event);
    }
    emit emitClicked();
}

void QRNSDComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    mouseReleaseEventDraw(event);
    QComboBox::mouseReleaseEvent(event);
    QLineEdit* edit = lineEdit();
    // Fires only when a line edit exists but is hidden.
    if (edit && edit->isHidden())
        emit emitShowPopup();
}

void QRNSDComboBox::enterEvent(QEvent* event)
{
    enterEventDraw(event);
    QComboBox::enterEvent(event);
}

void QRNSDComboBox::leaveEvent(QEvent* event)
{
    leaveEventDraw(event);
    QComboBox::leaveEvent(event);
}

void QRNSDComboBox::changeEvent(QEvent* event)
{
    changeEventDraw(event);
    QComboBox::changeEvent(event);
}

void QRNSDComboBox::wheelEvent(QWheelEvent* event)
{
    // A refused wheel event is accepted. It then neither changes the current item nor passes on to
    // the parent.
    if (wheelRefused()) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}
