#include "widgets/controls/QRNDateTimeEdit.h"

#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNShortMargins.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {
// Ticks of the press-and-hold timer that only count before stepping starts.
constexpr int kRepeatDelayTicks = 5;
constexpr int kRepeatIntervalMs = 100;

// A typed length of time ("s", "m:s", "h:m:s" or "h:m:s:zzz"; an empty part is 0) in
// milliseconds, or -1 while the text cannot become one. The leading part may run past its unit
// ("90" is 1 min 30 s); the parts after it keep to theirs.
qint64 typedDurationMs(const QString& typed)
{
    const QStringList parts = typed.split(QLatin1Char(':'));
    if (parts.size() > 4)
        return -1;
    static const qint64 units[] = {3600000, 60000, 1000, 1};
    const int first = parts.size() == 4 ? 0 : 3 - parts.size();
    qint64 total = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const int unit = first + i;
        const QString& part = parts.at(i);
        const int maxDigits = i == 0 ? 4 : (unit == 3 ? 3 : 2);
        if (part.size() > maxDigits)
            return -1;
        const qint64 value = part.isEmpty() ? 0 : part.toLongLong();
        if (i > 0 && (unit == 1 || unit == 2) && value > 59)
            return -1;
        total += value * units[unit];
    }
    return total;
}
} // namespace

struct QRNDateTimeEdit::Private
{
    QRNBaseButton* upButton = nullptr;
    QRNBaseButton* downButton = nullptr;
    // A negative left margin puts the buttons against the right margin.
    QRNShortMargins margins{-1, 0, 0, 0};
    // The text margins as set; the right one grows where the buttons would cover the text.
    QMargins textMargins;
    bool btnNaturalSize = true;
    int repeatTimerId = 0;
    bool repeatUp = true;
    int repeatCount = 0;
    bool durationTyping = false;
    // What was typed since the field took the focus or a key moved between sections.
    QString typed;
};

QRNDateTimeEdit::QRNDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent)
    , QRNBaseRectImageDraw(this)
    , d(new Private)
{
    init();
}

QRNDateTimeEdit::QRNDateTimeEdit(const QVariant& value, QVariant::Type parserType, QWidget* parent)
    : QDateTimeEdit(value, parserType, parent)
    , QRNBaseRectImageDraw(this)
    , d(new Private)
{
    init();
}

QRNDateTimeEdit::~QRNDateTimeEdit()
{
    delete d;
}

void QRNDateTimeEdit::init()
{
    setAcceptDrops(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(lineEdit(), &QLineEdit::textEdited, this, &QRNDateTimeEdit::emitTimeEdited);
}

bool QRNDateTimeEdit::setBackgroundImage(const QString& path)
{
    if (!QRNBaseRectImageDraw::setBackgroundImage(path))
        return false;
    setStyleSheet(QStringLiteral("QDateTimeEdit {background-color:transparent;border:none}"));
    return true;
}

void QRNDateTimeEdit::setUpAndDownBtnImage(const QString& upPath, const QString& downPath, bool naturalSize)
{
    delete d->upButton;
    delete d->downButton;
    d->upButton = d->downButton = nullptr;
    if (upPath.isEmpty() || !QFileInfo::exists(upPath))
        return;

    d->upButton = new QRNBaseButton(this);
    d->downButton = new QRNBaseButton(this);
    d->upButton->setButtonImage(upPath, true);
    d->downButton->setButtonImage(downPath, true);
    for (QRNBaseButton* button : {d->upButton, d->downButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->show();
        connect(button, &QAbstractButton::pressed, this, &QRNDateTimeEdit::pressBtn);
        connect(button, &QAbstractButton::released, this, &QRNDateTimeEdit::releseBtn);
    }
    d->btnNaturalSize = naturalSize;
    connect(d->upButton, &QAbstractButton::clicked, this, &QRNDateTimeEdit::stepUp);
    connect(d->downButton, &QAbstractButton::clicked, this, &QRNDateTimeEdit::stepDown);
}

void QRNDateTimeEdit::setBtnMargins(int left, int top, int right, int bottom)
{
    d->margins.set(left, top, right, bottom);
    keepTextOffButtons();
    update();
    updateGeometry();
}

void QRNDateTimeEdit::setBtnMargins(const QMargins& margins)
{
    setBtnMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

void QRNDateTimeEdit::setTextMargins(int left, int top, int right, int bottom)
{
    d->textMargins = QMargins(left, top, right, bottom);
    keepTextOffButtons();
}

int QRNDateTimeEdit::buttonsLeft() const
{
    if (!d->upButton && !d->downButton)
        return width();
    const int upWidth = d->upButton ? d->upButton->width() : 0;
    return d->margins.left >= 0 ? d->margins.left : width() - upWidth - d->margins.right;
}

QRect QRNDateTimeEdit::editField() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
}

QRect QRNDateTimeEdit::textArea() const
{
    const QRect field = editField();
    // The line lays its text out 2 pixels inside its margins; a pixel apart from the buttons.
    QRect area = field.marginsRemoved(QMargins(d->textMargins.left(), 0, d->textMargins.right(), 0)).adjusted(2, 0, -2, 0);
    area.setRight(qMin(area.right(), buttonsLeft() - 2));
    return area;
}

void QRNDateTimeEdit::keepTextOffButtons()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    QMargins margins = d->textMargins;
    margins.setRight(editField().right() - textArea().right() - 2);
    edit->setTextMargins(margins);
}

void QRNDateTimeEdit::setTextMargins(const QMargins& margins)
{
    setTextMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
}

void QRNDateTimeEdit::setBtnMode(bool on)
{
    QRNBaseRectImageDraw::setBtnMode(on);
    setFocusDraw(on);
}

void QRNDateTimeEdit::resetBtnLocation()
{
    if (!d->upButton && !d->downButton)
        return;
    const int W = width();
    const int H = height();
    const int upWidth = d->upButton ? d->upButton->width() : 0;
    // The computed left margin is kept, so later resizes leave the buttons where they are.
    QRNShortMargins& m = d->margins;
    if (m.left < 0)
        m.left = qint16(W - upWidth - m.right);
    const int l = m.left, t = m.top, r = m.right, b = m.bottom;
    keepTextOffButtons();

    if (d->btnNaturalSize) {
        if (d->upButton)
            d->upButton->move(l, t);
        if (d->downButton)
            d->downButton->move(l, H - d->downButton->height() - b);
        return;
    }
    if (d->upButton)
        d->upButton->setGeometry(QRect(QPoint(l, t), QPoint(W - 1 - r, t + (H - t - b) / 2 - 1)));
    if (d->downButton) {
        const int upHeight = d->upButton ? d->upButton->height() : 0;
        const int top = H - b - upHeight;
        d->downButton->setGeometry(QRect(l, top, W - r - l, top - t));
    }
}

void QRNDateTimeEdit::setDurationTyping(bool on)
{
    d->durationTyping = on;
    d->typed.clear();
}

bool QRNDateTimeEdit::applyTyped(const QString& typed)
{
    const qint64 ms = typedDurationMs(typed);
    if (ms < 0 || ms >= 24 * qint64(3600000))
        return false;
    d->typed = typed;
    // The field holds the time to its range itself.
    setTime(QTime::fromMSecsSinceStartOfDay(int(ms)));
    emit emitTimeEdited(text());
    return true;
}

void QRNDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (!d->durationTyping) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char(':'))) {
        applyTyped(d->typed + text); // a keystroke that makes no time is dropped
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Backspace && !d->typed.isEmpty()) {
        applyTyped(d->typed.left(d->typed.size() - 1));
        event->accept();
        return;
    }
    d->typed.clear();
    QDateTimeEdit::keyPressEvent(event);
}

