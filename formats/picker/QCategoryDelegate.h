#pragma once

#include "widgets/views/QRNListControlStyleDelegate.h"

#include <QColor>

// Paints a category cell and a bar under the selected one.
class QCategoryDelegate : public QRNListControlStyleDelegate
{
    Q_OBJECT
public:
    explicit QCategoryDelegate(QObject* parent = nullptr);

    void setSelectBottomLineColor(const QColor& color) { m_bottomLineColor = color; }
    QColor selectBottomLineColor() const { return m_bottomLineColor; }
    // The bar under a selected cell, in inclusive pixel coordinates of the cell's rectangle.
    static QRect bottomLineRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_bottomLineColor{103, 107, 255};
};
