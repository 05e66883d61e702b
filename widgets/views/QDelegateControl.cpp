/*
 * Holds one column's list of cell widgets together with the drawing settings that a delegate reads
 * when it lays them out in that column's cells. All state lives in a DrawWidgetList that the
 * control allocates and deletes, while the widgets themselves are only pointed to. The summed
 * width is updated as widgets are added. After any listed widget is resized, refreshAllWidgetWidth
 * must run again.
 */
#include "widgets/views/QDelegateControl.h"

#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNStyleProgress.h"

// The column number is fixed for the object's lifetime because no setter changes it.
QDelegateControl::QDelegateControl(int column)
    : d(new DrawWidgetList)
{
    d->m_nColumn = column;
}

QDelegateControl::~QDelegateControl()
{
    // Only the settings block is freed here. The listed widgets are not deleted.
    delete d;
}

bool QDelegateControl::addWidget(QWidget* widget)
{
    // A null widget is refused and leaves the list and the summed width unchanged. Duplicates are
    // not checked, so the same widget added twice counts its width twice.
    if (!widget)
        return false;
    d->m_listWidget.append(widget);
    // The width is read once, at the moment of adding. A later resize is not seen until
    // refreshAllWidgetWidth runs.
    d->m_nAllWidgetWidth += widget->width();
    return true;
}

bool QDelegateControl::addButton(QRNStyleButton* button) { return addWidget(button); }
bool QDelegateControl::addProgress(QRNStyleProgress* progress) { return addWidget(progress); }

void QDelegateControl::refreshAllWidgetWidth()
{
    d->m_nAllWidgetWidth = 0;
    // Rebuilds the sum from scratch. For example, widths 24 and 40 give 64.
    for (QWidget* widget : qAsConst(d->m_listWidget))
        d->m_nAllWidgetWidth += widget->width();
}

int QDelegateControl::count() const { return d->m_listWidget.size(); }

QWidget* QDelegateControl::widgetFromIndex(int index) const
{
    // Out-of-range indexes, negative ones included, give nullptr.
    return index >= 0 && index < d->m_listWidget.size() ? d->m_listWidget.at(index) : nullptr;
}

int QDelegateControl::column() const { return d->m_nColumn; }
// Hands out the internal block itself. It stays owned by this control and is deleted with it.
QDelegateControl::DrawWidgetList* QDelegateControl::getDrawWidgetList() const { return d; }
void QDelegateControl::setDrawAlignment(int alignment) { d->m_nDrawAlignment = alignment; }
int QDelegateControl::drawAlignment() const { return d->m_nDrawAlignment; }
void QDelegateControl::setDrawSpacing(int spacing) { d->m_nDrawSpacing = spacing; }
int QDelegateControl::drawSpacing() const { return d->m_nDrawSpacing; }
void QDelegateControl::setDrawWidth(int width) { d->m_nDrawWidth = width; }
int QDelegateControl::drawWidth() const { return d->m_nDrawWidth; }
void QDelegateControl::setDrawHeight(int height) { d->m_nDrawHeight = height; }
int QDelegateControl::drawHeight() const { return d->m_nDrawHeight; }
int QDelegateControl::allWidgetWidth() const { return d->m_nAllWidgetWidth; }
void QDelegateControl::setHoverShow(bool hoverOnly) { d->m_bHoverShow = hoverOnly; }
bool QDelegateControl::hoverShow() const { return d->m_bHoverShow; }
void QDelegateControl::setCustomDraw(bool custom) { d->m_bCustomDraw = custom; }
bool QDelegateControl::customDraw() const { return d->m_bCustomDraw; }
