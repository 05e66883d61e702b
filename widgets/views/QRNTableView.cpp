/*
 * Table view of the lists, with whole-row selection, 27-pixel rows and no grid or row header.
 * Mouse movement, leaving and drags go to a hover tracker that keeps hover rows current and raises
 * tool tips. While rows only arrive below the last visible one, doItemsLayout just updates
 * geometries. Any other change flagged in rowsInserted or by the model signals connected in
 * setModel forces a whole layout.
 */
#include "widgets/views/QRNTableView.h"

#include "widgets/views/QBaseDetailsModel.h"
#include <QAbstractProxyModel>
#include "widgets/views/QRNBaseStyleDelegate.h"
#include "widgets/views/QViewHoverTracker.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVector>

namespace {
constexpr int kRowHeight = 27;
}

struct QRNTableView::Private
{
    QViewHoverTracker* hover = nullptr;
    QRNBaseStyleDelegate* m_pStyleDelegate = nullptr;
    // Since the last layout rows were only added below the shown ones, and nothing else changed.
    bool appendedBelow = false;
    // Set by any change the shortcut cannot cover; it wins over appendedBelow when both are set.
    bool fullLayoutDue = false;
    QVector<QMetaObject::Connection> modelConnections;
};

QRNTableView::QRNTableView(QWidget* parent)
    : QTableView(parent)
    , d(new Private)
{
    InitView();
    d->hover = new QViewHoverTracker(this);
    // The tracker asks this whether a tip should restart, which it does once the mouse is on
    // another cell.
    d->hover->setRestartTest([this](int row, int column) { return isReShowToolTipText(row, column); });
    connect(d->hover, &QViewHoverTracker::toolTipDue, this, &QRNTableView::showToolTip);
}

QRNTableView::~QRNTableView()
{
    delete d;
}

void QRNTableView::setModel(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& connection : qAsConst(d->modelConnections))
        disconnect(connection);
    d->modelConnections.clear();
    d->appendedBelow = false;
    d->fullLayoutDue = true;
    QTableView::setModel(model);
    if (model) {
        // First: the layout that layoutChanged runs at once is a whole one.
        const auto whole = [this] { d->fullLayoutDue = true; };
        // executeDelayedItemsLayout, connected last, runs the pending layout now rather than on a
        // later pass of the event loop.
        d->modelConnections = {
            connect(model, &QAbstractItemModel::layoutChanged, this, whole),
            connect(model, &QAbstractItemModel::modelReset, this, whole),
            connect(model, &QAbstractItemModel::rowsRemoved, this, whole),
            connect(model, &QAbstractItemModel::rowsMoved, this, whole),
            connect(model, &QAbstractItemModel::columnsInserted, this, whole),
            connect(model, &QAbstractItemModel::columnsRemoved, this, whole),
            connect(model, &QAbstractItemModel::layoutChanged, this, &QRNTableView::executeDelayedItemsLayout),
        };
    }
}

void QRNTableView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // Rows that come below the last one shown, as a long list read in steps brings them, change
    // only the scroll bar: the shown rows are not painted again for each step.
    const int lastShown = rowAt(viewport()->height() - 1);
    // rowAt gives -1 when the viewport's bottom pixel is past the last row, so a list not filling
    // the view always gets a whole layout. Example: with rows 0 to 19 visible, inserting 20 to 49
    // counts as below, but inserting at 5 does not.
    if (!parent.isValid() && lastShown >= 0 && start > lastShown)
        d->appendedBelow = true;
    else
        d->fullLayoutDue = true;
    QTableView::rowsInserted(parent, start, end);
}

void QRNTableView::doItemsLayout()
{
    // Both flags are cleared on each run, so a change counts for one layout only.
    const bool onlyBelow = d->appendedBelow && !d->fullLayoutDue;
    d->appendedBelow = false;
    d->fullLayoutDue = false;
    if (onlyBelow)
        updateGeometries();
    else
        QTableView::doItemsLayout();
}

void QRNTableView::InitView()
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setShowGrid(false);
    setSortingEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void QRNTableView::setSourceModel(QBaseDetailsModel* model) { d->hover->setSourceModel(model); }
