#pragma once

#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNViewDrawDelegate.h"

#include <QMap>
#include <QPoint>
#include <QStyledItemDelegate>

class IBaseChunk;
class QDelegateControl;
class QWidget;

// Paints table rows (selection colours, check box with text, bottom line, image, cell buttons,
// rounded row ends) and turns clicks on check boxes and cell buttons into signals.
class QRNBaseStyleDelegate : public QStyledItemDelegate, public QRNViewDrawDelegate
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
    void setMouseInCtrlRect(bool inside);
    bool mouseInCtrlRect() const;
    bool addButtonWidget(QDelegateControl* group);
    void removeColumnWidget(int column);
    void setHoverRow(int row);
    int hoverRow() const;
    void setMouseState(int state);
    int getMouseState() const;
    void setMousePoint(const QPoint& point);
    QPoint getMousePoint() const;
    void setCheckInColumn(int column);
    void setCheckboxEnable(bool enable);
    bool checkboxEnable() const;
    void setCheckboxImage(const QString& unchecked, const QString& partially, const QString& checked);
    QImage unCheckedImage() const;
    QImage partiallyImage() const;
    QImage checkedImage() const;
    void setCheckboxOffest(int all);
    void setCheckboxOffest(int left, int top, int right, int bottom);
    void getCheckboxOffest(int& left, int& top, int& right, int& bottom) const;
    void setCheckboxPos(const QPoint& pos);
    QPoint checkboxPos() const;
    int checkboxWidth() const;
    int checkboxHeight() const;
    void setCheckTextSpacing(int spacing);

signals:
    void clickWidgt(const QModelIndex& index);
    void emitCheckStateChange(const QModelIndex& index, int state);

protected:
    // One cell control placed in a cell; the attribute is the row's own record (null for the
    // base layout, which has no per-row records).
    struct PlacedControl
    {
        QWidget* widget;
        QRect rect;
        QChunkControl::ControlAttribute* attribute;
    };

    QDelegateControl* groupForColumn(int column) const;
    // Whether the group is drawn in this cell at all (custom-drawn and hover-only groups).
    bool groupDrawnInCell(const QDelegateControl* group, const QModelIndex& index) const;
    QList<PlacedControl> layoutAllControls(const QRect& cell, const QDelegateControl* group) const;
    QList<PlacedControl> layoutRowControls(const QRect& cell, const QDelegateControl* group, IBaseChunk* row,
                                           bool hoverRow) const;
    QRect checkboxRect(const QRect& cell) const;
    QRect checkboxClickRect(const QRect& cell) const;
    // Hit-tests placed controls. Returns whether the event was handled.
    bool routeControlEvent(QEvent* event, const QModelIndex& index, const QList<PlacedControl>& placed,
                           bool stopAtHit);

    QMap<int, QDelegateControl*> m_mapColumnControl;

private:
    struct Private;
    Private* d;
};
