/*
 * Line edit drawn over the background of its image-draw base, with two separate placeholder
 * schemes. The coloured one swaps the toolkit's placeholder text and the palette's text roles as
 * focus comes and goes: setPlaceholderTextColor turns it on, focus-in clears the placeholder and
 * restores the recorded text colour, and focus-out with empty text puts both back. The custom one
 * is painted by paintEvent itself, over the base painting, whenever the edit is unfocused and
 * empty. The recorded text colour comes from the palette at construction and from each later call
 * to setPalette.
 */
#include "widgets/controls/QRNLineEdit.h"

#include <QPainter>
#include <QRegExpValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>

struct QRNLineEdit::Private
{
    QColor placeholderColor;
    // The colour typed text returns to on focus-in; the placeholder scheme overwrites the
    // palette's Text role, so it is kept here rather than read back.
    QColor textColor;
    bool usePlaceholderColor = false;
    QString placeholderText;
    // Drawn by paintEvent; left empty, that drawing is off.
    QString customPlaceholderText;
    QColor customPlaceholderColor = QColor(0, 0, 0);
};

QRNLineEdit::QRNLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , QRNBaseRectImageDraw(this)
    , d(new Private)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAcceptDrops(false);
    // The text colour focus-in restores until setPalette records another.
    d->textColor = palette().color(QPalette::Text);
}

QRNLineEdit::~QRNLineEdit() = default;

bool QRNLineEdit::setBackgroundImage(const QString& path)
{
    if (!QRNBaseRectImageDraw::setBackgroundImage(path))
        return false;
    // Transparent and borderless so the painted image shows behind the text; the text margins set
    // next replace any set before.
    setStyleSheet(QStringLiteral("QLineEdit {background-color:transparent;border:none; padding: 0px 0px 1px -2px}"));
    setTextMargins(3, 0, 2, 0);
    return true;
}

void QRNLineEdit::onlyInputNumber()
{
    // Accepts only runs of digits with at least one non-zero digit: "120" and "007" match in full,
    // "0" and "000" do not.
    setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]*[1-9][0-9]*$"), Qt::CaseSensitive), this));
}

void QRNLineEdit::setBtnMode(bool on)
{
    QRNBaseRectImageDraw::setBtnMode(on);
    setFocusDraw(on);
}

void QRNLineEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment(alignment);
}

void QRNLineEdit::setPalette(const QPalette& palette)
{
    QWidget::setPalette(palette);
    // Recorded so focus-in restores this colour after the placeholder scheme has changed the Text
    // role.
    d->textColor = palette.color(QPalette::Text);
}

void QRNLineEdit::setPlaceholderText(const QString& text)
{
    QLineEdit::setPlaceholderText(text);
    // Kept so focus-out can restore it after focus-in has cleared it.
    d->placeholderText = text;
}

void QRNLineEdit::setTextRole(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    // Goes through QWidget::setPalette, not this class's setPalette, so the recorded text colour
    // is left as it is.
    QWidget::setPalette(p);
}

// The toolkit draws its placeholder in its own palette role, so both roles take the colour.
void QRNLineEdit::setPlaceholderRoles(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::PlaceholderText, color);
    QWidget::setPalette(p);
}

void QRNLineEdit::setPlaceholderTextColor(const QColor& color, bool use)
{
    d->placeholderColor = color;
    d->usePlaceholderColor = use;
    // Applied at once only while the edit is empty; otherwise the next focus-out with empty text
    // applies it.
    if (use && text().isEmpty()) {
        QLineEdit::setPlaceholderText(d->placeholderText);
        setPlaceholderRoles(color);
    }
}

void QRNLineEdit::setCustomPlaceholderText(const QString& text) { d->customPlaceholderText = text; }
QString QRNLineEdit::customPlaceholderText() const { return d->customPlaceholderText; }
void QRNLineEdit::setCustomPlaceholderColor(const QColor& color) { d->customPlaceholderColor = color; }
QColor QRNLineEdit::customPlaceholderColor() const { return d->customPlaceholderColor; }

void QRNLineEdit::mousePressEvent(QMouseEvent* event)
{
    mousePressEventDraw(event);
    QLineEdit::mousePressEvent(event);
}

void QRNLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    mouseReleaseEventDraw(event);
    QLineEdit::mouseReleaseEvent(event);
}

void QRNLineEdit::wheelEvent(QWheelEvent* event)
{
    // A refused wheel is accepted so nothing above scrolls; otherwise QWidget's handler leaves it
    // ignored and it goes on to the parent.
    if (wheelRefused()) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void QRNLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (d->usePlaceholderColor) {
        QLineEdit::setPlaceholderText(QString());
        setTextRole(d->textColor);
    }
}

void QRNLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (d->usePlaceholderColor && text().isEmpty()) {
        QLineEdit::setPlaceholderText(d->placeholderText);
        setPlaceholderRoles(d->placeholderColor);
    }
}

void QRNLineEdit::enterEvent(QEvent* event)
{
    enterEventDraw(event);
    QWidget::enterEvent(event);
}

void QRNLineEdit::leaveEvent(QEvent* event)
{
    leaveEventDraw(event);
    QWidget::leaveEvent(event);
}

QRect QRNLineEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // As the line edit lays out its line: its contents less the text margins and 2 pixels a side.
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

void QRNLineEdit::paintEvent(QPaintEvent* event)
{
    QRNBaseRectImageDraw::paintEvent(event);
    QLineEdit::paintEvent(event);
    // The custom placeholder shows only when unfocused, empty and set.
    if (hasFocus() || !text().isEmpty() || d->customPlaceholderText.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font());
    painter.setPen(d->customPlaceholderColor);
    const QMargins m = textMargins();
    // Spans the whole widget less the text margins, not textArea, so the text starts right at the
    // left margin.
    const QRect rect(QPoint(m.left(), m.top()), QPoint(width() - 1 - m.right(), height() - 1 - m.bottom()));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, d->customPlaceholderText);
}

void QRNLineEdit::changeEvent(QEvent* event)
{
    changeEventDraw(event);
    QLineEdit::changeEvent(event);
}
