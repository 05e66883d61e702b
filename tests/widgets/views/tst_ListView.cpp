// The icon grid view: hover items kept in its models and delegate, the delayed tool tip, keys,
// double clicks on embedded buttons, drags and a replaced scroll bar.
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNBaseSortModel.h"
#include "widgets/views/QRNListControlStyleDelegate.h"
#include "widgets/views/QRNListView.h"
#include "widgets/views/QRNStyleButton.h"

#include "widgets/views/ViewFixtures.h"

#include <QScrollBar>
#include <QtTest>
#include <QToolTip>

#include <memory>

namespace {
// Colours the tests expect from Qt::BackgroundRole: kHoverBg for the hovered row and kStripe for
// every other row.
const QColor kHoverBg(51, 51, 51), kStripe(35, 35, 35);

// Items of 90 x 70 pixels, and a count of the requests for more rows.
class GridModel : public TitleModel
{
public:
    using TitleModel::TitleModel;
    // canFetchMore returns this for any parent. replacedScrollBar sets it, so reaching the end
    // makes the view call fetchMore.
    bool more = false;
    int fetched = 0;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Every index gets one fixed hint, so each 100 x 80 grid cell leaves a 10-pixel gap to the
        // right of and below its item.
        if (role == Qt::SizeHintRole)
            return QSize(90, 70);
        return TitleModel::data(index, role);
    }
    bool canFetchMore(const QModelIndex&) const override { return more; }
    void fetchMore(const QModelIndex&) override { ++fetched; }
};

// A grid of items 90 x 70 in cells of 100 x 80, with a 20 x 20 button at (4, 4) of each item.
struct Grid
{
    // rows holds the same pointers as owned and is handed to source by address, so any change to
    // it must be announced to source. Because both are declared first, they outlive source, proxy
    // and view.
    std::vector<std::unique_ptr<IBaseChunk>> owned;
    std::vector<IBaseChunk*> rows;
    GridModel source;
    QRNBaseSortModel proxy;
    QRNListControlStyleDelegate delegate;
    // Every chunk and group share one button, so a click identifies its item only through the
    // index it emits.
    QRNStyleButton button;
    QDelegateControl group{0};
    // Tests read view.shown as the tool tip texts shown so far, in order.
    CountingView<QRNListView> view;

    // With models false, the view is given proxy only through setModel, and setSourceModel and
    // setSortModel are never called.
    explicit Grid(int count = 6, bool models = true)
    {
        for (int i = 0; i < count; ++i) {
            owned.emplace_back(new IBaseChunk);
            owned.back()->SetTitle("item " + std::to_string(i));
            owned.back()->getChunkControl()->addControl(&button, QChunkControl::ButtonControl);
            rows.push_back(owned.back().get());
        }
        source.setHeaderList({"name"});
        source.setDatas(&rows);
        proxy.setSourceModel(&source);
        // tst_QRNStyleButton shows that a 160 x 40 strip gives a 20 x 20 button. Placed at (4, 4),
        // it covers item pixels 4 to 23 on both axes.
        QImage strip(160, 40, QImage::Format_ARGB32);
        strip.fill(Qt::blue);
        button.setButtonImage(strip, QImage(), false);
        button.setPos(QPoint(4, 4));
        group.addButton(&button);
        group.setHoverShow(false);
        delegate.addButtonWidget(&group);
        view.setModel(&proxy);
        view.setItemDelegate(&delegate);
        if (models) {
            view.setSourceModel(&source);
            view.setSortModel(&proxy);
        }
        view.setStyleDelegate(&delegate);
        view.setGridSize(QSize(100, 80));
        // 400 pixels hold four 100-pixel cells per line, and 300 pixels show almost four 80-pixel
        // lines.
        view.resize(400, 300);
        view.show();
    }
    QRect itemRect(int row) { return view.visualRect(proxy.index(row, 0)); }
    QPoint centreOf(int row) { return itemRect(row).center(); }
    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::NoButton)
    {
        sendMouse(view, type, pos, button);
    }
    void moveTo(int row) { mouse(QEvent::MouseMove, centreOf(row)); }
    void key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    QColor background(const QAbstractItemModel& model, int row)
    {
        return model.index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
    }
};
}

