// The table view (hover rows, delayed tool tip, Return, double clicks on row buttons) and the
// check header (check box, images, sort arrows, sort switch per column).
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QCheckHeaderView.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNBaseSortModel.h"
#include "widgets/views/QRNControlStyleDelegate.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"

#include "widgets/views/ViewFixtures.h"

#include <QScrollBar>
#include <QtTest>
#include <QToolTip>

#include <memory>

namespace {
// The same colours as the grid tests. The hover colour covers every column of the hovered row.
const QColor kHoverBg(51, 51, 51), kStripe(35, 35, 35);

// Six rows, "row 0" to "row 5", in three columns. The tests find each row's button at the centre
// of column 2, "ops".
struct Table
{
    std::vector<std::unique_ptr<IBaseChunk>> owned;
    std::vector<IBaseChunk*> rows;
    TitleModel source;
    QRNBaseSortModel proxy;
    QRNControlStyleDelegate delegate;
    QRNStyleButton button;
    QDelegateControl group{2};
    CountingView<QRNTableView> view;

    Table()
    {
        for (int i = 0; i < 6; ++i) {
            owned.emplace_back(new IBaseChunk);
            owned.back()->SetTitle("row " + std::to_string(i));
            owned.back()->getChunkControl()->addControl(&button, QChunkControl::ButtonControl);
            rows.push_back(owned.back().get());
        }
        source.setHeaderList({"", "name", "ops"});
        source.setDatas(&rows);
        proxy.setSourceModel(&source);
        QImage strip(160, 40, QImage::Format_ARGB32);
        strip.fill(Qt::blue);
        button.setButtonImage(strip, QImage(), false);
        group.addButton(&button);
        group.setHoverShow(false);
        delegate.addButtonWidget(&group);
        view.setModel(&proxy);
        view.setItemDelegate(&delegate);
        view.setSourceModel(&source);
        view.setSortModel(&proxy);
        view.setStyleDelegate(&delegate);
        view.resize(400, 300);
        // Columns 0 and 1 are 100 pixels wide, so header section 1 spans x 100 to 199 and column 2
        // begins at 200.
        view.setColumnWidth(0, 100);
        view.setColumnWidth(1, 100);
        view.show();
    }
    QPoint centreOf(int row, int column) { return view.visualRect(proxy.index(row, column)).center(); }
    void mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::NoButton)
    {
        sendMouse(view, type, pos, button);
    }
    void moveTo(int row, int column) { mouse(QEvent::MouseMove, centreOf(row, column)); }
    void key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
};
}

class tst_TableView : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores arguments as QVariant, so QModelIndex is registered before any spy watches
    // an index signal.
    void initTestCase() { qRegisterMetaType<QModelIndex>(); }
    void settings();
    void hoverFollowsMouse();
    void filteringLaidOutAtOnce();
    void rowsAddedBelowLeaveTheShownRows_data();
    void rowsAddedBelowLeaveTheShownRows();
    void toolTipAfterRest_data();
    void toolTipAfterRest();
    void toolTipOff();
    void toolTipCallback();
    void returnKey();
    void doubleClickOnButtonSwallowed();
    void currentChanged();
    void headerCheckBox();
    void headerImages();
    void headerSortSwitch();
};

void tst_TableView::settings()
{
    QRNTableView view;
    QCOMPARE(view.verticalHeader()->defaultSectionSize(), 27);
    QVERIFY(view.verticalHeader()->isHidden());
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view.dragDropMode(), QAbstractItemView::DragDrop);
    QVERIFY(view.hasMouseTracking());
    QVERIFY(!view.showGrid());
    QVERIFY(view.isSortingEnabled());
    QCOMPARE(view.frameShape(), QFrame::NoFrame);
    QCOMPARE(view.contextMenuPolicy(), Qt::CustomContextMenu);
    QTimer* timer = view.findChild<QTimer*>();
    QVERIFY(timer);
    // The child timer stays idle until tool tips are switched on.
    QVERIFY(!timer->isActive());
}

