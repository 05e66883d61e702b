#pragma once

#include "widgets/views/QCheckHeaderView.h"

#include <QPoint>

// The sortable header of the recorder's tables: titles elided to fit, the sort arrow right
// after the sorted column's title, and both arrows stacked beside the title of another sortable
// column while the mouse is over it, to show that a click sorts by it.
class QSortHeadView : public QCheckHeaderView
{
    Q_OBJECT
public:
    explicit QSortHeadView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void drawText(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void drawOrder(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    virtual void drawSortTip(QPainter* painter, const QRect& rect, int logicalIndex) const;

    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title(int logicalIndex) const;
    int titleWidth(int logicalIndex) const;

    QPoint m_lastMousePos{-1, -1};
    bool m_bMouseInside = false;
};
