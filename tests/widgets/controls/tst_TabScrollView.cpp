// Tab scroll views: the scroll area's layout per direction, the button strip's current-tab rules
// and signals, and the view's scrolling, tab following, filler, layout and separator.
#include "RecordingPaintDevice.h"

#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBtnScrollTabFrame.h"
#include "widgets/controls/QRNScrollAreaWgt.h"
#include "widgets/controls/QRNTabScrollView.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QRNScrollAreaWgt::Direction)

namespace {

// Makes a parentless page whose length along the scroll axis is fixed, so page offsets in the view
// are exact sums of the given lengths, e.g. pages 300 and 200 put the third page's top at 500.
QWidget* page(int length, bool vertical = true)
{
    auto* w = new QWidget();
    if (vertical)
        w->setFixedHeight(length);
    else
        w->setFixedWidth(length);
    return w;
}

// The content area's own vertical bar, the one whose value the view reads to pick the current tab
// and sets when a tab is chosen.
QScrollBar* verticalBar(QRNTabScrollView& view)
{
    return view.contentAreaWgt()->scrollArea()->verticalScrollBar();
}

// The qobject_cast yields nullptr when the view's tab area is some other kind of frame.
QRNBtnScrollTabFrame* strip(QRNTabScrollView& view)
{
    return qobject_cast<QRNBtnScrollTabFrame*>(view.tabAreaWgt());
}

// A shown vertical view with pages of the given heights, laid out.
void fill(QRNTabScrollView& view, const QList<int>& heights)
{
    // Each page gets a numbered caption and no icon; its tab index equals its position in heights.
    for (int i = 0; i < heights.size(); ++i)
        view.addItem(QString("tab %1").arg(i), QString(), page(heights.at(i)));
    view.resize(500, 300);
    // The view is shown and exposed so the scroll area has a real viewport of 300 pixels; scroll
    // ranges and page steps depend on it.
    view.show();
    // QVERIFY inside this void helper only returns from fill, so a failed exposure is reported but
    // the caller carries on.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Flushing posted layout requests settles the layouts now, so the scroll bar's range already
    // covers all pages when the caller reads it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Collects the page carried by each emission of the view's page signal, in emission order, so a
// whole sequence can be compared at once.
QList<QWidget*> pagesOf(const QSignalSpy& spy)
{
    QList<QWidget*> pages;
    for (const QList<QVariant>& args : spy)
        pages << args.at(0).value<QWidget*>();
    return pages;
}

// The strip the set-up callback adds into; a plain function pointer carries no context, so it is
// reached through this global, set just before use and cleared after.
QRNBtnScrollTabFrame* g_selfAddingStrip = nullptr;
// Adds the freshly made button to the strip from inside the set-up step, so the strip's own add
// that follows meets a duplicate and refuses it.
void addToStripFirst(QWidget* button)
{
    g_selfAddingStrip->addItem(qobject_cast<QRNBaseButton*>(button));
}

} // namespace

class tst_TabScrollView : public QObject
{
    Q_OBJECT
private slots:
    void scrollAreaLayout_data();
    void scrollAreaLayout();
    void scrollAreaItems();
    void stripAddsButtons();
    void stripCurrentByCallAndByClick();
    void clickOnTabScrollsToItsPage();
    void horizontalViewScrollsSideways();
    void scrollingMovesTheCurrentTab();
    void scrollingIntoTheFiller();
    void setCurrentIndexAndRangeChange();
    void filler();
    void layout_data();
    void layout();
    void styleAndDefaults();
    void replacedStrip();
};

// Each row gives a raw direction value, whether the area scrolls sideways, and whether a spacer
// comes before and after the list layout; e.g. "horizontal end" (9) has only a leading spacer, so
// the list sits at index 1 of a two-item layout.
void tst_TabScrollView::scrollAreaLayout_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<bool>("trailing");

    QTest::newRow("horizontal start") << 5 << true << false << true;
    QTest::newRow("horizontal end") << 9 << true << true << false;
    QTest::newRow("other odd: centred") << 13 << true << true << true;
    QTest::newRow("vertical start") << 6 << false << false << true;
    QTest::newRow("vertical end") << 10 << false << true << false;
    QTest::newRow("other even: centred") << 2 << false << true << true;
}

