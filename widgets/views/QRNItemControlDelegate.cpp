/*
 * Holds the state shared by the check-box-and-button item delegates. Button groups sit in a
 * column-keyed map and are read back through groupForColumn. A private block holds the hover row,
 * mouse state, mouse point, hovered button tip and the check box. The view side writes the hover
 * and mouse fields through the setters, and the check-box setters and getters forward to the held
 * QDelegateCheckBox.
 */
#include "widgets/views/QRNItemControlDelegate.h"

#include "widgets/views/QDelegateCheckBox.h"
#include "widgets/views/QDelegateControl.h"

// Owned through d and deleted in the destructor; the check box lives here by value, so its images,
// margins and position go with the delegate.
struct QRNItemControlDelegate::Private
{
    int hoverRow = -1;
    bool mouseInCtrlRect = false;
    int mouseState = 0;
    QPoint mousePoint{0, 0};
    QString hoveredTip;
    QDelegateCheckBox checkbox;
};

QRNItemControlDelegate::QRNItemControlDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , d(new Private)
{
}

QRNItemControlDelegate::~QRNItemControlDelegate()
{
    delete d;
}

bool QRNItemControlDelegate::addButtonWidget(QDelegateControl* group)
{
    // A null group is refused and leaves the map as it was. A non-null one replaces any group
    // already under its column, and the map holds the pointer without ever deleting it.
    if (!group)
        return false;
    m_mapColumnControl.insert(group->column(), group);
    return true;
}

void QRNItemControlDelegate::removeColumnWidget(int column) { m_mapColumnControl.remove(column); }

QDelegateControl* QRNItemControlDelegate::groupForColumn(int column) const
{
    // nullptr for a column with no registered group, so callers must check before use.
    return m_mapColumnControl.value(column, nullptr);
}

// The base only stores the row; the setter is virtual so a subclass can react to hover changes.
void QRNItemControlDelegate::setHoverRow(int row) { d->hoverRow = row; }
int QRNItemControlDelegate::hoverRow() const { return d->hoverRow; }
void QRNItemControlDelegate::setMouseInCtrlRect(bool inside) { d->mouseInCtrlRect = inside; }
bool QRNItemControlDelegate::mouseInCtrlRect() const { return d->mouseInCtrlRect; }
void QRNItemControlDelegate::setMouseState(int state) { d->mouseState = state; }
int QRNItemControlDelegate::getMouseState() const { return d->mouseState; }
void QRNItemControlDelegate::setMousePoint(const QPoint& point) { d->mousePoint = point; }
QPoint QRNItemControlDelegate::getMousePoint() const { return d->mousePoint; }
void QRNItemControlDelegate::setHoveredControlTip(const QString& tip) { d->hoveredTip = tip; }
QString QRNItemControlDelegate::hoveredControlTip() const { return d->hoveredTip; }
const QDelegateCheckBox& QRNItemControlDelegate::checkbox() const { return d->checkbox; }
void QRNItemControlDelegate::setCheckboxEnable(bool enable) { d->checkbox.setEnabled(enable); }
bool QRNItemControlDelegate::checkboxEnable() const { return d->checkbox.isEnabled(); }

void QRNItemControlDelegate::setCheckboxImage(const QString& unchecked, const QString& partially,
                                              const QString& checked)
{
    d->checkbox.setImages(unchecked, partially, checked);
}

QImage QRNItemControlDelegate::unCheckedImage() const { return d->checkbox.unCheckedImage(); }
QImage QRNItemControlDelegate::partiallyImage() const { return d->checkbox.partiallyImage(); }
QImage QRNItemControlDelegate::checkedImage() const { return d->checkbox.checkedImage(); }
// One margin for all four sides of the check box's hit area, e.g. 3 gives 3,3,3,3.
void QRNItemControlDelegate::setCheckboxOffest(int all) { d->checkbox.setHitMargins(all, all, all, all); }

void QRNItemControlDelegate::setCheckboxOffest(int left, int top, int right, int bottom)
{
    d->checkbox.setHitMargins(left, top, right, bottom);
}

void QRNItemControlDelegate::getCheckboxOffest(int& left, int& top, int& right, int& bottom) const
{
    d->checkbox.getHitMargins(left, top, right, bottom);
}

void QRNItemControlDelegate::setCheckboxPos(const QPoint& pos) { d->checkbox.setPos(pos); }
QPoint QRNItemControlDelegate::checkboxPos() const { return d->checkbox.pos(); }
