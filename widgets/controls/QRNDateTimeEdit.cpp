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
// ("90" is 1 min 30 s); the parts after it keep to theirs. Milliseconds are the digits after the
// seconds, as the field shows them: "2:5" of them is 2.5 s.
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
        const qint64 value = unit == 3 ? part.leftJustified(3, QLatin1Char('0')).toLongLong() : part.toLongLong();
        if (i > 0 && (unit == 1 || unit == 2) && value > 59)
            return -1;
        total += value * units[unit];
    }
    return total;
}

// Shift and the other modifiers arrive as presses of their own: typing ":" is two keys.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// Where the field's sections (its runs of digits) lie in its text: start and length.
QVector<QPair<int, int>> sectionSpans(const QString& text)
{
    QVector<QPair<int, int>> spans;
    for (int i = 0; i < text.size(); ++i) {
        if (!text.at(i).isDigit())
            continue;
        int end = i;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        spans.append({i, end - i});
        i = end;
    }
    return spans;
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
    // What is being typed: a whole time, or the digits of the one section that was selected when
    // typing began. Taking the focus or a key other than a digit, ":" or Backspace ends it.
    enum Typing { NotTyping, TypingTime, TypingSection } typing = NotTyping;
    int typedSection = 0;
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
    endTyping();
}

void QRNDateTimeEdit::endTyping()
{
    d->typing = Private::NotTyping;
    d->typed.clear();
}

int QRNDateTimeEdit::selectedSectionIndex() const
{
    const QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText() || edit->selectedText() == edit->text())
        return -1;
    const QVector<QPair<int, int>> spans = sectionSpans(edit->text());
    if (spans.size() != sectionCount())
        return -1;
    const int start = edit->selectionStart();
    const int end = start + edit->selectedText().size();
    for (int i = 0; i < spans.size(); ++i)
        if (start >= spans.at(i).first && end <= spans.at(i).first + spans.at(i).second)
            return i;
    return -1;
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

bool QRNDateTimeEdit::applyTypedSection(const QString& digits)
{
    const QTime now = time();
    int hour = now.hour(), minute = now.minute(), second = now.second(), msec = now.msec();
    const int value = digits.toInt();
    const Section section = sectionAt(d->typedSection);
    switch (section) {
    case HourSection:
        hour = value;
        break;
    case MinuteSection:
        minute = value;
        break;
    case SecondSection:
        second = value;
        break;
    case MSecSection:
        // The digits after the seconds: "5" is half a second, as the field reads it.
        msec = digits.leftJustified(3, QLatin1Char('0')).toInt();
        break;
    default:
        return false;
    }
    if (!QTime::isValid(hour, minute, second, msec))
        return false;
    d->typed = digits;
    setTime(QTime(hour, minute, second, msec));
    // Still shown as the section the digits go to.
    setSelectedSection(section);
    emit emitTimeEdited(text());
    return true;
}

void QRNDateTimeEdit::typeIntoSection(QChar c)
{
    if (c == QLatin1Char(':')) {
        // The separator moves on to the next section, which the next digits type over.
        if (d->typedSection + 1 >= sectionCount())
            return;
        ++d->typedSection;
        d->typed.clear();
        setSelectedSection(sectionAt(d->typedSection));
        return;
    }
    const QVector<QPair<int, int>> spans = sectionSpans(lineEdit()->text());
    const int width = d->typedSection < spans.size() ? spans.at(d->typedSection).second : 2;
    // A section typed full is typed over again.
    const QString digits = d->typed.size() < width ? d->typed + c : QString(c);
    applyTypedSection(digits); // a digit that makes no time is dropped
}

void QRNDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (!d->durationTyping) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    // Shift pressed to type ":" changes nothing, nor does any other modifier on its own.
    if (isModifierKey(event->key())) {
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char(':'))) {
        if (d->typing == Private::NotTyping) {
            // A selected section is typed over; otherwise what is typed is a whole time.
            d->typedSection = selectedSectionIndex();
            d->typing = d->typedSection < 0 ? Private::TypingTime : Private::TypingSection;
        }
        if (d->typing == Private::TypingSection)
            typeIntoSection(text.at(0));
        else
            applyTyped(d->typed + text); // a keystroke that makes no time is dropped
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Backspace && !d->typed.isEmpty()) {
        const QString shorter = d->typed.left(d->typed.size() - 1);
        if (d->typing == Private::TypingSection)
            applyTypedSection(shorter);
        else
            applyTyped(shorter);
        event->accept();
        return;
    }
    endTyping();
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
    endTyping();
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
