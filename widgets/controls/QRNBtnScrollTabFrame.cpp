/*
 * Builds tabs as checkable buttons stacked in a scroll area, where a button's position in the area
 * is its tab index. addItem sizes and wires each button; clicks run OnClickBtn and calls run
 * setCurrentIndex, and both first uncheck every button through resetCurrentState before checking
 * one. The checked button is the current tab, which getCurrentIndex finds by scanning. clearAll
 * takes the buttons out of the area's layout and schedules their deletion.
 */
#include "widgets/controls/QRNBtnScrollTabFrame.h"

#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNScrollAreaWgt.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

struct QRNBtnScrollTabFrame::Private
{
    QRNScrollAreaWgt* buttonArea = nullptr;
    QRNBtnScrollTabFrame::Direction direction = QRNBtnScrollTabFrame::DirectionVertical;
    // Optional hook run on each button made by the text-and-icon addItem before it is added.
    void (*initItemWgtFun)(QWidget*) = nullptr;
    QRNBtnScrollTabFrame* owner = nullptr;
};

QRNBtnScrollTabFrame::QRNBtnScrollTabFrame(Direction direction, QWidget* parent)
    : QRNBaseScrollTabFrame(parent)
    , d(new Private)
{
    d->owner = this;
    d->direction = direction;
    d->buttonArea = new QRNScrollAreaWgt(
        direction == DirectionHorizontal ? QRNScrollAreaWgt::HorizontalStart : QRNScrollAreaWgt::VerticalStart, this);
    // The area starts red until setAreaBgColor is called.
    d->buttonArea->setScrollAreaColor(QColor(255, 0, 0));
    d->buttonArea->show();
}

QRNBtnScrollTabFrame::~QRNBtnScrollTabFrame()
{
    // Buttons are detached and scheduled for deletion before the private block goes.
    clearAll();
    delete d;
}

QRNBaseButton* QRNBtnScrollTabFrame::button(int index) const
{
    return qobject_cast<QRNBaseButton*>(d->buttonArea->getItmeWgt(index));
}

bool QRNBtnScrollTabFrame::addItem(const QString& text, const QString& iconPath)
{
    auto* button = new QRNBaseButton();
    // Default size; the hook below may change it before the stacking size is fixed.
    button->resize(80, 25);
    button->setText(text);
    if (!iconPath.isEmpty())
        button->setBtnIcon(iconPath);
    if (d->initItemWgtFun)
        d->initItemWgtFun(button);
    // A rejected button is deleted here, since nothing else owns it.
    if (!addItem(button)) {
        delete button;
        return false;
    }
    return true;
}

bool QRNBtnScrollTabFrame::addItem(QRNBaseButton* button)
{
    // Null and already-added buttons are rejected, so a button never appears twice.
    if (!button || d->buttonArea->getItemWgtIndex(button) >= 0)
        return false;
    // Fixes the size along the stacking axis so the layout cannot stretch tabs in that direction.
    if (d->direction == DirectionVertical)
        button->setFixedHeight(button->height());
    else
        button->setFixedWidth(button->width());
    d->buttonArea->addItemWgt(button);
    button->setCheckable(true);
    button->show();
    connect(button, &QAbstractButton::clicked, this, &QRNBtnScrollTabFrame::OnClickBtn);
    return true;
}

void QRNBtnScrollTabFrame::setItemText(int index, const QString& text)
{
    if (QRNBaseButton* b = button(index))
        b->setText(text);
}

int QRNBtnScrollTabFrame::getCurrentIndex() const
{
    // The first checked button wins; -1 when none is checked, as after resetCurrentState.
    for (int i = 0; i < d->buttonArea->count(); ++i) {
        QRNBaseButton* b = button(i);
        if (b && b->isChecked())
            return i;
    }
    return -1;
}

void QRNBtnScrollTabFrame::setAreaBgColor(const QColor& color)
{
    d->buttonArea->setScrollAreaColor(color);
}

void QRNBtnScrollTabFrame::setScrollBar(QScrollBar* bar, bool vertical)
{
    if (vertical)
        d->buttonArea->scrollArea()->setVerticalScrollBar(bar);
    else
        d->buttonArea->scrollArea()->setHorizontalScrollBar(bar);
}

void QRNBtnScrollTabFrame::setInitItemWgtFun(void (*fun)(QWidget*))
{
    d->initItemWgtFun = fun;
}

QWidget* QRNBtnScrollTabFrame::getItemWgt(int index) const
{
    return button(index);
}

QRNScrollAreaWgt* QRNBtnScrollTabFrame::scrollAreaWgt() const { return d->buttonArea; }

void QRNBtnScrollTabFrame::clearAll()
{
    QBoxLayout* list = d->buttonArea->wgtMainLayout();
    // takeAt(0) until the layout is empty; the widgets are deleted later by the event loop, the
    // layout items at once.
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void QRNBtnScrollTabFrame::resetControlLocation()
{
    // Fills the frame: corners (0,0) and (w-1,h-1) give a w by h rectangle.
    d->buttonArea->setGeometry(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}

void QRNBtnScrollTabFrame::setCurrentIndex(int index)
{
    QRNBaseButton* b = button(index);
    // Unknown index or already current: no change and no signal.
    if (!b || b->isChecked())
        return;
    resetCurrentState();
    b->setChecked(true);
    // Disabled so a click cannot re-select it; a call emits no activated.
    b->setEnabled(false);
    emit currentIndexChanged(index);
}

void QRNBtnScrollTabFrame::resetCurrentState()
{
    for (int i = 0; i < d->buttonArea->count(); ++i) {
        if (QRNBaseButton* b = button(i)) {
            b->setChecked(false);
            b->setEnabled(true);
        }
    }
}

void QRNBtnScrollTabFrame::OnClickBtn()
{
    auto* clicked = qobject_cast<QRNBaseButton*>(sender());
    const int index = d->buttonArea->getItemWgtIndex(clicked);
    // Ignores senders that are not buttons of this area.
    if (!clicked || index < 0)
        return;
    // The click has already toggled the button, so the reset unchecks it too and it is checked
    // again below; unlike setCurrentIndex, it stays enabled, so clicking it again emits both
    // signals again.
    resetCurrentState();
    clicked->setChecked(true);
    emit currentIndexChanged(index);
    emit activated(index);
}