void QRNTableView::setSortModel(QAbstractProxyModel* model) { d->hover->setSortModel(model); }

void QRNTableView::setStyleDelegate(QRNBaseStyleDelegate* delegate)
{
    d->m_pStyleDelegate = delegate;
    std::function<void(int)> setHoverRow;
    if (delegate)
        setHoverRow = [delegate](int row) { delegate->setHoverRow(row); };
    d->hover->setDelegateHover(std::move(setHoverRow));
}

void QRNTableView::SetToolTip(bool on)
{
    d->hover->setToolTipEnabled(on);
    // The timer keeps running whatever the flag; the flag is checked when a tip is due.
    d->hover->setTimerRunning(true);
}

void QRNTableView::SetToolTipShowTime(int ms) { d->hover->setToolTipShowTime(ms); }
void QRNTableView::setToolTipCallBack(ToolTipCallBack callBack) { d->hover->setToolTipCallBack(std::move(callBack)); }

bool QRNTableView::mouseIsInCtrlRect() const
{
    return d->m_pStyleDelegate && d->m_pStyleDelegate->mouseInCtrlRect();
}

void QRNTableView::dragFinish() { d->hover->dragFinish(); }

bool QRNTableView::event(QEvent* event)
{
    const bool result = QTableView::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        const QScrollBar* bar = verticalScrollBar();
        // Example: a 600-pixel view with a visible 12-pixel bar caps the viewport at 588; a hidden
        // bar leaves the full width.
        viewport()->setMaximumWidth(width() - (bar && bar->isVisible() ? bar->width() : 0));
    }
    return result;
}

void QRNTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Swallowed over a cell button, so the click does not also activate or edit the row.
    if (mouseIsInCtrlRect())
        return;
    QTableView::mouseDoubleClickEvent(event);
}

void QRNTableView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    d->hover->mouseMoved(event->pos());
}

void QRNTableView::updateRow(int row) { d->hover->updateRow(row); }

void QRNTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) {
        // selectedRows(1) lists rows with every column selected, which whole-row selection gives
        // each selected row. Return is consumed either way.
        if (selectionModel() && !selectionModel()->selectedRows(1).isEmpty())
            emit emitEnterSelect();
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        // Ignored by the base widget, so Tab goes to the parent and never moves the current cell.
        QWidget::keyPressEvent(event);
        return;
    }
    QTableView::keyPressEvent(event);
}

void QRNTableView::enterEvent(QEvent* event) { QTableView::enterEvent(event); }

void QRNTableView::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    d->hover->leave();
}

void QRNTableView::startDrag(Qt::DropActions supportedActions)
{
    QTableView::startDrag(supportedActions);
    d->hover->dragFinish();
}

void QRNTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        emit emitCurrentChanged(current);
}

bool QRNTableView::isReShowToolTipText(int row, int column)
{
    // True when the mouse leaves the tracked hover cell, e.g. from row 3 column 1 to row 3 column
    // 2.
    return row != d->hover->hoverRow() || column != d->hover->hoverColumn();
}

QString QRNTableView::showToolTipText(const QModelIndex& index)
{
    if (!index.isValid())
        return QString();
    QModelIndex cell;
    // With neither a sort nor a source model set, cell stays invalid and both reads below give
    // empty text.
    if (QAbstractProxyModel* sortModel = d->hover->sortModel())
        cell = sortModel->mapToSource(index);
    else if (d->hover->sourceModel())
        cell = index;
    // A cell's own tip, else its text.
    const QString tip = cell.data(Qt::ToolTipRole).toString();
    return tip.isEmpty() ? cell.data(Qt::DisplayRole).toString() : tip;
}

void QRNTableView::showToolTip(int row, int column)
{
    // The lambda runs when the tracker builds the tip, reading the delegate's hovered button tip
    // at that moment.
    d->hover->showToolTip(row, column, [this](const QModelIndex& index) {
        // On a cell button its own tip says what it does; the cell's text would not.
        const QString button = d->m_pStyleDelegate ? d->m_pStyleDelegate->hoveredControlTip() : QString();
        return button.isEmpty() ? showToolTipText(index) : button;
    });
}

void QRNTableView::OnToolTipTimer() { d->hover->toolTipTick(); }
