/*
 * Pairs a tab strip with a scroll area whose pages sit one after another along the scroll
 * direction, and keeps the strip's current tab and the scroll position in step. Tab activation
 * goes through tabActivatedCurrent, which announces the page and scrolls to its offset. Scroll
 * changes go through sliderMoved, which walks the page lengths to find the page under the scroll
 * value and makes its tab current. Both add previewHeight, so scrolling to a tab leaves that many
 * pixels of the page before it visible and still selects that tab. The tab at index i, items[i]
 * and the i-th page are added together in addItem and must stay in that order.
 */
#include "widgets/controls/QRNTabScrollView.h"

#include "widgets/controls/QRNBtnScrollTabFrame.h"
#include "widgets/controls/QRNScrollAreaWgt.h"

#include <QList>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

struct QRNTabScrollView::Private
{
    bool vertical = true;
    QRNScrollAreaWgt* contentArea = nullptr;
    QRNBaseScrollTabFrame* tabArea = nullptr;
    QRNTabScrollViewStyle style;
    // Filler after the last page, created by refreshPresetWgt and sized by recalcPresetWgt; it is
    // null until then, or when there are no items.
    QRNWidget* presetWgt = nullptr;
    QList<QRN_TabItemInfo> items;
    // Pixels of the previous page left visible above a page that is scrolled to; the same amount
    // is added to the scroll value when picking the current page, so both agree.
    int previewHeight = 20;
};

QRNTabScrollView::QRNTabScrollView(bool vertical, QWidget* parent)
    : QRNWidget(parent)
    , d(new Private)
{
    init(vertical);
    setViewUiStyle(QRNTabScrollViewStyle());
    setBackgrounColor(QColor(0, 0, 255));
}

// Vertical as well; unlike the other constructor it applies no style and no background colour.
QRNTabScrollView::QRNTabScrollView(QWidget* parent)
    : QRNWidget(parent)
    , d(new Private)
{
    init(true);
}

QRNTabScrollView::~QRNTabScrollView()
{
    delete d;
}

// The content area must exist before contentScrollBar is called, since the bar is fetched through
// its scroll area.
void QRNTabScrollView::init(bool vertical)
{
    d->vertical = vertical;
    d->contentArea = new QRNScrollAreaWgt(vertical ? QRNScrollAreaWgt::VerticalStart : QRNScrollAreaWgt::HorizontalStart,
                                          this);
    d->tabArea = new QRNBtnScrollTabFrame(
        vertical ? QRNBtnScrollTabFrame::DirectionVertical : QRNBtnScrollTabFrame::DirectionHorizontal, this);
    d->contentArea->show();
    d->tabArea->show();
    connect(d->tabArea, &QRNBaseScrollTabFrame::activated, this, &QRNTabScrollView::tabActivatedCurrent);
    connect(contentScrollBar(), &QScrollBar::valueChanged, this, &QRNTabScrollView::sliderMoved);
}