class tst_ListView : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores arguments as QVariant, so QModelIndex is registered before any spy watches
    // an index signal.
    void initTestCase() { qRegisterMetaType<QModelIndex>(); }
    void settings();
    void hoverFollowsMouse();
    void hoverWithoutModels();
    void toolTipAfterRest();
    void toolTipTexts();
    void keys();
    void doubleClickOnButtonSwallowed();
    void currentChanged();
    void hoverAfterDrag();
    void replacedScrollBar();
};

void tst_ListView::settings()
{
    QRNListView view;
    QCOMPARE(view.viewMode(), QListView::IconMode);
    QVERIFY(view.hasMouseTracking());
    QVERIFY(view.acceptDrops());
    QCOMPARE(view.frameStyle(), 0);
    QTimer* timer = view.findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    view.SetToolTip(true);
    QVERIFY(timer->isActive());
    // SetToolTip starts and stops the child timer. Its 100 ms interval is not the rest time a tip
    // waits for (300 or 1000 ms in the tests below).
    QCOMPARE(timer->interval(), 100);
    view.SetToolTip(false);
    QVERIFY(!timer->isActive());
    QVERIFY(!view.mouseIsInCtrlRect());
}

void tst_ListView::hoverFollowsMouse()
{
    Grid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    // Four items in a line, so item 5 is the second of the second line.
    QCOMPARE(g.itemRect(5).top(), g.itemRect(1).top() + 80);
    g.moveTo(5);
    // Nothing is sorted, so proxy row 5 and source row 5 are the same item and both report the
    // hover.
    QCOMPARE(g.delegate.hoverRow(), 5);
    QVERIFY(g.delegate.isHoverItem(g.proxy.index(5, 0)));
    QCOMPARE(g.background(g.proxy, 5), kHoverBg);
    QCOMPARE(g.background(g.source, 5), kHoverBg);
    g.moveTo(2);
    QCOMPARE(g.delegate.hoverRow(), 2);
    QCOMPARE(g.background(g.proxy, 5), kStripe);
    QCOMPARE(g.background(g.proxy, 2), kHoverBg);

    // Between items there is no hover item.
    g.mouse(QEvent::MouseMove, g.itemRect(0).bottomRight() + QPoint(3, 3));
    // Item 0's bottom-right corner plus 3 pixels lies in the gap between the 90 x 70 item and its
    // 100 x 80 cell.
    QCOMPARE(g.delegate.hoverRow(), -1);
    g.moveTo(1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&g.view, &leave);
    // Leave clears the hover row, and all six rows return to kStripe in both models.
    QCOMPARE(g.delegate.hoverRow(), -1);
    for (int r = 0; r < 6; ++r) {
        QCOMPARE(g.background(g.proxy, r), kStripe);
        QCOMPARE(g.background(g.source, r), kStripe);
    }
}

void tst_ListView::hoverWithoutModels()
{
    // Only the delegate hears of the hover item when the view knows no models.
    Grid g(6, false);
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    g.moveTo(3);
    QCOMPARE(g.delegate.hoverRow(), 3);
    // Without setSourceModel and setSortModel the models never learn of the hover, so row 3 stays
    // striped.
    QCOMPARE(g.background(g.proxy, 3), kStripe);
    // updateRow sets the delegate's hover row without any mouse event.
    g.view.updateRow(4);
    QCOMPARE(g.delegate.hoverRow(), 4);
}

