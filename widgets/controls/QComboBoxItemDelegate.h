#pragma once

#include "widgets/views/QBaseIconListDelegate.h"

class QComboBox;

// The popup rows of the drawn combo box: plain rows with a highlight, an optional icon left of
// the text, and separator rows drawn by the box's style.
class QComboBoxItemDelegate : public QBaseIconListDelegate
{
    Q_OBJECT
public:
    QComboBoxItemDelegate(QComboBox* combo, QObject* parent = nullptr);
    ~QComboBoxItemDelegate() override;

    void setItemHeight(int height);
    int itemHeight() const;
    void setItemBgColor(const QColor& color);
    void setItemTextColor(const QColor& color);
    QColor itemTextColor() const;
    void setItemHoverColor(const QColor& color);
    void setItemHoverTextColor(const QColor& color);
    void setShowItemSelectColor(bool show);
    void setIconLocation(const QRect& rect);
    void setTextDrawFollowIcon(bool follow);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QImage getDrawImage(const QModelIndex& index) const override;
    void drawItemText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void DrawItemBackground(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
    QColor itemBgColor(const QModelIndex& index) const override;
    // The icon's rectangle in a row; the inherited image drawing places the row's icon there.
    QRect getImgDrawRect(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public slots:
    void changeIndex(int index);

private:
    struct Private;
    Private* d;
};