void tst_TabScrollView::scrollAreaLayout()
{
    QFETCH(int, direction);
    QFETCH(bool, horizontal);
    QFETCH(bool, leading);
    QFETCH(bool, trailing);

    // The raw integer is cast straight to Direction, so values without a named meaning are checked
    // too.
    QRNScrollAreaWgt area(QRNScrollAreaWgt::Direction(direction), nullptr);
    QScrollArea* scroll = area.scrollArea();
    QVERIFY(scroll->widgetResizable());
    QCOMPARE(scroll->frameStyle(), 0);
    // Only the scrolling axis gets a scroll bar; the other axis is switched off.
    QCOMPARE(scroll->horizontalScrollBarPolicy(), horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QCOMPARE(scroll->verticalScrollBarPolicy(), horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!horizontal)
        QCOMPARE(int(scroll->alignment()), 0x81);
    // Without any style the scrolled content widget paints white.
    QCOMPARE(scroll->widget()->palette().color(QPalette::Window), QColor(255, 255, 255));

    QBoxLayout* list = area.wgtMainLayout();
    QCOMPARE(list->objectName(), QString("m_listLayout"));
    QCOMPARE(list->direction(), horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Vertical lists keep 12 pixels between items; horizontal ones none.
    QCOMPARE(list->spacing(), horizontal ? 0 : 12);

    auto* content = qobject_cast<QBoxLayout*>(scroll->widget()->layout());
    QVERIFY(content);
    QCOMPARE(content->objectName(), QString(horizontal ? "m_contentLayout" : "m_centreLayout"));
    // The content layout holds the list plus one item per spacer: 1 for neither, 3 when centred.
    QCOMPARE(content->count(), 1 + int(leading) + int(trailing));
    // The list's position shows whether a leading spacer is in front of it.
    QCOMPARE(content->indexOf(list), leading ? 1 : 0);
    if (leading) {
        QSpacerItem* spacer = content->itemAt(0)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), horizontal ? QSize(40, 20) : QSize(20, 40));
        QCOMPARE(spacer->expandingDirections(), horizontal ? Qt::Horizontal : Qt::Vertical);
    }
    if (trailing) {
        QSpacerItem* spacer = content->itemAt(content->count() - 1)->spacerItem();
        QVERIFY(spacer);
        // The horizontal trailing spacer's hint is 28 high, not the 20 of the leading one.
        QCOMPARE(spacer->sizeHint(), horizontal ? QSize(40, 28) : QSize(20, 40));
    }
}

void tst_TabScrollView::scrollAreaItems()
{
    QRNScrollAreaWgt area;
    // A null widget is ignored and not counted.
    area.addItemWgt(nullptr);
    QCOMPARE(area.count(), 0);

    QWidget* first = page(30);
    QWidget* second = page(40);
    area.addItemWgt(first);
    area.addItemWgt(second);
    QCOMPARE(area.count(), 2);
    QCOMPARE(first->parentWidget(), area.scrollArea()->widget());
    // getItmeWgt returns nullptr for an index past the end.
    QCOMPARE(area.getItmeWgt(1), second);
    QCOMPARE(area.getItmeWgt(2), nullptr);
    QCOMPARE(area.getItemWgtIndex(second), 1);

    // Removing the first item shifts the later ones down: second goes from index 1 to 0.
    area.removeItemWgt(first);
    QCOMPARE(area.count(), 1);
    QCOMPARE(area.getItemWgtIndex(first), -1);
    QCOMPARE(area.getItemWgtIndex(second), 0);
    delete first; // removed, not deleted by the area
}

