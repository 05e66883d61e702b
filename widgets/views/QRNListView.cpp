/*
 * Icon-mode list view that hands mouse movement, leaving, drags and timer ticks to a hover
 * tracker. The tracker keeps the hover row of the models and delegate current and decides when a
 * tool tip is due. It then calls showToolTip, which gets the text from the overridable
 * showToolTipText, mapped through the sort model when one is set.
 */
#include "widgets/views/QRNListView.h"

#include "widgets/views/QBaseIconListDelegate.h"
#include <QAbstractProxyModel>
#include "widgets/views/QViewHoverTracker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

struct QRNListView::Private
{
    QViewHoverTracker* hover = nullptr;
    QBaseIconListDelegate* styleDelegate = nullptr;
};

QRNListView::QRNListView(QWidget* parent)
    : QListView(parent)
    , d(new Private)
{
    setAcceptDrops(true);
    // Needed so mouseMoveEvent arrives without a button held, which the hover tracking relies on.
    setMouseTracking(true);
    setViewMode(QListView::IconMode);
    setFrameStyle(0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Parented to the view, so it is deleted with it; toolTipDue is its request to show a tip.
    d->hover = new QViewHoverTracker(this);
    connect(d->hover, &QViewHoverTracker::toolTipDue, this, &QRNListView::showToolTip);
}

QRNListView::~QRNListView()
{
    delete d;
}

void QRNListView::SetToolTip(bool on)
{
    d->hover->setToolTipEnabled(on);
    // Unlike the table view, switching tips off here also stops the timer.
    d->hover->setTimerRunning(on);
}

void QRNListView::SetToolTipShowTime(int ms) { d->hover->setToolTipShowTime(ms); }
void QRNListView::setToolTipCallBack(ToolTipCallBack callBack) { d->hover->setToolTipCallBack(std::move(callBack)); }
void QRNListView::setSourceModel(QBaseDetailsModel* model) { d->hover->setSourceModel(model); }
void QRNListView::setSortModel(QAbstractProxyModel* model) { d->hover->setSortModel(model); }

void QRNListView::setStyleDelegate(QBaseIconListDelegate* delegate)
{
    d->styleDelegate = delegate;
    std::function<void(int)> setHoverRow;
    if (delegate)
        setHoverRow = [delegate](int row) { delegate->setHoverRow(row); };
    // A null delegate hands over an empty function, clearing the hover callback. Otherwise the
    // lambda keeps the raw delegate pointer, so the delegate must outlive this setting.
    d->hover->setDelegateHover(std::move(setHoverRow));
}

bool QRNListView::mouseIsInCtrlRect() const
{
    return d->styleDelegate && d->styleDelegate->mouseInCtrlRect();
}

void QRNListView::setVerticalScrollBar(QScrollBar* bar)
{
    QAbstractScrollArea::setVerticalScrollBar(bar);
    if (!bar)
        return;
    // The item view connects only the bar it was built with.
    connect(bar, &QScrollBar::actionTriggered, this, &QRNListView::verticalScrollbarAction);
    connect(bar, &QScrollBar::valueChanged, this, &QRNListView::verticalScrollbarValueChanged);
}

void QRNListView::dragFinish() { d->hover->dragFinish(); }
void QRNListView::updateRow(int row) { d->hover->updateRow(row); }

void QRNListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on a cell button is swallowed, so it does not also activate the item.
    if (mouseIsInCtrlRect())
        return;
    QListView::mouseDoubleClickEvent(event);
}

void QRNListView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    d->hover->mouseMoved(event->pos());
}

void QRNListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        if (selectionModel() && !selectionModel()->selectedRows(1).isEmpty())
            emit emitEnterSelect();
        // Return is consumed even when nothing is selected.
        return;
    case Qt::Key_Backspace:
        emit emitKeyBackspace();
        return;
    case Qt::Key_Tab:
        // The base widget ignores Tab, so it passes to the parent instead of moving the current
        // item.
        QWidget::keyPressEvent(event);
        return;
    default:
        QAbstractItemView::keyPressEvent(event);
    }
}

void QRNListView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    d->hover->leave();
}

void QRNListView::startDrag(Qt::DropActions supportedActions)
{
    QListView::startDrag(supportedActions);
    // startDrag returns only once the drag has ended, so the tracker is told here as well.
    d->hover->dragFinish();
}

void QRNListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    if (current.isValid())
        emit emitCurrentChanged(current);
}

QString QRNListView::showToolTipText(const QModelIndex& index)
{
    if (!index.isValid())
        return QString();
    QAbstractProxyModel* sortModel = d->hover->sortModel();
    // Without a sort model the index is taken as a source index.
    const QModelIndex source = sortModel ? sortModel->mapToSource(index) : index;
    return source.data(Qt::DisplayRole).toString();
}

void QRNListView::showToolTip(int row, int column)
{
    d->hover->showToolTip(row, column, [this](const QModelIndex& index) { return showToolTipText(index); });
}

void QRNListView::OnToolTipTimer() { d->hover->toolTipTick(); }
