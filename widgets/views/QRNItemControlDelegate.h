#pragma once

#include "widgets/views/QRNViewDrawDelegate.h"

#include <QMap>
#include <QPoint>
#include <QStyledItemDelegate>

class QDelegateCheckBox;
class QDelegateControl;

// What the item delegates with a check box and embedded buttons share: the button groups by
// column, the check box, the hover row and where the mouse is on the buttons. The delegates
// only report clicks; the owner changes the rows.
class QRNItemControlDelegate : public QStyledItemDelegate, public QRNViewDrawDelegate
{
    Q_OBJECT
public:
    explicit QRNItemControlDelegate(QObject* parent = nullptr);
    ~QRNItemControlDelegate() override;

    // Registers the group under its column, replacing the group held for that column.
    bool addButtonWidget(QDelegateControl* group);
    void removeColumnWidget(int column);

    virtual void setHoverRow(int row);
    int hoverRow() const;
    void setMouseInCtrlRect(bool inside);
    bool mouseInCtrlRect() const;
    // 0 normal, 1 over a button, 2 pressed on one.
    void setMouseState(int state);
    int getMouseState() const;
    void setMousePoint(const QPoint& point);
    QPoint getMousePoint() const;
    // The tool tip of the cell button under the mouse; empty when the mouse is on none.
    void setHoveredControlTip(const QString& tip);
    QString hoveredControlTip() const;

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

signals:
    void clickWidgt(const QModelIndex& index);
    void emitCheckStateChange(const QModelIndex& index, int state);

protected:
    QDelegateControl* groupForColumn(int column) const;
    const QDelegateCheckBox& checkbox() const;

    QMap<int, QDelegateControl*> m_mapColumnControl;

private:
    struct Private;
    Private* d;
};
