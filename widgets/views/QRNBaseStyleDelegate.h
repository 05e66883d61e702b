#pragma once

#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNItemControlDelegate.h"

class IBaseChunk;
class QWidget;

// Paints table rows (selection colours, check box with text, bottom line, image, cell buttons,
// rounded row ends) and turns clicks on check boxes and cell buttons into signals.
class QRNBaseStyleDelegate : public QRNItemControlDelegate
{
    Q_OBJECT
public:
    explicit QRNBaseStyleDelegate(QObject* parent = nullptr);
    ~QRNBaseStyleDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    void setSelectedBackgroundColor(const QColor& color) override;
    QColor getSelectedBackgroundColor() const override;
    void setSelectedTextColor(const QColor& color) override;
    QColor getSelectedTextColor() const override;
    virtual void setDrawImageColumn(int column);
    virtual int getDrawImageColumn() const;
    virtual bool editorControlEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index);
    virtual void drawBottomLine(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawControl(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void DrawCheckbox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawImage(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void drawItemRounded(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void DrawItemFrame(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setBottomLineColor(const QColor& color);
    void setDrawBottomLine(bool draw);
    // Leaving the rows also gives the cursor back.
    void setHoverRow(int row) override;
    void setCheckInColumn(int column);
    int checkboxWidth() const;
    int checkboxHeight() const;
    void setCheckTextSpacing(int spacing);

protected:
    // One cell control placed in a cell; the attribute is the row's own record (null for the
    // base layout, which has no per-row records).
    struct PlacedControl
    {
        QWidget* widget;
        QRect rect;
        QChunkControl::ControlAttribute* attribute;
    };

    // Whether the group is drawn in this cell at all (custom-drawn and hover-only groups).
    bool groupDrawnInCell(const QDelegateControl* group, const QModelIndex& index) const;
    QList<PlacedControl> layoutAllControls(const QRect& cell, const QDelegateControl* group) const;
    QList<PlacedControl> layoutRowControls(const QRect& cell, const QDelegateControl* group, IBaseChunk* row,
                                           bool hoverRow) const;
    // Hit-tests placed controls. Returns whether the event was handled.
    bool routeControlEvent(QEvent* event, const QModelIndex& index, const QList<PlacedControl>& placed,
                           bool stopAtHit);

private:
    struct Private;
    Private* d;
};