void tst_TabScrollView::stripAddsButtons()
{
    QRNBtnScrollTabFrame vertical(QRNBtnScrollTabFrame::DirectionVertical);
    QVERIFY(vertical.addItem("General", QString()));
    auto* made = qobject_cast<QRNBaseButton*>(vertical.getItemWgt(0));
    QVERIFY(made);
    QCOMPARE(made->text(), QString("General"));
    // A vertical strip makes each button 80 x 25 and pins its height at 25.
    QCOMPARE(made->size(), QSize(80, 25));
    QCOMPARE(made->minimumHeight(), 25);
    QCOMPARE(made->maximumHeight(), 25);
    QVERIFY(made->isCheckable());
    QCOMPARE(vertical.scrollAreaWgt()->count(), 1);

    // A horizontal strip fixes the width instead.
    QRNBtnScrollTabFrame horizontal(QRNBtnScrollTabFrame::DirectionHorizontal);
    auto* own = new QRNBaseButton();
    // The button's size before adding decides its fixed width in a horizontal strip: 64 here, with
    // the height left free.
    own->resize(64, 30);
    QVERIFY(horizontal.addItem(own));
    QCOMPARE(own->minimumWidth(), 64);
    QCOMPARE(own->maximumWidth(), 64);
    QVERIFY(own->maximumHeight() > 30);
    // A button already in the strip and a null button are both refused, leaving the count at 1.
    QVERIFY(!horizontal.addItem(own));
    QVERIFY(!horizontal.addItem(nullptr));
    QCOMPARE(horizontal.scrollAreaWgt()->count(), 1);

    // The set-up function runs on every made button; when the strip then refuses the button,
    // the button made for it is deleted.
    g_selfAddingStrip = &horizontal;
    horizontal.setInitItemWgtFun(addToStripFirst);
    QVERIFY(!horizontal.addItem("Twice", QString()));
    // Back at one item: the button the callback added is not left in the area either.
    QCOMPARE(horizontal.scrollAreaWgt()->count(), 1);
    QCOMPARE(horizontal.getItemWgt(1), nullptr);
    g_selfAddingStrip = nullptr;

    horizontal.setItemText(0, "Renamed");
    QCOMPARE(own->text(), QString("Renamed"));
    // An out-of-range index is accepted without effect.
    horizontal.setItemText(7, "nothing");

    // A QPointer clears itself once the button is destroyed, showing clearAll deleted it.
    QPointer<QRNBaseButton> watched = own;
    horizontal.clearAll();
    QCOMPARE(horizontal.scrollAreaWgt()->count(), 0);
    // The button's destruction only shows after deferred deletes are flushed, which points to
    // deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watched);
}

void tst_TabScrollView::stripCurrentByCallAndByClick()
{
    QRNBtnScrollTabFrame frame(QRNBtnScrollTabFrame::DirectionVertical);
    for (const char* text : {"a", "b", "c"})
        frame.addItem(text, QString());
    frame.resize(100, 200);
    frame.show();
    // A new strip has no current tab.
    QCOMPARE(frame.getCurrentIndex(), -1);

    QStringList order;
    // Both signals append to one list, so their relative order is checked as well as their count.
    connect(&frame, &QRNBaseScrollTabFrame::currentIndexChanged, [&](int i) { order << QString("changed %1").arg(i); });
    connect(&frame, &QRNBaseScrollTabFrame::activated, [&](int i) { order << QString("activated %1").arg(i); });

    // Choosing a tab by call emits currentIndexChanged only, never activated.
    frame.setCurrentIndex(1);
    QCOMPARE(order, QStringList{"changed 1"});
    QCOMPARE(frame.getCurrentIndex(), 1);
    // The button made current by a call is disabled.
    QVERIFY(!frame.getItemWgt(1)->isEnabled());
    // Setting the same index again or an out-of-range one emits nothing.
    frame.setCurrentIndex(1);
    frame.setCurrentIndex(5);
    QCOMPARE(order.size(), 1);

    order.clear();
    // A click emits the change first and then activated; the clicked current button stays enabled,
    // while the previous one is re-enabled and unchecked.
    QTest::mouseClick(frame.getItemWgt(2), Qt::LeftButton);
    QCOMPARE(order, (QStringList{"changed 2", "activated 2"}));
    QCOMPARE(frame.getCurrentIndex(), 2);
    QVERIFY(frame.getItemWgt(2)->isEnabled());
    QVERIFY(frame.getItemWgt(1)->isEnabled());
    QVERIFY(!qobject_cast<QRNBaseButton*>(frame.getItemWgt(1))->isChecked());

    // A second click on the current tab keeps it current.
    order.clear();
    QTest::mouseClick(frame.getItemWgt(2), Qt::LeftButton);
    QCOMPARE(order, (QStringList{"changed 2", "activated 2"}));
    QCOMPARE(frame.getCurrentIndex(), 2);

    // resetCurrentState returns the strip to no current tab.
    frame.resetCurrentState();
    QCOMPARE(frame.getCurrentIndex(), -1);
}

