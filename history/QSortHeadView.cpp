/*
 * Paints the sortable header on top of its base class: the sorted column's arrow is moved next to
 * its title, and a hover tip of both arrows is laid over other sortable columns. Mouse events keep
 * the last position and an inside flag, which the tip reads while painting.
 */
#include "history/QSortHeadView.h"

#include "frame/style/QInitCtrlStyle.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

QSortHeadView::QSortHeadView(Qt::Orientation orientation, QWidget* parent)
    : QCheckHeaderView(orientation, parent)
{
    // The tip follows the mouse without a button held.
    setMouseTracking(true);
}

QString QSortHeadView::title(int logicalIndex) const
{
    // Empty when no model is set, so widths and painting still work on a bare header.
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

int QSortHeadView::titleWidth(int logicalIndex) const
{
    return QFontMetrics(font()).horizontalAdvance(title(logicalIndex));
}

void QSortHeadView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QCheckHeaderView::paintSection(painter, rect, logicalIndex);
    // Drawn last, over the base's painting; the qualified call bypasses any override of
    // drawSortTip in a subclass.
    QSortHeadView::drawSortTip(painter, rect, logicalIndex);
}

void QSortHeadView::drawText(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The text box sits 2 px in from the left and 8 px from the right, with its top 3 px higher
    // and its bottom 6 px higher.
    const QRect textRect = rect.adjusted(2, -3, -8, -6);
    painter->save();
    painter->setPen(QColor(255, 255, 255));
    painter->setFont(font());
    QString text = title(logicalIndex);
    QInitCtrlStyle::IniTextSize(font(), textRect.width(), text, Qt::ElideRight);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

void QSortHeadView::drawOrder(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const int w = titleWidth(logicalIndex);
    QRect arrow(QPoint(rect.left(), rect.top() - 3), QPoint(rect.right(), rect.bottom() - 6));
    // The arrow is narrowed to a 6 px strip 20 px past the title only when room is left; e.g.
    // right minus left 199 and a title of 80 give x 100 to 106.
    if (rect.right() - rect.left() - 26 > w) {
        arrow.setLeft(rect.left() + w + 20);
        arrow.setRight(rect.left() + w + 26);
    }
    QCheckHeaderView::drawOrder(painter, arrow, logicalIndex);
}

void QSortHeadView::drawSortTip(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!sortEnable(logicalIndex) || logicalIndex == sortIndicatorSection() || !m_bMouseInside
        || !rect.contains(m_lastMousePos))
        return;
    const int w = titleWidth(logicalIndex);
    // Example: span 199 and a title of 80 px: 80 < 184, so the arrows center near x 89; a wider
    // title puts them 9 px from the right edge.
    const int anchor = w < rect.right() - rect.left() - 15 ? rect.left() + w + 9 : rect.right() - 9;
    const int middle = (rect.top() - 3) + (rect.bottom() - rect.top() - 2) / 2;
    const QPixmap up = getOrderFlagsUpImg();
    const QPixmap down = getOrderFlagsDownImg();
    if (!up.isNull()) {
        const int pw = up.width();
        const int ph = up.height();
        const QRect target(QPoint(anchor - pw / 4 + 3, middle - ph / 2),
                           QPoint(anchor - pw / 4 + pw / 2 + 2, middle - 1));
        // Only the top-left quarter of each pixmap is drawn; a 16 px wide image fills x anchor-1
        // to anchor+6, with the up arrow above the middle and the down arrow below it.
        QBaseImageDraw::drawPixmap(*painter, target, QRect(0, 0, pw / 2, ph / 2), up);
    }
    if (!down.isNull()) {
        const int pw = down.width();
        const int ph = down.height();
        const QRect target(QPoint(anchor - pw / 4 + 3, middle), QPoint(anchor - pw / 4 + pw / 2 + 2, middle + ph / 2 - 1));
        QBaseImageDraw::drawPixmap(*painter, target, QRect(0, 0, pw / 2, ph / 2), down);
    }
}

void QSortHeadView::mouseMoveEvent(QMouseEvent* event)
{
    QCheckHeaderView::mouseMoveEvent(event);
    const QPointF pos = event->localPos();
    // Rounded half up to whole pixels, which QRect::contains tests against.
    m_lastMousePos = QPoint(int(std::floor(pos.x() + 0.5)), int(std::floor(pos.y() + 0.5)));
    if (m_bMouseInside)
        viewport()->update();
}

void QSortHeadView::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    m_bMouseInside = true;
    viewport()->update();
}

void QSortHeadView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_bMouseInside = false;
    viewport()->update();
}
