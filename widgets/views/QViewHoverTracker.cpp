/*
 * Tracks which row and column of an item view the mouse is over, and times how long it rests there
 * before a tool tip. The owner forwards mouse moves and leave events. mouseMoved finds the item,
 * uses the restart test to decide whether a new rest begins, and hands the row to updateRow.
 * updateRow pushes the row to the proxy, the source model and the delegate, and repaints the old
 * and new rows. Once setTimerRunning starts the repeating timer, toolTipTick emits toolTipDue once
 * per rest after the show time; showToolTip builds the text for a given item when called.
 */
#include "widgets/views/QViewHoverTracker.h"

#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QRNViewModelDrawAttribute.h"

#include <QAbstractProxyModel>

#include <QAbstractItemView>
#include <QCursor>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolTip>

namespace {
// Period of the tool-tip timer in milliseconds. A tip therefore comes between the show time and
// one tick after it: with the default 1000 ms, between 1000 and about 1100 ms after the rest
// begins.
constexpr int kToolTipTick = 100;
}

// The hover item as last recorded, the models and callbacks that receive it, and the rest timing.
// lastMove restarts on each new rest, and toolTipShown limits toolTipDue to one emission per rest.
struct QViewHoverTracker::Private
{
    QAbstractItemView* view = nullptr;
    // -1 means no row. QModelIndex::row() also returns -1 for a point over no item, so being over
    // empty space and leaving the view give the same value.
    int hoverRow = -1;
    int hoverColumn = -1;
    QBaseDetailsModel* sourceModel = nullptr;
    QAbstractProxyModel* sortModel = nullptr;
    // The sort model seen as a draw-attribute model. It is null when the proxy is not one; then
    // only the source model and the delegate hear the hover row.
    QRNViewModelDrawAttribute* sortHover = nullptr;
    std::function<void(int)> delegateHover;
    std::function<bool(int, int)> restartTest;
    bool toolTip = false;
    int toolTipShowTime = 1000;
    ToolTipCallBack toolTipCallBack;
    QTimer* timer = nullptr;
    // Invalid until the first restart, so toolTipTick does nothing before the mouse has moved.
    QElapsedTimer lastMove; // the wall clock may be set while the pointer rests
    bool toolTipShown = false;
    // Set by dragFinish and consumed by the next mouseMoved, which then reads the row from the
    // cursor instead of the event position.
    bool dragFinished = false;
};

// The view is the QObject parent, so the tracker is destroyed with it. The timer is created
// stopped and only ticks after setTimerRunning(true).
QViewHoverTracker::QViewHoverTracker(QAbstractItemView* view)
    : QObject(view)
    , d(new Private)
{
    d->view = view;
    d->timer = new QTimer(this);
    connect(d->timer, &QTimer::timeout, this, &QViewHoverTracker::toolTipTick);
}

QViewHoverTracker::~QViewHoverTracker()
{
    delete d;
}

void QViewHoverTracker::setSourceModel(QBaseDetailsModel* model) { d->sourceModel = model; }
void QViewHoverTracker::setSortModel(QAbstractProxyModel* model)
{
    d->sortModel = model;
    // dynamic_cast gives null both for a proxy without draw attributes and for a null model, so
    // setSortModel(nullptr) clears both pointers.
    d->sortHover = dynamic_cast<QRNViewModelDrawAttribute*>(model);
}

QBaseDetailsModel* QViewHoverTracker::sourceModel() const { return d->sourceModel; }
QAbstractProxyModel* QViewHoverTracker::sortModel() const { return d->sortModel; }
void QViewHoverTracker::setDelegateHover(std::function<void(int)> setHoverRow) { d->delegateHover = std::move(setHoverRow); }
void QViewHoverTracker::setRestartTest(std::function<bool(int, int)> test) { d->restartTest = std::move(test); }
void QViewHoverTracker::setToolTipEnabled(bool on) { d->toolTip = on; }
bool QViewHoverTracker::toolTipEnabled() const { return d->toolTip; }

void QViewHoverTracker::setTimerRunning(bool running)
{
    if (running)
        d->timer->start(kToolTipTick);
    else
        d->timer->stop();
}

