#pragma once

#include "widgets/views/QRNItemControlDelegate.h"

#include <QFont>
#include <QModelIndex>

class IBaseChunk;
class QRNStyleButton;

// Paints one item of an icon grid (background, image, mark image, frame, text shadow, text,
// embedded buttons, check box) and turns clicks on its check box and buttons into signals.
// It never changes a row itself.
class QBaseIconListDelegate : public QRNItemControlDelegate
{
    Q_OBJECT
public:
    explicit QBaseIconListDelegate(QObject* parent = nullptr);
    ~QBaseIconListDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    void DrawBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    virtual void DrawTextShadow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawItemText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawControl(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawCheckboxCtrl(QPainter* painter, QRect rect, Qt::CheckState state) const;
    virtual bool editorControlEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index);
    virtual void DrawItemBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const;
    bool isHoverItem(const QModelIndex& index) const override;
    virtual void drawImage(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawMarkImage(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment getAlignment() const;
    void setTextElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode textElideMode() const;
    void setDrawTextMargins(int left, int top, int right, int bottom);
    void setDrawTextMargins(const QMargins& margins);
    QMargins drawTextMargins() const;
    void setFont(const QFont& font);
    QFont getFont() const;
    void setSelectTextColor(const QColor& color);
    QColor getSelectTextColor() const;
    QColor getSelectedBgColor() const;
    void setTextShadowRect(const QRect& rect);
    QRect getTextShadowRect() const;
    void setShadowGradualColor(const QColor& start, const QColor& end, bool vertical);

    void setHideCtrl(bool hide);
    bool isHideCtrl() const;
    void setIndexPress(const QModelIndex& index);
    QModelIndex getIndexPress() const;

signals:
    void emitPaintIndex(const QModelIndex& index);

protected:
    // Draws the buttons of the item's group; with row attributes each button also needs its
    // row's record to be shown, enabled and badged.
    void drawButtons(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     bool rowAttributes) const;
    // Hit-tests the buttons of the item's group, keeps the press and hover states and clicks.
    bool routeButtonEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index,
                          bool rowAttributes);

private:
    bool buttonTakesPart(IBaseChunk* row, QRNStyleButton* button, const QModelIndex& index, bool rowAttributes) const;

    struct Private;
    Private* d;
};