// The rows a filter keeps and the scroll bar that fits them are ready for the same repaint.
void tst_TableView::filteringLaidOutAtOnce()
{
    Table t;
    // Six rows of 27 pixels (162 in all) overflow 100 pixels, so the bar has a positive maximum.
    t.view.resize(400, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    QTRY_VERIFY(t.view.verticalScrollBar()->maximum() > 0);
    t.proxy.setCustomFilterFixedString("row 3");
    // No wait follows, so the row count and scroll range must already match when the filter call
    // returns.
    QCOMPARE(t.proxy.rowCount(), 1);
    QCOMPARE(t.view.verticalScrollBar()->maximum(), 0);
    t.proxy.setCustomFilterFixedString(QString());
    // An empty filter brings back all six rows, again without waiting.
    QVERIFY(t.view.verticalScrollBar()->maximum() > 0);
}

void tst_TableView::rowsAddedBelowLeaveTheShownRows_data()
{
    // at is where three rows are inserted and height is the view's height. repainted tells whether
    // the viewport must get a paint.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("repainted");
    QTest::newRow("at the end, below the shown rows") << 6 << 100 << false;
    // In 1000 pixels all nine rows show, so the new ones must be painted.
    QTest::newRow("at the end, with room to show them") << 6 << 1000 << true;
    QTest::newRow("among the shown rows") << 0 << 100 << true;
}

// Rows added below the last one shown only lengthen the scroll bar; rows that come into view
// are painted.
void tst_TableView::rowsAddedBelowLeaveTheShownRows()
{
    QFETCH(int, at);
    QFETCH(int, height);
    Table t;
    t.view.resize(400, height);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    // Counts the viewport's paint events without consuming any of them.
    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } count;
    // Lets the paints from showing the view pass before counting starts.
    QTest::qWait(50);
    t.view.viewport()->installEventFilter(&count);
    const int maximum = t.view.verticalScrollBar()->maximum();
    for (int i = 0; i < 3; ++i) {
        t.owned.emplace_back(new IBaseChunk);
        t.owned.back()->SetTitle("added " + std::to_string(i));
        // source reads rows by address, so the chunks go into rows before insertRefreshRows
        // announces them.
        t.rows.insert(t.rows.begin() + at, t.owned.back().get());
    }
    t.source.insertRefreshRows(at, 3);
    QTest::qWait(50);
    // The scroll bar follows in every case (the whole list fits in the tall view).
    QCOMPARE(t.view.verticalScrollBar()->maximum() > maximum, height < 200);
    QFETCH(bool, repainted);
    QCOMPARE(count.paints > 0, repainted);
}

void tst_TableView::hoverFollowsMouse()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.moveTo(2, 1);
    // The mouse is on column 1 of row 2, and that row's background turns to the hover colour in
    // both proxy and source.
    QCOMPARE(t.delegate.hoverRow(), 2);
    QCOMPARE(t.proxy.index(2, 1).data(Qt::BackgroundRole).value<QBrush>().color(), kHoverBg);
    QCOMPARE(t.source.index(2, 1).data(Qt::BackgroundRole).value<QBrush>().color(), kHoverBg);
    t.moveTo(4, 0);
    QCOMPARE(t.delegate.hoverRow(), 4);
    // Moving to column 0 of row 4 moves the hover there, and row 2 returns to kStripe.
    QCOMPARE(t.proxy.index(2, 1).data(Qt::BackgroundRole).value<QBrush>().color(), kStripe);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&t.view, &leave);
    // Leave clears the hover row, and every row is striped in both models.
    QCOMPARE(t.delegate.hoverRow(), -1);
    for (int r = 0; r < 6; ++r) {
        QCOMPARE(t.proxy.index(r, 1).data(Qt::BackgroundRole).value<QBrush>().color(), kStripe);
        QCOMPARE(t.source.index(r, 1).data(Qt::BackgroundRole).value<QBrush>().color(), kStripe);
    }
}

void tst_TableView::toolTipAfterRest_data()
{
    QTest::addColumn<int>("showTime");
    // A showTime of 0 skips SetToolTipShowTime, so the view's 1000 ms applies.
    QTest::newRow("default 1000 ms") << 0;
    QTest::newRow("300 ms") << 300;
}