// The bar that moves along the pages: vertical for a vertical view, horizontal otherwise.
QScrollBar* QRNTabScrollView::contentScrollBar() const
{
    QScrollArea* area = d->contentArea->scrollArea();
    return d->vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

// The filler takes the content colour so it blends with the area behind the pages.
void QRNTabScrollView::setViewUiStyle(const QRNTabScrollViewStyle& style)
{
    d->style = style;
    if (d->tabArea)
        d->tabArea->setAreaBgColor(style.tabAreaColor);
    d->contentArea->setScrollAreaColor(style.contentAreaColor);
    if (d->presetWgt) {
        d->presetWgt->setBackgrounColor(style.contentAreaColor);
        d->presetWgt->update();
    }
}

QRNTabScrollViewStyle QRNTabScrollView::getViewUiStyle() const { return d->style; }
QRNScrollAreaWgt* QRNTabScrollView::contentAreaWgt() const { return d->contentArea; }
QRNBaseScrollTabFrame* QRNTabScrollView::tabAreaWgt() const { return d->tabArea; }

// Only moves the activation connection to the new strip; the old strip is neither deleted nor
// hidden, and the new one is placed by resetControlLocation.
void QRNTabScrollView::setTabAreaWgt(QRNBaseScrollTabFrame* tabArea)
{
    if (!tabArea || tabArea == d->tabArea)
        return;
    if (d->tabArea)
        disconnect(d->tabArea, &QRNBaseScrollTabFrame::activated, this, &QRNTabScrollView::tabActivatedCurrent);
    d->tabArea = tabArea;
    connect(tabArea, &QRNBaseScrollTabFrame::activated, this, &QRNTabScrollView::tabActivatedCurrent);
}

// Tab and page are appended together so one index addresses both; the result is always true.
bool QRNTabScrollView::addItem(const QRN_TabItemInfo& info)
{
    if (d->tabArea)
        d->tabArea->addItem(info.tabText, info.iconPath);
    d->contentArea->addItemWgt(info.pageWgt);
    d->items.append(info);
    return true;
}

bool QRNTabScrollView::addItem(const QString& text, const QString& iconPath, QWidget* page)
{
    QRN_TabItemInfo info;
    info.tabText = text;
    info.iconPath = iconPath;
    info.pageWgt = page;
    return addItem(info);
}

// The strip handles its own index range; the stored caption changes only for an index within
// items.
void QRNTabScrollView::setItemText(int index, const QString& text)
{
    if (d->tabArea)
        d->tabArea->setItemText(index, text);
    if (index >= 0 && index < d->items.size())
        d->items[index].tabText = text;
}

int QRNTabScrollView::count() const { return d->items.size(); }

QWidget* QRNTabScrollView::getItemWgt(int index) const
{
    return index >= 0 && index < d->items.size() ? d->items.at(index).pageWgt : nullptr;
}

void QRNTabScrollView::setItemPreviewHeight(int height) { d->previewHeight = height; }

// Hands the bar to the scroll area and wires both its value and range signals; the single step is
// 4 pixels.
void QRNTabScrollView::setContentAreaScrollBar(QScrollBar* bar, bool vertical)
{
    if (!bar)
        return;
    if (vertical)
        d->contentArea->scrollArea()->setVerticalScrollBar(bar);
    else
        d->contentArea->scrollArea()->setHorizontalScrollBar(bar);
    bar->setSingleStep(4);
    connect(bar, &QScrollBar::valueChanged, this, &QRNTabScrollView::sliderMoved);
    connect(bar, &QScrollBar::rangeChanged, this, &QRNTabScrollView::sliderRangeChanged);
}

// Length of a page along the scroll direction; an item without a page takes no space.
int QRNTabScrollView::pageLength(int index) const
{
    const QWidget* page = d->items.at(index).pageWgt;
    if (!page)
        return 0;
    return d->vertical ? page->height() : page->width();
}

// Where a page starts in the scrolled column: the lengths of the pages before it, without the
// list's spacing, so that scrolling to a tab and finding the tab at a position agree exactly.
int QRNTabScrollView::offsetOf(int index) const
{
    int offset = 0;
    // Example: page lengths 300, 200 and 400 give offsets 0, 300 and 500.
    for (int k = 0; k < index && k < d->items.size(); ++k)
        offset += pageLength(k);
    return offset;
}

// Scrolls so the page starts previewHeight below the top edge: offset 500 with previewHeight 20
// sets the bar to 480. For index 0 the value is negative, and the scroll bar clamps it to its
// minimum.
void QRNTabScrollView::contentAreaToIndex(int index)
{
    if (index < 0 || index >= d->items.size() || !d->items.at(index).pageWgt)
        return;
    contentScrollBar()->setValue(offsetOf(index) - d->previewHeight);
}

// Announces the strip's current page first, then scrolls; when the bar can reach that value,
// sliderMoved then finds the same tab current and emits nothing more.
void QRNTabScrollView::tabActivatedCurrent(int index)
{
    sendCurrenWgt();
    contentAreaToIndex(index);
}

// Emits only when the strip's index really changes; without a strip, any index except -1 emits.
// The scroll happens either way and ignores indexes that have no page.
void QRNTabScrollView::setCurrentIndex(int index)
{
    if (d->tabArea) {
        const int before = d->tabArea->getCurrentIndex();
        d->tabArea->setCurrentIndex(index);
        if (index != before)
            sendCurrenWgt();
    } else if (index != -1) {
        sendCurrenWgt();
    }
    contentAreaToIndex(index);
}

// Prefers the strip's current tab. Without a usable one it falls back to the page whose geometry
// contains the scroll value plus previewHeight, edges included. Emits nothing when neither finds a
// page.
void QRNTabScrollView::sendCurrenWgt()
{
    const int current = d->tabArea ? d->tabArea->getCurrentIndex() : -1;
    if (current >= 0 && current < d->items.size() && d->items.at(current).pageWgt) {
        emit emitCurrentWgtChange(d->items.at(current).pageWgt);
        return;
    }
    const int v = contentScrollBar()->value() + d->previewHeight;
    for (const QRN_TabItemInfo& item : qAsConst(d->items)) {
        if (!item.pageWgt)
            continue;
        const QRect span = item.pageWgt->geometry();
        const bool inside = d->vertical ? span.top() <= v && v <= span.bottom() : span.left() <= v && v <= span.right();
        if (inside) {
            emit emitCurrentWgtChange(item.pageWgt);
            return;
        }
    }
}

// Example: lengths 300, 200 and 400 with previewHeight 20; a value of 290 gives 310, which lies in
// [300, 500), so tab 1 becomes current. Each range is half-open, so a position on a boundary
// belongs to the later page.
void QRNTabScrollView::sliderMoved(int value)
{
    const int a = value + d->previewHeight;
    const int current = d->tabArea ? d->tabArea->getCurrentIndex() : -1;
    int offset = 0;
    for (int k = 0; k < d->items.size(); ++k) {
        const int length = pageLength(k);
        if (d->items.at(k).pageWgt && offset <= a && a < offset + length) {
            // Made current by call, the strip reports no activation, so the view stays put.
            if (d->tabArea)
                d->tabArea->setCurrentIndex(k);
            if (k != current)
                sendCurrenWgt();
            return;
        }
        offset += length;
    }
    // Past every page, as inside the filler, the current tab is kept and its page is announced
    // again.
    if (current != -1)
        sendCurrenWgt();
}

// Keeps the current tab's page in place when the pages change size; it is connected only for bars
// set through setContentAreaScrollBar.
void QRNTabScrollView::sliderRangeChanged(int, int)
{
    if (!d->tabArea)
        return;
    const int current = d->tabArea->getCurrentIndex();
    if (current != -1)
        setCurrentIndex(current);
}

// Rebuilds the filler from scratch, so it must be called again after items change; with no items
// no filler is made.
void QRNTabScrollView::refreshPresetWgt()
{
    if (d->presetWgt) {
        d->contentArea->removeItemWgt(d->presetWgt);
        delete d->presetWgt;
        d->presetWgt = nullptr;
    }
    if (d->items.isEmpty())
        return;
    d->presetWgt = new QRNWidget();
    d->presetWgt->setBackgrounColor(d->style.contentAreaColor);
    // Placed before it is sized: shown while still parentless it would open as a window.
    d->contentArea->addItemWgt(d->presetWgt);
    recalcPresetWgt();
}

// Makes the last page plus the filler exactly one page step long, so the last page can be scrolled
// up to the top. Example: a pageStep of 600 and a last page of 250 give a filler of 350; a last
// page of 600 or more hides the filler.
void QRNTabScrollView::recalcPresetWgt()
{
    if (!d->presetWgt)
        return;
    int last = -1;
    // The search stops at index 1, so with a single item the filler is left as it is.
    for (int k = d->items.size() - 1; k >= 1; --k) {
        if (d->items.at(k).pageWgt) {
            last = k;
            break;
        }
    }
    if (last < 0)
        return;
    const int pageStep = contentScrollBar()->pageStep();
    const int length = pageLength(last);
    if (length >= pageStep) {
        d->presetWgt->hide();
        return;
    }
    if (d->vertical)
        d->presetWgt->setFixedHeight(pageStep - length);
    else
        d->presetWgt->setFixedWidth(pageStep - length);
    d->presetWgt->show();
}

// Vertical example with tabAreaSize 100, separatorWidth 2 and width 500: the strip spans x 0 to
// 99, paintEvent fills the gap at 100 to 101, and the content starts at 102. The filler is then
// refitted to the new size.
void QRNTabScrollView::resetControlLocation()
{
    const int T = d->style.tabAreaSize;
    const int g = d->style.separatorWidth;
    const int W = width();
    const int H = height();
    if (d->vertical) {
        if (d->tabArea)
            d->tabArea->setGeometry(QRect(QPoint(0, 0), QPoint(T - 1, H - 1)));
        d->contentArea->setGeometry(QRect(QPoint(T + g, 0), QPoint(W, H - 1)));
    } else {
        if (d->tabArea)
            d->tabArea->setGeometry(QRect(QPoint(0, 0), QPoint(W - 1, T - 1)));
        d->contentArea->setGeometry(QRect(QPoint(0, T - 1 + g), QPoint(W - 1, H - 2)));
    }
    recalcPresetWgt();
}

// Fills only the gap that resetControlLocation leaves between strip and pages; a zero or negative
// separatorWidth paints nothing over the base.
void QRNTabScrollView::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    const int T = d->style.tabAreaSize;
    const int g = d->style.separatorWidth;
    if (g <= 0)
        return;
    QPainter painter(this);
    if (d->vertical)
        painter.fillRect(QRect(QPoint(T, 0), QPoint(T + g - 1, height() - 1)), d->style.separatorColor);
    else
        painter.fillRect(QRect(QPoint(0, T), QPoint(width() - 1, T + g - 1)), d->style.separatorColor);
}

void QRNTabScrollView::showEvent(QShowEvent* event)
{
    QRNWidget::showEvent(event);
}