void tst_TabScrollView::clickOnTabScrollsToItsPage()
{
    QRNTabScrollView view(true);
    fill(view, {300, 200, 400});
    QScrollBar* bar = verticalBar(view);
    // Pages 900 high in a 300 viewport leave room to scroll at least to 480.
    QVERIFY(bar->maximum() >= 480);
    QSignalSpy pages(&view, &QRNTabScrollView::emitCurrentWgtChange);

    QTest::mouseClick(strip(view)->getItemWgt(2), Qt::LeftButton);
    // A click scrolls to the page's top minus a preview height of 20: page 2 starts at 300 + 200 =
    // 500, so the bar goes to 480.
    QCOMPARE(bar->value(), 300 + 200 - 20);
    QCOMPARE(pagesOf(pages), QList<QWidget*>{view.getItemWgt(2)});
    // The clicked tab becomes the strip's current one.
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), 2);

    // With no preview height the page's own offset is scrolled to.
    view.setItemPreviewHeight(0);
    QTest::mouseClick(strip(view)->getItemWgt(1), Qt::LeftButton);
    // With the preview at 0, page 1's top, 300, is the target.
    QCOMPARE(bar->value(), 300);
    QCOMPARE(pagesOf(pages).last(), view.getItemWgt(1));
}

void tst_TabScrollView::horizontalViewScrollsSideways()
{
    QRNTabScrollView view(false);
    // Pages are given fixed widths so their offsets add up sideways.
    for (int width : {300, 200, 400})
        view.addItem("tab", QString(), page(width, false));
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = view.contentAreaWgt()->scrollArea()->horizontalScrollBar();
    QSignalSpy pages(&view, &QRNTabScrollView::emitCurrentWgtChange);

    QTest::mouseClick(strip(view)->getItemWgt(2), Qt::LeftButton);
    // Sideways scrolling follows the same rule: 300 + 200 − 20 = 480.
    QCOMPARE(bar->value(), 480);
    QCOMPARE(pagesOf(pages), QList<QWidget*>{view.getItemWgt(2)});

    // 280 plus the preview height of 20 reaches 300, the first column of page 1, so tab 1 follows.
    bar->setValue(280);
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), 1);
    QCOMPARE(pagesOf(pages).last(), view.getItemWgt(1));

    // The strip's own scroll bar can be replaced.
    auto* tabBar = new QScrollBar(Qt::Horizontal);
    // Setting a new bar on the strip's area makes it the strip's horizontal scroll bar.
    strip(view)->setScrollBar(tabBar, false);
    QCOMPARE(strip(view)->scrollAreaWgt()->scrollArea()->horizontalScrollBar(), tabBar);
}

void tst_TabScrollView::scrollingMovesTheCurrentTab()
{
    QRNTabScrollView view(true);
    fill(view, {300, 200, 400});
    QScrollBar* bar = verticalBar(view);
    QSignalSpy pages(&view, &QRNTabScrollView::emitCurrentWgtChange);
    QSignalSpy activated(view.tabAreaWgt(), &QRNBaseScrollTabFrame::activated);

    // The tab under the top edge is found at value + 20; 279 still lands in page 0 (rows 0 to
    // 299).
    bar->setValue(279); // 279 + 20 is the last row of page 0
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), 0);
    QCOMPARE(pagesOf(pages), QList<QWidget*>{view.getItemWgt(0)});

    bar->setValue(280); // the top edge plus the preview height enters page 1
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), 1);
    QCOMPARE(pagesOf(pages).last(), view.getItemWgt(1));
    // Moving within page 0 and then into page 1 emits once for each page.
    QCOMPARE(pages.count(), 2);
    // A tab made current by scrolling is disabled like one set by call.
    QVERIFY(!strip(view)->getItemWgt(1)->isEnabled());

    // At 350 and 479 the top edge plus 20 (370 and 499) is still inside page 1 (500 is page 2), so
    // nothing new is emitted.
    bar->setValue(350);
    bar->setValue(479);
    QCOMPARE(pages.count(), 2);
    QCOMPARE(bar->value(), 479); // the view did not scroll itself
    // Scrolling never emits the strip's activated signal.
    QCOMPARE(activated.count(), 0);
}