void tst_ListView::toolTipAfterRest()
{
    Grid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    const int wait = 300;
    g.view.SetToolTipShowTime(wait);
    g.view.SetToolTip(true);
    QElapsedTimer clock;
    g.moveTo(1);
    clock.start();
    QTest::qWait(wait - 150);
    // At 150 ms, half of the 300 ms rest, no tip may be recorded yet.
    QVERIFY(g.view.shown.isEmpty());
    // Moving inside the same item does not restart the wait.
    g.mouse(QEvent::MouseMove, g.centreOf(1) + QPoint(3, 1));
    QTRY_COMPARE_WITH_TIMEOUT(g.view.shown.size(), 1, 1000);
    // The clock started at the first move into item 1, so the nudge inside the item did not
    // shorten the rest.
    QVERIFY2(clock.elapsed() > wait, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(g.view.shown.first(), QString("item 1"));
    QTRY_COMPARE(QToolTip::text(), QString("item 1"));
    QTest::qWait(350);
    QCOMPARE(g.view.shown.size(), 1); // once per rest

    // Another item hides the tip at once and waits again, here the default time.
    g.view.SetToolTipShowTime(1000);
    g.moveTo(3);
    clock.restart();
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 600); // the toolkit lets a tip fade for 300 ms
    QTRY_COMPARE_WITH_TIMEOUT(g.view.shown.size(), 2, 1500);
    // The 1000 ms set just before the move to item 3 governs this second wait.
    QVERIFY2(clock.elapsed() > 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(g.view.shown.last(), QString("item 3"));

    // Switched off, the timer stops and no tip comes.
    g.view.SetToolTip(false);
    g.moveTo(4);
    // 500 ms is well past the 300 ms rest, so a tip would have come had the view still been
    // watching.
    QTest::qWait(wait + 200);
    QCOMPARE(g.view.shown.size(), 2);
    QToolTip::hideText();
}

void tst_ListView::toolTipTexts()
{
    Grid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    g.view.showToolTip(1, 0);
    QVERIFY(g.view.shown.isEmpty()); // tips are off

    g.view.SetToolTip(true);
    // A callback that returns an empty string shows no tip.
    g.view.setToolTipCallBack([](const QModelIndex&) { return QString(); });
    QToolTip::hideText();
    g.view.showToolTip(1, 0);
    QVERIFY(!QToolTip::isVisible());
    g.view.setToolTipCallBack([](const QModelIndex& index) { return QString("tile %1").arg(index.row()); });
    g.view.showToolTip(2, 0);
    QTRY_COMPARE(QToolTip::text(), QString("tile 2"));
    QToolTip::hideText();
    g.view.shown.clear();
    // Row 40 is past the six rows, so nothing is recorded.
    g.view.showToolTip(40, 0);
    QVERIFY(g.view.shown.isEmpty());

    // The text comes from the source row behind the visible one, or from the view's own model.
    g.proxy.sort(0, Qt::DescendingOrder);
    // In descending order, proxy row 0 is source row 5. showToolTipText returns its title, not the
    // text of the "tile" callback.
    QCOMPARE(g.view.showToolTipText(g.proxy.index(0, 0)), QString("item 5"));
    QCOMPARE(g.view.showToolTipText(QModelIndex()), QString());
    Grid plain(3, false);
    // Here the view's own model is the unsorted proxy, so row 2 is "item 2".
    QCOMPARE(plain.view.showToolTipText(plain.proxy.index(2, 0)), QString("item 2"));
}

void tst_ListView::keys()
{
    Grid g;
    QSignalSpy enter(&g.view, &QRNListView::emitEnterSelect);
    QSignalSpy backspace(&g.view, &QRNListView::emitKeyBackspace);
    QSignalSpy activated(&g.view, &QAbstractItemView::activated);
    g.view.selectionModel()->setCurrentIndex(g.proxy.index(2, 0), QItemSelectionModel::NoUpdate);
    g.view.clearSelection();
    g.key(Qt::Key_Return);
    QCOMPARE(enter.count(), 0);
    // With nothing selected, Return emits nothing and leaves the current index on row 2.
    QCOMPARE(activated.count(), 0);
    QCOMPARE(g.view.currentIndex(), g.proxy.index(2, 0));
    g.key(Qt::Key_Backspace);
    // Backspace is emitted whether or not a row is selected.
    QCOMPARE(backspace.count(), 1);

    // select does not move the current index, which stays on row 2.
    g.view.selectionModel()->select(g.proxy.index(4, 0), QItemSelectionModel::ClearAndSelect);
    g.key(Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
    // Return with a selection emits emitEnterSelect, but activated still does not fire.
    QCOMPARE(activated.count(), 0);
    g.key(Qt::Key_Backspace);
    QCOMPARE(backspace.count(), 2);
    // Other keys still move through the grid.
    g.key(Qt::Key_Right);
    // From current row 2, Right moves to row 3 in the same line of four.
    QCOMPARE(g.view.currentIndex(), g.proxy.index(3, 0));
}

void tst_ListView::doubleClickOnButtonSwallowed()
{
    Grid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    QSignalSpy doubled(&g.view, &QAbstractItemView::doubleClicked);
    QSignalSpy clicked(&g.button, &QRNStyleButton::emitClickIndex);

    // Ten pixels in from the item's corner falls inside the button, which spans (4, 4) to (23,
    // 23).
    const QPoint onButton = g.itemRect(1).topLeft() + QPoint(10, 10);
    g.mouse(QEvent::MouseMove, onButton);
    g.mouse(QEvent::MouseButtonPress, onButton, Qt::LeftButton);
    g.mouse(QEvent::MouseButtonRelease, onButton, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().value<QModelIndex>(), g.proxy.index(1, 0));
    QVERIFY(g.view.mouseIsInCtrlRect());
    // After a click on the button, the double click that follows is not passed on as
    // doubleClicked.
    g.mouse(QEvent::MouseButtonDblClick, onButton, Qt::LeftButton);
    QCOMPARE(doubled.count(), 0);

    // The centre, about (45, 35) from the item's corner, misses the button, so the double click
    // gets through.
    const QPoint offButton = g.centreOf(3);
    g.mouse(QEvent::MouseMove, offButton);
    g.mouse(QEvent::MouseButtonPress, offButton, Qt::LeftButton);
    g.mouse(QEvent::MouseButtonRelease, offButton, Qt::LeftButton);
    QVERIFY(!g.view.mouseIsInCtrlRect());
    g.mouse(QEvent::MouseButtonDblClick, offButton, Qt::LeftButton);
    QCOMPARE(doubled.count(), 1);
}

void tst_ListView::currentChanged()
{
    Grid g;
    QSignalSpy current(&g.view, &QRNListView::emitCurrentChanged);
    g.view.setCurrentIndex(g.proxy.index(4, 0));
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().value<QModelIndex>(), g.proxy.index(4, 0));
    g.view.setCurrentIndex(QModelIndex());
    // An invalid current index emits nothing.
    QCOMPARE(current.count(), 1);
}

void tst_ListView::hoverAfterDrag()
{
    Grid g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    const QPoint cursor = g.view.viewport()->mapToGlobal(g.centreOf(3));
    QCursor::setPos(cursor);
    // Some platforms ignore QCursor::setPos, and without the real cursor over item 3 the check
    // cannot run.
    if (QCursor::pos() != cursor)
        QSKIP("the platform does not move the cursor");
    // Right after a drag the move's own position is stale; the cursor's item is hovered.
    g.view.dragFinish();
    g.moveTo(0);
    // The first move after dragFinish hovers item 3, which is under the cursor, not item 0 from
    // the event. The next move uses the event position again.
    QCOMPARE(g.delegate.hoverRow(), 3);
    g.moveTo(0);
    QCOMPARE(g.delegate.hoverRow(), 0);
}

void tst_ListView::replacedScrollBar()
{
    // Sixty items make 15 lines of 80 pixels, 1200 in all, against a 300-pixel view, so the bar
    // gets a positive maximum.
    Grid g(60);
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    auto* bar = new QScrollBar(Qt::Vertical);
    // QAbstractScrollArea takes ownership of the new bar, so it is not deleted here.
    g.view.setVerticalScrollBar(bar);
    QCOMPARE(g.view.verticalScrollBar(), bar);
    QTRY_VERIFY(bar->maximum() > 0);
    g.source.more = true;
    const int before = g.source.fetched;
    bar->setValue(bar->maximum());
    // The view reaches the end through the new bar and asks for more rows at once.
    QCOMPARE(g.source.fetched, before + 1);
    QTRY_VERIFY(g.itemRect(0).top() < 0);
}

QTEST_MAIN(tst_ListView)
#include "tst_ListView.moc"
