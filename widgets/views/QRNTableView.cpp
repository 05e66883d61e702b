#include "widgets/views/QRNTableView.h"

#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QRNBaseSortModel.h"
#include "widgets/views/QRNBaseStyleDelegate.h"

#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {
constexpr int kToolTipTick = 100;
constexpr int kRowHeight = 27;
}

struct QRNTableView::Private
{
    int m_nToolTipRow = -1;
    int m_nToolTipColumn = -1;
    QBaseDetailsModel* m_pSourceModel = nullptr;
    QRNBaseSortModel* m_pSortModel = nullptr;
    QRNBaseStyleDelegate* m_pStyleDelegate = nullptr;
    bool m_bToolTip = false;
    int m_nToolTipShowTime = 1000;
    QTimer* m_pToolTipTimer = nullptr;
    QDateTime m_dtLastMove;
    bool m_bToolTipShown = false;
    bool m_bDragFinish = false;
    ToolTipCallBack m_pToolTipCallBack;
};

QRNTableView::QRNTableView(QWidget* parent)
    : QTableView(parent)
    , d(new Private)
{
    InitView();
    d->m_pToolTipTimer = new QTimer(this);
    connect(d->m_pToolTipTimer, &QTimer::timeout, this, &QRNTableView::OnToolTipTimer);
}

QRNTableView::~QRNTableView()
{
    delete d->m_pToolTipTimer;
    delete d;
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

void QRNTableView::setSourceModel(QBaseDetailsModel* model) { d->m_pSourceModel = model; }
void QRNTableView::setSortModel(QRNBaseSortModel* model) { d->m_pSortModel = model; }
void QRNTableView::setStyleDelegate(QRNBaseStyleDelegate* delegate) { d->m_pStyleDelegate = delegate; }

void QRNTableView::SetToolTip(bool on)
{
    d->m_bToolTip = on;
    // The timer keeps running whatever the flag; the flag is checked when a tip is due.
    d->m_pToolTipTimer->start(kToolTipTick);
}

void QRNTableView::SetToolTipShowTime(int ms) { d->m_nToolTipShowTime = ms; }
void QRNTableView::setToolTipCallBack(ToolTipCallBack callBack) { d->m_pToolTipCallBack = std::move(callBack); }

bool QRNTableView::mouseIsInCtrlRect() const
{
    return d->m_pStyleDelegate && d->m_pStyleDelegate->mouseInCtrlRect();
}

void QRNTableView::dragFinish() { d->m_bDragFinish = true; }

bool QRNTableView::event(QEvent* event)
{
    const bool result = QTableView::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        const QScrollBar* bar = verticalScrollBar();
        viewport()->setMaximumWidth(width() - (bar && bar->isVisible() ? bar->width() : 0));
    }
    return result;
}

void QRNTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (mouseIsInCtrlRect())
        return;
    QTableView::mouseDoubleClickEvent(event);
}

void QRNTableView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    const QModelIndex cell = indexAt(event->pos());
    int row = cell.row();
    const int column = cell.column();
    if (d->m_bDragFinish) {
        // Right after a drag the event position is stale; the cursor tells the row.
        d->m_bDragFinish = false;
        row = indexAt(viewport()->mapFromGlobal(QCursor::pos())).row();
    }
    if (isReShowToolTipText(row, column)) {
        d->m_bToolTipShown = false;
        d->m_dtLastMove = QDateTime::currentDateTime();
        QToolTip::showText(QCursor::pos(), QString());
    }
    updateRow(row);
    d->m_nToolTipColumn = column;
}

void QRNTableView::repaintRow(int row)
{
    const QAbstractItemModel* m = model();
    if (!m || row < 0)
        return;
    for (int c = m->columnCount() - 1; c >= 0; --c)
        viewport()->update(visualRect(m->index(row, c)));
}

void QRNTableView::updateRow(int row)
{
    if (row == d->m_nToolTipRow)
        return;
    if (d->m_pSortModel) {
        d->m_pSortModel->setHoverRow(row);
        if (d->m_pSourceModel)
            d->m_pSourceModel->setHoverRow(row);
    } else if (d->m_pSourceModel) {
        d->m_pSourceModel->setHoverRow(row);
    } else {
        if (d->m_pStyleDelegate)
            d->m_pStyleDelegate->setHoverRow(row);
        return;
    }
    repaintRow(d->m_nToolTipRow);
    repaintRow(row);
    d->m_nToolTipRow = row;
    if (d->m_pStyleDelegate)
        d->m_pStyleDelegate->setHoverRow(row);
}

void QRNTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return) {
        if (selectionModel() && !selectionModel()->selectedRows(1).isEmpty())
            emit emitEnterSelect();
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        QWidget::keyPressEvent(event);
        return;
    }
    QTableView::keyPressEvent(event);
}

void QRNTableView::enterEvent(QEvent* event) { QTableView::enterEvent(event); }

void QRNTableView::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    if (d->m_pSortModel)
        d->m_pSortModel->setHoverRow(-1);
    if (d->m_pStyleDelegate)
        d->m_pStyleDelegate->setHoverRow(-1);
    if (d->m_pSourceModel)
        d->m_pSourceModel->setHoverRow(-1);
    repaintRow(d->m_nToolTipRow);
    d->m_nToolTipRow = -1;
    d->m_nToolTipColumn = -1;
}

void QRNTableView::startDrag(Qt::DropActions supportedActions)
{
    QTableView::startDrag(supportedActions);
    d->m_bDragFinish = true;
}

void QRNTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        emit emitCurrentChanged(current);
}

bool QRNTableView::isReShowToolTipText(int row, int column)
{
    return row != d->m_nToolTipRow || column != d->m_nToolTipColumn;
}

QString QRNTableView::showToolTipText(const QModelIndex& index)
{
    if (!index.isValid())
        return QString();
    if (d->m_pSortModel)
        return d->m_pSortModel->mapToSource(index).data(Qt::DisplayRole).toString();
    if (d->m_pSourceModel)
        return index.data(Qt::DisplayRole).toString();
    return QString();
}

void QRNTableView::showToolTip(int row, int column)
{
    if (!d->m_bToolTip || !model())
        return;
    const QModelIndex index = model()->index(row, column);
    if (!index.isValid())
        return;
    QString text = showToolTipText(index);
    if (d->m_pToolTipCallBack)
        text = d->m_pToolTipCallBack(index);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), text);
}

void QRNTableView::OnToolTipTimer()
{
    if (d->m_bToolTipShown || !d->m_dtLastMove.isValid())
        return;
    if (d->m_dtLastMove.msecsTo(QDateTime::currentDateTime()) > d->m_nToolTipShowTime) {
        d->m_bToolTipShown = true;
        showToolTip(d->m_nToolTipRow, d->m_nToolTipColumn);
    }
}
