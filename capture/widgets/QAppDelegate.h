#pragma once

#include "media/lists/QXBBaseDelegate.h"

#include <QPoint>

// Paints the application popup's rows: the icon in column 0 and the elided name in column 1.
class QAppDelegate : public QXBBaseDelegate
{
    Q_OBJECT

public:
    explicit QAppDelegate(QObject* parent = nullptr);

    void setCoverOffset(const QPoint& offset) { m_coverOffset = offset; }
    // The icon square of a cell whose background starts at origin.
    QRect iconRect(const QPoint& origin) const;
    // The name as drawn into a cell of this width.
    static QString elidedName(const QFont& font, int cellWidth, QString name);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QRect paintCover(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPoint m_coverOffset{9, 5};
};