void QRNDateTimeEdit::stepBy(int steps)
{
    QDateTimeEdit::stepBy(steps);
    emit emitTimeEdited(text());
}

void QRNDateTimeEdit::stepUp()
{
    QAbstractSpinBox::stepUp();
}

void QRNDateTimeEdit::stepDown()
{
    QAbstractSpinBox::stepDown();
}

void QRNDateTimeEdit::pressBtn()
{
    if (!d->upButton)
        return;
    d->repeatUp = sender() == d->upButton;
    d->repeatCount = 0;
    if (d->repeatTimerId)
        killTimer(d->repeatTimerId);
    d->repeatTimerId = startTimer(kRepeatIntervalMs, Qt::CoarseTimer);
}

void QRNDateTimeEdit::releseBtn()
{
    if (d->repeatTimerId)
        killTimer(d->repeatTimerId);
    d->repeatTimerId = 0;
}

void QRNDateTimeEdit::timerEvent(QTimerEvent* event)
{
    QDateTimeEdit::timerEvent(event);
    if (!d->repeatTimerId || event->timerId() != d->repeatTimerId)
        return;
    if (d->repeatCount > kRepeatDelayTicks) {
        if (d->repeatUp)
            stepUp();
        else
            stepDown();
    }
    ++d->repeatCount;
}

void QRNDateTimeEdit::wheelEvent(QWheelEvent* event)
{
    // Consumed, so that the view around the edit does not scroll either.
    if (wheelRefused()) {
        event->accept();
        return;
    }
    QDateTimeEdit::wheelEvent(event);
}

void QRNDateTimeEdit::focusInEvent(QFocusEvent* event)
{
    d->typed.clear();
    QDateTimeEdit::focusInEvent(event);
    emit emitStartEditing();
}

void QRNDateTimeEdit::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
}

void QRNDateTimeEdit::paintEvent(QPaintEvent* event)
{
    QRNBaseRectImageDraw::paintEvent(event);
    if (!d->upButton && !d->downButton)
        QDateTimeEdit::paintEvent(event);
}

void QRNDateTimeEdit::resizeEvent(QResizeEvent* event)
{
    QDateTimeEdit::resizeEvent(event);
    resetBtnLocation();
}

void QRNDateTimeEdit::showEvent(QShowEvent* event)
{
    QDateTimeEdit::showEvent(event);
    resetBtnLocation();
}

void QRNDateTimeEdit::changeEvent(QEvent* event)
{
    changeEventDraw(event);
    QDateTimeEdit::changeEvent(event);
}