void tst_TabScrollView::scrollingIntoTheFiller()
{
    // Pages 300 + 200 + 40 = 540 long; the filler (300 - 40) lets the bar reach past that.
    QRNTabScrollView view(true);
    fill(view, {300, 200, 40});
    // The filler is only added by refreshPresetWgt, and its layout must settle before the bar's
    // range grows past the pages.
    view.refreshPresetWgt();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = verticalBar(view);
    QVERIFY(bar->maximum() >= 535);
    QSignalSpy pages(&view, &QRNTabScrollView::emitCurrentWgtChange);

    // No tab current: a position past the pages reports nothing.
    bar->setValue(530);
    // At 530 the top edge plus 20 is 550, past all pages; with no current tab nothing is chosen or
    // emitted.
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), -1);
    QCOMPARE(pages.count(), 0);

    view.setCurrentIndex(1);
    pages.clear();
    // Once a tab is current, positions past the pages keep it current and report its page again on
    // each value change, even though it doesn't change.
    bar->setValue(530);
    bar->setValue(535);
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), 1);
    QCOMPARE(pagesOf(pages), (QList<QWidget*>{view.getItemWgt(1), view.getItemWgt(1)}));
}

void tst_TabScrollView::setCurrentIndexAndRangeChange()
{
    QRNTabScrollView view(true);
    auto* bar = new QScrollBar(Qt::Vertical);
    // Installing the bar sets its single step to 4; it then serves as the content area's vertical
    // bar.
    view.setContentAreaScrollBar(bar, true);
    QCOMPARE(bar->singleStep(), 4);
    fill(view, {300, 200, 400});
    QCOMPARE(verticalBar(view), bar);
    QSignalSpy pages(&view, &QRNTabScrollView::emitCurrentWgtChange);

    view.setCurrentIndex(2);
    // setCurrentIndex scrolls like a click: 500 − 20 = 480.
    QCOMPARE(bar->value(), 480);
    QCOMPARE(pagesOf(pages), QList<QWidget*>{view.getItemWgt(2)});
    QVERIFY(!strip(view)->getItemWgt(2)->isEnabled());

    // The same tab again emits nothing but scrolls back to it.
    bar->setValue(490);
    // Choosing the current tab again emits nothing but still scrolls back to 480.
    view.setCurrentIndex(2);
    QCOMPARE(bar->value(), 480);
    QCOMPARE(pages.count(), 1);

    // A longer page above keeps the current page in place once the range follows.
    view.getItemWgt(0)->setFixedHeight(350);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // QTRY_COMPARE waits because the range change and the view's follow-up scroll may arrive
    // through the event loop.
    QTRY_COMPARE(bar->value(), 350 + 200 - 20);
    QCOMPARE(view.tabAreaWgt()->getCurrentIndex(), 2);

    // An invalid tab scrolls nowhere.
    view.setCurrentIndex(9);
    // An index past the last tab leaves the bar where it was.
    QCOMPARE(bar->value(), 530);
}