void QViewHoverTracker::setToolTipShowTime(int ms) { d->toolTipShowTime = ms; }
void QViewHoverTracker::setToolTipCallBack(ToolTipCallBack callBack) { d->toolTipCallBack = std::move(callBack); }
int QViewHoverTracker::hoverRow() const { return d->hoverRow; }
int QViewHoverTracker::hoverColumn() const { return d->hoverColumn; }
void QViewHoverTracker::dragFinish() { d->dragFinished = true; }

// Only the row is corrected after a drag; the column still comes from the event position.
// updateRow runs even without a restart, because a custom test may decline a restart while the row
// has changed.
void QViewHoverTracker::mouseMoved(const QPoint& pos)
{
    const QModelIndex item = d->view->indexAt(pos);
    int row = item.row();
    const int column = item.column();
    if (d->dragFinished) {
        // Right after a drag the event position is stale; the cursor tells the row.
        d->dragFinished = false;
        row = d->view->indexAt(d->view->viewport()->mapFromGlobal(QCursor::pos())).row();
    }
    const bool restart = d->restartTest ? d->restartTest(row, column)
                                        : (row != d->hoverRow || column != d->hoverColumn);
    if (restart) {
        d->toolTipShown = false;
        d->lastMove.start();
        // Showing empty text hides any tip that is visible, so a tip never stays over an item the
        // mouse has left.
        QToolTip::showText(QCursor::pos(), QString());
    }
    updateRow(row);
    d->hoverColumn = column;
}

// Invalidates the visual rect of every column of the row, last column first. It does nothing for
// row -1 or when the view has no model. The row is counted in the view's model, so behind a proxy
// it is a proxy row.
void QViewHoverTracker::repaintRow(int row)
{
    const QAbstractItemModel* model = d->view->model();
    if (!model || row < 0)
        return;
    for (int c = model->columnCount() - 1; c >= 0; --c)
        d->view->viewport()->update(d->view->visualRect(model->index(row, c)));
}

// Returns early when the row equals the stored one, so repeated moves within a row cost nothing.
// The stored hoverRow and the repaints change only when a sort or source model is set; the
// delegate is told on every call that gets past the early return.
void QViewHoverTracker::updateRow(int row)
{
    if (row == d->hoverRow)
        return;
    if (d->sortHover)
        d->sortHover->setHoverRow(row);
    if (d->sourceModel)
        d->sourceModel->setHoverRow(row);
    if (d->sortModel || d->sourceModel) {
        // The old row is repainted before hoverRow is overwritten, so the row being left loses its
        // hover look and the row being entered gains it.
        repaintRow(d->hoverRow);
        repaintRow(row);
        d->hoverRow = row;
    }
    if (d->delegateHover)
        d->delegateHover(row);
}

// Clears the hover row in every receiver, whether or not it changed, and repaints the row that was
// hovered before resetting both stored values to -1.
void QViewHoverTracker::leave()
{
    if (d->sortHover)
        d->sortHover->setHoverRow(-1);
    if (d->delegateHover)
        d->delegateHover(-1);
    if (d->sourceModel)
        d->sourceModel->setHoverRow(-1);
    repaintRow(d->hoverRow);
    d->hoverRow = -1;
    d->hoverColumn = -1;
}

// defaultText is always called first, and a callback set through setToolTipCallBack then replaces
// its result. An empty result shows nothing. (row, column) are taken in the view's model, and an
// index outside it shows nothing.
void QViewHoverTracker::showToolTip(int row, int column, const ToolTipCallBack& defaultText)
{
    if (!d->toolTip || !d->view->model())
        return;
    const QModelIndex index = d->view->model()->index(row, column);
    if (!index.isValid())
        return;
    QString text = defaultText(index);
    if (d->toolTipCallBack)
        text = d->toolTipCallBack(index);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), text);
}

// With the default show time, a rest that starts at t=0 emits on the first tick after 1000 ms.
// After that nothing more is emitted until mouseMoved restarts the rest.
void QViewHoverTracker::toolTipTick()
{
    if (d->toolTipShown || !d->lastMove.isValid())
        return;
    if (d->lastMove.elapsed() > d->toolTipShowTime) {
        d->toolTipShown = true;
        emit toolTipDue(d->hoverRow, d->hoverColumn);
    }
}
