/*
 * Wraps an inner text edit in a widget that paints its own background, and places the edit inset
 * by stored margins whenever the outer widget is resized or shown. The inner edit's signals are
 * forwarded: text changes as textChanged, and the start and end of editing as repaints, so the
 * focus drawing follows the inner edit.
 */
#include "widgets/controls/QRNTextEdit.h"

#include "widgets/controls/QRNBaseTextEdit.h"
#include "widgets/controls/QRNShortMargins.h"

namespace {
// Applied once a background image is accepted, so the image shows through the inner edit.
const char* const kTransparentEdit = "QTextEdit {background-color:transparent;border:none}";
}

struct QRNTextEdit::Private
{
    QRNShortMargins margins;
    QRNBaseTextEdit* textEdit = nullptr;
};

QRNTextEdit::QRNTextEdit(QWidget* parent)
    : QWidget(parent)
    , QRNBaseRectImageDraw(this)
    , d(new Private)
{
    setAcceptDrops(false);
    adoptEdit(new QRNBaseTextEdit(this));
}

// The inner edit is deleted before the private record that holds the pointer.
QRNTextEdit::~QRNTextEdit()
{
    delete d->textEdit;
    delete d;
}

// Accepts null and leaves no inner edit; every other method checks for that.
void QRNTextEdit::adoptEdit(QRNBaseTextEdit* edit)
{
    d->textEdit = edit;
    if (!edit)
        return;
    if (edit->parentWidget() != this)
        edit->setParent(this);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setAcceptDrops(false);
    connect(edit, &QTextEdit::textChanged, this, &QRNTextEdit::textEditChange);
    connect(edit, &QRNBaseTextEdit::emitStartEditing, this, &QRNTextEdit::editInfocus);
    connect(edit, &QRNBaseTextEdit::editingFinished, this, &QRNTextEdit::editOutfocus);
    edit->show();
}

bool QRNTextEdit::setBackgroundImage(const QString& path)
{
    if (!QRNBaseRectImageDraw::setBackgroundImage(path))
        return false;
    if (d->textEdit)
        d->textEdit->setStyleSheet(QString::fromLatin1(kTransparentEdit));
    return true;
}

// The inner edit moves only at the next resetEditRect, which resize and show call.
void QRNTextEdit::setEditMargins(int left, int top, int right, int bottom)
{
    d->margins.set(left, top, right, bottom);
    update();
    updateGeometry();
}

void QRNTextEdit::setEditMargins(const QMargins& margins)
{
    setEditMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

// Button mode and focus drawing are switched on and off together.
void QRNTextEdit::setBtnMode(bool on)
{
    QRNBaseRectImageDraw::setBtnMode(on);
    setFocusDraw(on);
}

QRNBaseTextEdit* QRNTextEdit::textEdit() const
{
    return d->textEdit;
}

QRNBaseTextEdit* QRNTextEdit::baseTextEdit() const
{
    return d->textEdit;
}

// The old edit is deleted before the new one is adopted.
void QRNTextEdit::setBaseTextEdit(QRNBaseTextEdit* edit)
{
    if (edit == d->textEdit)
        return;
    delete d->textEdit;
    adoptEdit(edit);
}

// Corners are inclusive: a 200 by 40 widget with margins of 5 gives the edit x 5 to 194 and y 5 to
// 34.
void QRNTextEdit::resetEditRect()
{
    if (!d->textEdit)
        return;
    const QRNShortMargins& m = d->margins;
    d->textEdit->setGeometry(QRect(QPoint(m.left, m.top), QPoint(width() - 1 - m.right, height() - 1 - m.bottom)));
}

// The focus look shows while either the outer widget or the inner edit has focus.
bool QRNTextEdit::drawHaveFocus()
{
    return hasFocus() || (d->textEdit && d->textEdit->hasFocus());
}

// Sends the whole plain text on every change.
void QRNTextEdit::textEditChange()
{
    if (d->textEdit)
        emit textChanged(d->textEdit->toPlainText());
}

void QRNTextEdit::editInfocus()
{
    update();
}

void QRNTextEdit::editOutfocus()
{
    update();
}

void QRNTextEdit::paintEvent(QPaintEvent* event)
{
    QRNBaseRectImageDraw::paintEvent(event);
}

void QRNTextEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resetEditRect();
}

void QRNTextEdit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resetEditRect();
}