void tst_TabScrollView::filler()
{
    // Only the content colour is changed; it should reach the filler's background.
    QRNTabScrollViewStyle style;
    style.contentAreaColor = QColor(10, 20, 30);

    QRNTabScrollView view(true);
    view.setViewUiStyle(style);
    fill(view, {300, 120});
    const int pageStep = verticalBar(view)->pageStep();
    // With a 300-high viewport the page step is 300.
    QCOMPARE(pageStep, 300);
    view.refreshPresetWgt();
    // Two pages plus the filler appended after them.
    QCOMPARE(view.contentAreaWgt()->count(), 3);
    auto* filler = qobject_cast<QRNWidget*>(view.contentAreaWgt()->getItmeWgt(2));
    QVERIFY(filler);
    // The filler is page step minus the last page's height, 300 − 120 = 180, so the last page can
    // still be scrolled to the top.
    QCOMPARE(filler->height(), pageStep - 120);
    QCOMPARE(filler->getBackgrounColor(), QColor(10, 20, 30));
    QVERIFY(!filler->isHidden());

    // Refreshing replaces the filler; a last page as long as the page step hides it.
    QPointer<QWidget> old = filler;
    view.getItemWgt(1)->setFixedHeight(300);
    view.refreshPresetWgt();
    // Each refresh deletes the old filler and appends a new one, so the count stays 3.
    QVERIFY(!old);
    QCOMPARE(view.contentAreaWgt()->count(), 3);
    // A last page 300 high leaves 300 − 300 = 0 for the filler, which is then hidden.
    QVERIFY(view.contentAreaWgt()->getItmeWgt(2)->isHidden());

    // A single tab is never measured: the filler keeps the size it was made with.
    QRNTabScrollView single(true);
    fill(single, {50});
    single.refreshPresetWgt();
    QWidget* lone = single.contentAreaWgt()->getItmeWgt(1);
    QVERIFY(lone);
    // No fixed height was applied: the lone filler keeps default minimum and maximum heights.
    QCOMPARE(lone->minimumHeight(), 0);
    QCOMPARE(lone->maximumHeight(), QWIDGETSIZE_MAX);

    QRNTabScrollView empty(true);
    empty.refreshPresetWgt();
    // A view with no pages gets no filler.
    QCOMPARE(empty.contentAreaWgt()->count(), 0);
}

void tst_TabScrollView::layout_data()
{
    // Each row gives the view's orientation, the tab area size, the separator width, and the
    // expected tab area, content area and separator rectangles in a 500 x 300 view.
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("tabSize");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QRect>("tabArea");
    QTest::addColumn<QRect>("contentArea");
    QTest::addColumn<QRect>("separator");

    // 500 x 300; rectangles from corners: the vertical content area reaches one column past the view.
    QTest::newRow("vertical") << true << 120 << 3 << QRect(QPoint(0, 0), QPoint(119, 299))
                              << QRect(QPoint(123, 0), QPoint(500, 299)) << QRect(QPoint(120, 0), QPoint(122, 299));
    QTest::newRow("vertical, no gap") << true << 100 << 0 << QRect(QPoint(0, 0), QPoint(99, 299))
                                      << QRect(QPoint(100, 0), QPoint(500, 299)) << QRect();
    // Horizontal: tabs take rows 0 to 39, the 2-row separator rows 40 to 41, and the content
    // starts at 41.
    QTest::newRow("horizontal") << false << 40 << 2 << QRect(QPoint(0, 0), QPoint(499, 39))
                                << QRect(QPoint(0, 41), QPoint(499, 298)) << QRect(QPoint(0, 40), QPoint(499, 41));
}

void tst_TabScrollView::layout()
{
    QFETCH(bool, vertical);
    QFETCH(int, tabSize);
    QFETCH(int, gap);
    QFETCH(QRect, tabArea);
    QFETCH(QRect, contentArea);
    QFETCH(QRect, separator);

    QRNTabScrollView view(vertical);
    QRNTabScrollViewStyle style;
    style.tabAreaSize = tabSize;
    style.separatorWidth = gap;
    style.separatorColor = QColor(1, 2, 3);
    view.setViewUiStyle(style);
    view.resize(500, 300);
    view.show();
    // Geometry is checked right after show, without waiting for exposure.
    QCOMPARE(view.tabAreaWgt()->geometry(), tabArea);
    QCOMPARE(view.contentAreaWgt()->geometry(), contentArea);
    // The strip's scroll area fills the whole tab area at its origin.
    QCOMPARE(strip(view)->scrollAreaWgt()->geometry(), QRect(QPoint(0, 0), tabArea.size()));

    // The recording device keeps each paint call, so the fills the view makes can be inspected.
    RecordingPaintDevice device(view.size());
    view.render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    const QVector<PaintCall> fills = device.callsOf(PaintCall::Rects);
    QVERIFY(!fills.isEmpty());
    // The first fill uses the view's blue background.
    QCOMPARE(fills.first().brush.color(), QColor(0, 0, 255));
    // With no separator width, only the background is filled; otherwise the second fill is the
    // separator in its style colour.
    if (separator.isNull()) {
        QCOMPARE(fills.size(), 1);
    } else {
        QCOMPARE(fills.size(), 2);
        QCOMPARE(fills.last().target.toRect(), separator);
        QCOMPARE(fills.last().brush.color(), QColor(1, 2, 3));
    }
}