void tst_TableView::toolTipAfterRest()
{
    QFETCH(int, showTime);
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    if (showTime)
        t.view.SetToolTipShowTime(showTime);
    const int wait = showTime ? showTime : 1000;
    t.view.SetToolTip(true);
    QElapsedTimer clock;
    t.moveTo(1, 1);
    clock.start();
    QTest::qWait(wait - 150);
    // With 150 ms of the rest still to go, no tip may be recorded.
    QVERIFY(t.view.shown.isEmpty());
    // Moving inside the same cell does not restart the wait.
    t.mouse(QEvent::MouseMove, t.centreOf(1, 1) + QPoint(3, 1));
    QTRY_COMPARE_WITH_TIMEOUT(t.view.shown.size(), 1, 1000);
    const qint64 elapsed = clock.elapsed();
    // The clock started at the first move, so more than wait ms passed and the nudge within the
    // cell did not cut the rest short.
    QVERIFY2(elapsed > wait, qPrintable(QString::number(elapsed)));
    QCOMPARE(t.view.shown.first(), QString("row 1"));
    QTest::qWait(350);
    QCOMPARE(t.view.shown.size(), 1); // once per cell

    // Another cell hides the tip at once and waits again before the next one.
    t.moveTo(3, 1);
    clock.restart();
    // The move to row 3 records no new tip at once.
    QCOMPARE(t.view.shown.size(), 1);
    // With the 300 ms wait, the next tip may be due before a 600 ms wait for hiding ends, so
    // hiding is awaited only in the 1000 ms case.
    if (wait >= 1000)
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 600);
    // A limit of wait + 500 leaves room past the rest time.
    QTRY_COMPARE_WITH_TIMEOUT(t.view.shown.size(), 2, wait + 500);
    QVERIFY2(clock.elapsed() > wait, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(t.view.shown.last(), QString("row 3"));
    QToolTip::hideText();
}

void tst_TableView::toolTipOff()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.SetToolTipShowTime(50);
    t.view.SetToolTip(false);
    // Switched off after a show time was set, the timer keeps running, yet no tip is recorded
    // below.
    QVERIFY(t.view.findChild<QTimer*>()->isActive());
    t.moveTo(1, 1);
    // 400 ms is eight times the 50 ms show time.
    QTest::qWait(400);
    QVERIFY(t.view.shown.isEmpty());
    // Nothing is shown for a cell the model does not have, even with tips on.
    t.view.SetToolTip(true);
    t.view.showToolTip(40, 1);
    QVERIFY(t.view.shown.isEmpty());
}

void tst_TableView::toolTipCallback()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    t.view.SetToolTip(true);
    t.view.setToolTipCallBack([](const QModelIndex&) { return QString(); });
    QToolTip::hideText();
    t.view.showToolTip(1, 1);
    // A callback that returns empty text shows no tip.
    QVERIFY(!QToolTip::isVisible());
    t.view.setToolTipCallBack([](const QModelIndex& index) { return QString("cell %1").arg(index.row()); });
    t.view.showToolTip(2, 1);
    // A callback's nonempty text is shown as it is.
    QTRY_COMPARE(QToolTip::text(), QString("cell 2"));
    QToolTip::hideText();
    // The tip text comes from the source row behind the visible row.
    t.proxy.sort(1, Qt::DescendingOrder);
    // Sorted descending by column 1, proxy row 0 is source row 5. showToolTipText returns its
    // title, not the text of the "cell" callback.
    QCOMPARE(t.view.showToolTipText(t.proxy.index(0, 1)), QString("row 5"));
}

void tst_TableView::returnKey()
{
    Table t;
    QSignalSpy enter(&t.view, &QRNTableView::emitEnterSelect);
    t.view.clearSelection();
    t.key(Qt::Key_Return);
    // With no row selected, Return emits nothing.
    QCOMPARE(enter.count(), 0);
    t.view.selectRow(2);
    t.key(Qt::Key_Enter);
    // Key_Enter is not treated as Return, even with row 2 selected.
    QCOMPARE(enter.count(), 0);
    t.key(Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
}

void tst_TableView::doubleClickOnButtonSwallowed()
{
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    QSignalSpy doubled(&t.view, &QAbstractItemView::doubleClicked);
    QSignalSpy clicked(&t.button, &QRNStyleButton::emitClickIndex);

    // The centre of row 1's "ops" cell lands on that row's button.
    const QPoint onButton = t.centreOf(1, 2);
    t.mouse(QEvent::MouseMove, onButton);
    t.mouse(QEvent::MouseButtonPress, onButton, Qt::LeftButton);
    t.mouse(QEvent::MouseButtonRelease, onButton, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The signal carries the clicked cell's proxy index, including column 2.
    QCOMPARE(clicked.first().first().value<QModelIndex>(), t.proxy.index(1, 2));
    QVERIFY(t.view.mouseIsInCtrlRect());
    t.mouse(QEvent::MouseButtonDblClick, onButton, Qt::LeftButton);
    // After a click on the button, the double click that follows is not passed on.
    QCOMPARE(doubled.count(), 0);

    // The name column has no button, so mouseIsInCtrlRect turns false and the double click gets
    // through.
    const QPoint onName = t.centreOf(3, 1);
    t.mouse(QEvent::MouseMove, onName);
    t.mouse(QEvent::MouseButtonPress, onName, Qt::LeftButton);
    t.mouse(QEvent::MouseButtonRelease, onName, Qt::LeftButton);
    QVERIFY(!t.view.mouseIsInCtrlRect());
    t.mouse(QEvent::MouseButtonDblClick, onName, Qt::LeftButton);
    QCOMPARE(doubled.count(), 1);
}

void tst_TableView::currentChanged()
{
    Table t;
    QSignalSpy current(&t.view, &QRNTableView::emitCurrentChanged);
    t.view.setCurrentIndex(t.proxy.index(4, 1));
    QCOMPARE(current.count(), 1);
    // The signal carries the new current index.
    QCOMPARE(current.first().first().value<QModelIndex>(), t.proxy.index(4, 1));
    t.view.setCurrentIndex(QModelIndex());
    // An invalid current index emits nothing.
    QCOMPARE(current.count(), 1);
}

void tst_TableView::headerCheckBox()
{
    // The header is made on its own, with no view or model, and its check box exists from
    // construction.
    QCheckHeaderView header(Qt::Horizontal);
    QSignalSpy changed(&header, &QCheckHeaderView::checkChange);
    QRNCheckBox* box = header.checkBox();
    QVERIFY(box);
    QVERIFY(header.stretchLastSection());
    header.setTristate(true);
    QVERIFY(header.isTristate());
    // Unchecked -> a click lands on partially checked, which the header turns into checked.
    box->click();
    QCOMPARE(header.getCheckState(), Qt::Checked);
    QCOMPARE(changed.count(), 1);
    // The signal carries true for the checked state. A second click, starting from checked, emits
    // false.
    QCOMPARE(changed.first().first().toBool(), true);
    box->click();
    QCOMPARE(changed.last().first().toBool(), false);

    // OnStateChanged takes Qt::CheckState as an int: 0 is unchecked, 1 partially checked and 2
    // checked.
    header.OnStateChanged(1);
    QCOMPARE(header.getCheckState(), Qt::PartiallyChecked);
    header.OnStateChanged(2);
    QCOMPARE(header.getCheckState(), Qt::Checked);
    header.OnStateChanged(0);
    QCOMPARE(header.getCheckState(), Qt::Unchecked);
    header.setTristate(false);
    header.OnStateChanged(1);
    // With tristate off, 1 gives Unchecked.
    QCOMPARE(header.getCheckState(), Qt::Unchecked);
    header.setCheckVisable(false);
    QVERIFY(!header.getCheckVisable());
    header.setCheckboxEnable(false);
    QVERIFY(!header.checkboxEnable());
}

void tst_TableView::headerImages()
{
    QTemporaryDir dir;
    // A 20 x 30 background, which sets the header height to 30.
    QImage background(20, 30, QImage::Format_ARGB32);
    background.fill(Qt::gray);
    // Rows 0 to 4 are red and rows 5 to 9 are blue, so a vertical flip shows up as blue on top.
    QImage arrow(16, 10, QImage::Format_ARGB32);
    arrow.fill(Qt::red);
    QPainter(&arrow).fillRect(0, 5, 16, 5, Qt::blue);
    QVERIFY(background.save(dir.filePath("bg.png")));
    QVERIFY(arrow.save(dir.filePath("arrow.png")));

    Table t;
    auto* header = new QCheckHeaderView(Qt::Horizontal);
    t.view.setHorizontalHeader(header);
    t.view.setColumnWidth(0, 100);
    t.view.setColumnWidth(1, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));

    // Without a background the toolkit paints the sections and the box stays where it was.
    QRNCheckBox* box = header->checkBox();
    box->move(0, 0);
    header->grab();
    QCOMPARE(box->pos(), QPoint(0, 0));

    QVERIFY(!header->setOrderFlagsImage(dir.filePath("missing.png")));
    // A failed load leaves the up image null.
    QVERIFY(header->getOrderFlagsUpImg().isNull());
    QVERIFY(header->setBackgroundImage(dir.filePath("bg.png")));
    QCOMPARE(header->height(), 30);
    QVERIFY(header->setOrderFlagsImage(dir.filePath("arrow.png")));
    const QImage down = header->getOrderFlagsDownImg().toImage();
    QCOMPARE(header->getOrderFlagsDownImg().devicePixelRatio(), 2.0);
    QCOMPARE(down.pixelColor(0, 0), QColor(Qt::blue)); // the up arrow mirrored
    QVERIFY(!header->setSlipImage(dir.filePath("missing.png")));

    // A 20 x 20 box in the 30-pixel header sits (30 - 20) / 2 = 5 pixels from the top.
    box->resize(20, 20);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(1, Qt::AscendingOrder);
    const QImage shot = header->grab().toImage();
    QCOMPARE(box->pos(), QPoint(5, 5)); // section left + 5, centred in 30
    // Arrow of 8 x 5 logical pixels, 3 pixels from the section's right edge (x 199).
    QCOMPARE(shot.pixelColor(192, 13), QColor(Qt::red));
    // Red above blue means ascending order draws the up image.
    QCOMPARE(shot.pixelColor(192, 16), QColor(Qt::blue));
    // Three pixels in from x 199 and 8 pixels wide, the arrow spans about x 188 to 195, so x 192
    // hits it and x 185 is background.
    QCOMPARE(shot.pixelColor(185, 14), QColor(Qt::gray));
    header->setSortIndicator(1, Qt::DescendingOrder);
    const QImage flipped = header->grab().toImage();
    // Descending order draws the flipped image, so the upper pixel turns blue.
    QCOMPARE(flipped.pixelColor(192, 13), QColor(Qt::blue));
}

void tst_TableView::headerSortSwitch()
{
    Table t;
    auto* header = new QCheckHeaderView(Qt::Horizontal);
    t.view.setHorizontalHeader(header);
    t.view.setColumnWidth(0, 100);
    t.view.setColumnWidth(1, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    QVERIFY(header->sortEnable(1));
    // Switching column 1's sorting off twice leaves it off.
    header->setSortEnable(1, false);
    header->setSortEnable(1, false);
    QVERIFY(!header->sortEnable(1));
    // Moves go straight to the header's viewport, and y 5 lies inside the header.
    auto move = [&](int x) {
        QMouseEvent event(QEvent::MouseMove, QPoint(x, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
    };
    // x 150 is in section 1, whose sorting is off, so sections are unclickable while the mouse is
    // there.
    move(150);
    QVERIFY(!header->sectionsClickable());
    // x 50 is in section 0, which still sorts, so sections are clickable again.
    move(50);
    QVERIFY(header->sectionsClickable());
    header->setSortEnable(1, true);
    move(150);
    // With sorting back on, section 1 is clickable under the mouse.
    QVERIFY(header->sectionsClickable());
}

QTEST_MAIN(tst_TableView)
#include "tst_TableView.moc"