void tst_TabScrollView::styleAndDefaults()
{
    QRNTabScrollView styled(true);
    const QRNTabScrollViewStyle defaults = styled.getViewUiStyle();
    // A default style has a 100-pixel tab area in grey and no separator.
    QCOMPARE(defaults.tabAreaSize, 100);
    QCOMPARE(defaults.tabAreaColor, QColor(125, 125, 125));
    QCOMPARE(defaults.separatorWidth, 0);
    QCOMPARE(styled.getBackgrounColor(), QColor(0, 0, 255));
    // The style's tab colour reaches the strip's scrolled content widget.
    QCOMPARE(strip(styled)->scrollAreaWgt()->scrollArea()->widget()->palette().color(QPalette::Window),
             QColor(125, 125, 125));

    QRNTabScrollViewStyle style;
    style.tabAreaColor = QColor(46, 49, 59);
    style.contentAreaColor = QColor(39, 41, 50);
    // A new style recolours both areas' content widgets.
    styled.setViewUiStyle(style);
    QCOMPARE(strip(styled)->scrollAreaWgt()->scrollArea()->widget()->palette().color(QPalette::Window),
             QColor(46, 49, 59));
    QCOMPARE(styled.contentAreaWgt()->scrollArea()->widget()->palette().color(QPalette::Window),
             QColor(39, 41, 50));

    // Made without a style, the strip stays red and the pages white.
    QRNTabScrollView plain;
    QCOMPARE(strip(plain)->scrollAreaWgt()->scrollArea()->widget()->palette().color(QPalette::Window),
             QColor(255, 0, 0));
    QCOMPARE(plain.contentAreaWgt()->scrollArea()->widget()->palette().color(QPalette::Window),
             QColor(255, 255, 255));
    // The unstyled view's background is not blue.
    QVERIFY(plain.getBackgrounColor() != QColor(0, 0, 255));

    QWidget* p = page(10);
    QVERIFY(plain.addItem("One", QString(), p));
    plain.setItemText(0, "First");
    // setItemText ignores an index past the end.
    plain.setItemText(4, "none");
    QCOMPARE(plain.count(), 1);
    QCOMPARE(plain.getItemWgt(0), p);
    QCOMPARE(plain.getItemWgt(1), nullptr);
    // The text set on the view lands on the tab button at the same index.
    QCOMPARE(qobject_cast<QRNBaseButton*>(plain.tabAreaWgt()->getItemWgt(0))->text(), QString("First"));
}

void tst_TabScrollView::replacedStrip()
{
    QRNTabScrollView view(true);
    fill(view, {300, 200, 400});
    QRNBtnScrollTabFrame* old = strip(view);
    // The replacement is parented to the view and has its own three tabs.
    auto* replacement = new QRNBtnScrollTabFrame(QRNBtnScrollTabFrame::DirectionVertical, &view);
    for (const char* text : {"a", "b", "c"})
        replacement->addItem(text, QString());
    view.setTabAreaWgt(replacement);
    // A null strip is ignored and the replacement stays.
    view.setTabAreaWgt(nullptr);
    QCOMPARE(view.tabAreaWgt(), replacement);

    QScrollBar* bar = verticalBar(view);
    QTest::mouseClick(old->getItemWgt(2), Qt::LeftButton);
    // The old strip is no longer connected to the content, so clicking it does not scroll.
    QCOMPARE(bar->value(), 0);
    replacement->show();
    // The replacement drives the content: tab 2 scrolls to 480.
    QTest::mouseClick(replacement->getItemWgt(2), Qt::LeftButton);
    QCOMPARE(bar->value(), 480);
}

QTEST_MAIN(tst_TabScrollView)
#include "tst_TabScrollView.moc"
