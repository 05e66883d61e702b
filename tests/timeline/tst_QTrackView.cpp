/*
 * Tests QTrackView and its event filters inside a TimelineFixture, which supplies the timeline
 * widget, view, manager and tracks. With false the fixture has no blocks and zero duration.
 * Otherwise it has blocks such as video0 and video1 and an audio block ending at 25 s. The view is
 * 800 px wide and shows 100 px per second, so expected rects and scroll ranges follow from block
 * times. The tests cover filter order, row and media rects, the horizontal range, edit modes,
 * reordering, reverse, selection and clipboard, header sync, and hiding.
 */
#include "TimelineFixture.h"

#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/effects/QTLMotionEventFilter.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBaseTrackViewEventFilter.h"
#include "timeline/view/QTLCutEventFilter.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackView.h"

#include <QScrollBar>
#include <QUndoStack>
#include <QtTest>

namespace {

// Time units per second, as the fixture defines them.
const qint64 kSecond = TimelineFixture::kSecond;

// Notes the order in which the viewport's filters see an event.
class OrderProbe : public QObject
{
public:
    // Appends its name to the shared log for QEvent::User only. It never consumes an event, so
    // later filters still see it.
    explicit OrderProbe(QStringList* log, QString name, QObject* parent)
        : QObject(parent)
        , m_log(log)
        , m_name(std::move(name))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            m_log->append(m_name);
        return false;
    }

private:
    QStringList* m_log;
    QString m_name;
};

} // namespace

class tst_QTrackView : public QObject
{
    Q_OBJECT

private slots:
    void filtersInOrder();
    void trackRects_data();
    void trackRects();
    void mediaRect();
    void scrollMaximum_data();
    void scrollMaximum();
    void contentWidthAndDuration();
    void backgroundStyleSheet();
    void editModes();
    void changeMediaSortList();
    void mediaReverse();
    void selectBlockAndClipboard();
    void headerSetOnce();
    void hidingKeepsSelectionWhereHiddenTracksEdit_data();
    void hidingKeepsSelectionWhereHiddenTracksEdit();
};

void tst_QTrackView::filtersInOrder()
{
    TimelineFixture fixture(false);
    QTrackView* view = fixture.view();
    QList<QTLBaseTrackViewEventFilter*> filters;
    // children() keeps creation order, so this list shows the order in which the view created its
    // filters.
    for (QObject* child : view->children()) {
        if (auto* filter = qobject_cast<QTLBaseTrackViewEventFilter*>(child))
            filters << filter;
    }
    QCOMPARE(filters.size(), 8);
    QVERIFY(qobject_cast<QTLHeadTailEventFilter*>(filters[0]));
    QVERIFY(qobject_cast<QTLSpeedRateEventFilter*>(filters[1]));
    QVERIFY(qobject_cast<QTLAudioEventFilter*>(filters[2]));
    QVERIFY(qobject_cast<QTLMotionEventFilter*>(filters[3]));
    QVERIFY(qobject_cast<QTLKeyframeEventFilter*>(filters[4]));
    QVERIFY(qobject_cast<QTLTransitionEventFilter*>(filters[5]));
    QVERIFY(qobject_cast<QTLMediaSignEventFilter*>(filters[6]));
    QVERIFY(qobject_cast<QTLCutEventFilter*>(filters[7]));
    QCOMPARE(filters[0], static_cast<QTLBaseTrackViewEventFilter*>(view->headTailFilter()));
    QCOMPARE(filters[7], static_cast<QTLBaseTrackViewEventFilter*>(view->cutFilter()));
    // The drag formats the transition and head/tail filters accept.
    QCOMPARE(filters[5]->dragAcceptFormat(), QStringLiteral("image/x-timeLine-transition"));
    QCOMPARE(filters[0]->dragAcceptFormat(), QStringLiteral("media/x-timeLine-headTail"));

    // The filter installed last is asked first: a probe installed after the eight sees an
    // event before the one installed before them.
    QStringList log;
    QWidget* viewport = view->viewport();
    // Parented to the view, so it is deleted along with it.
    auto* last = new OrderProbe(&log, QStringLiteral("after"), view);
    viewport->installEventFilter(last);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(viewport, &event);
    QCOMPARE(log, QStringList{QStringLiteral("after")});
}

void tst_QTrackView::trackRects_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::newRow("normal") << false;
    QTest::newRow("reversed") << true;
}

void tst_QTrackView::trackRects()
{
    QFETCH(bool, reverse);
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    timeline->setReverse(reverse);
    // The row is looked up through the widget, so the index is right in both orders.
    const QModelIndex index = timeline->indexForRow(timeline->indexOf(fixture.track(1)));
    QTrackView* view = fixture.view();
    // A row spans the view's width, 0..799. In normal order track 1 is the second 60 px row, y
    // 60..119.
    const QRect row = view->visualRect(index);
    QCOMPARE(row.left(), 0);
    QCOMPARE(row.right(), 799);
    if (!reverse)
        QCOMPARE(row, QRect(QPoint(0, 60), QPoint(799, 119)));

    // One line less for the separator: the bottom one, or the top one in reversed order.
    QTLBaseTrackViewEventFilter filter(view);
    const QRect rect = filter.drawTrackRect(index);
    QCOMPARE(rect.left(), 0);
    QCOMPARE(rect.right(), 799);
    QCOMPARE(rect.top(), reverse ? row.top() + 1 : row.top());
    QCOMPARE(rect.bottom(), reverse ? row.bottom() : row.bottom() - 1);
}

void tst_QTrackView::mediaRect()
{
    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    QTLBaseTrackViewEventFilter filter(view);
    // Without a block the result is the null QRect (0,0)-(-1,-1).
    const QRect none = filter.drawMediaRect(QRect(0, 40, 800, 40), nullptr);
    QCOMPARE(none, QRect(QPoint(0, 0), QPoint(-1, -1)));
    QVERIFY(!none.isValid());

    // At 100 px/s a block from 1.2 s for 0.5 s starts at x 120 and is 50 px long.
    QMediaBlockChunk* block = fixture.widget()->creatMediaBlock(kSecond / 2, BlockMediaVideo);
    block->setBlockStartTime(1200000);
    // The range must reach 100 px, or setValue would clamp the scroll.
    QVERIFY(fixture.widget()->horizontalScrollBar()->maximum() >= 100);
    fixture.widget()->horizontalScrollBar()->setValue(100);
    // Scrolled by 100 px, x 120 becomes 20. The vertical extent is taken from the track rect.
    const QRect rect = filter.drawMediaRect(QRect(QPoint(0, 40), QPoint(799, 79)), block);
    QCOMPARE(rect.left(), 20);
    QCOMPARE(rect.width(), 50);
    QCOMPARE(rect.top(), 40);
    QCOMPARE(rect.bottom(), 79);
    // The block is not on any track here, so the test deletes it.
    delete block;
}

void tst_QTrackView::scrollMaximum_data()
{
    // width is the content passed to horizontalResizeSection. offset is the tick view's fixed time
    // offset.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("maximum");
    // At exactly the 800 px page the range stays 0. One pixel more adds the 20 px offset as well,
    // giving 21. Narrower content also gives 0.
    QTest::newRow("fits the page") << 800 << 20 << 0;
    QTest::newRow("one pixel more") << 801 << 20 << 21;
    QTest::newRow("narrower") << 300 << 20 << 0;
}

void tst_QTrackView::scrollMaximum()
{
    QFETCH(int, width);
    QFETCH(int, offset);
    QFETCH(int, maximum);
    TimelineFixture fixture(false);
    QCOMPARE(fixture.widget()->horizontalScrollBar()->pageStep(), 800);
    fixture.widget()->timeTickView()->setFixedTimeOffset(offset);
    fixture.view()->horizontalResizeSection(width);
    QCOMPARE(fixture.widget()->horizontalScrollBar()->maximum(), maximum);
    // horizontalSection is the page plus the maximum, or the page alone when nothing scrolls.
    QCOMPARE(fixture.view()->horizontalSection(), maximum == 0 ? 800 : maximum + 800);
}

void tst_QTrackView::contentWidthAndDuration()
{
    {
        // With no blocks, both the content width and the valid duration are zero.
        TimelineFixture empty(false);
        QCOMPARE(empty.view()->clacMaxBlackWidth(), 0);
        QCOMPARE(empty.view()->playValidDuration(), qint64(0));
    }
    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    // The audio block ends last, at 25 s: 2500 px.
    QCOMPARE(view->clacMaxBlackWidth(), 2500);
    QCOMPARE(view->playValidDuration(), 25 * kSecond);
    QScrollBar* bar = fixture.widget()->horizontalScrollBar();
    // 2500 px of content, plus 10 and 1 px, minus the 800 px page.
    QCOMPARE(bar->maximum(), 2500 + 10 + 1 - 800);

    // Without auto-resize the range stays on resize but follows the content on a zoom.
    view->setMoveAutoResizeEnabled(false);
    // With auto-resize off, a maximum set by hand survives resizeMaxWidth.
    bar->setMaximum(5);
    view->resizeMaxWidth();
    QCOMPARE(bar->maximum(), 5);
    view->timeScaleChange();
    // A zoom still recomputes the range, as 2500 + 1 - 800, without the 10 px added while
    // auto-resize was on.
    QCOMPARE(bar->maximum(), 2500 + 1 - 800);

    // A fixed length decides the range.
    fixture.widget()->setTimelineFixedMode(40 * kSecond);
    QVERIFY(!view->moveAutoResizeEnabled());
    QCOMPARE(view->fixedTimeLenght(), 40 * kSecond);
}

void tst_QTrackView::backgroundStyleSheet()
{
    TimelineFixture fixture(false);
    // The colour is written into the style sheet as lowercase hex: 21, 25, 28 becomes #15191c.
    fixture.view()->setBackgroundColor(QColor(21, 25, 28));
    QCOMPARE(fixture.view()->styleSheet(), QStringLiteral("QTableView{background:#15191c;}"));
    QCOMPARE(fixture.view()->getBackgroundColor(), QColor(21, 25, 28));
}

void tst_QTrackView::editModes()
{
    TimelineFixture fixture(false);
    QTrackView* view = fixture.view();
    QTrackItemChunk* track = fixture.track(0);
    // A null track is never editable. A hidden one is editable only when hidden tracks may be
    // operated, and a locked one not even then.
    QVERIFY(!view->trackIsEditEnable(nullptr));
    QVERIFY(view->trackIsEditEnable(track));
    track->setTrackVisible(false);
    QVERIFY(!view->trackIsEditEnable(track));
    view->setTrackOperateMode(QTrackView::TrackOperateHiddenToo);
    QVERIFY(view->trackIsEditEnable(track));
    track->setTrackLocked(true);
    QVERIFY(!view->trackIsEditEnable(track));

    // Abut sorting reports enabled only once the block operate mode is ghost.
    view->setBlockAbutSortEnable(true);
    QVERIFY(!view->isBlockAbutSortEnable());
    view->setBlockOperateMode(QTrackView::BlockOperateGhost);
    QVERIFY(view->isBlockAbutSortEnable());
}

void tst_QTrackView::changeMediaSortList()
{
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // Track 0 holds a 5 s block at 0 and a 2 s block at 10 s.
    QMediaBlockChunk* first = timeline->addTrackBlockChunk(fixture.track(0), 5 * kSecond, 0, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* second = timeline->addTrackBlockChunk(fixture.track(0), 2 * kSecond, 10 * kSecond, BlockMediaVideo, 0, 0);
    // A 3 s ghost of the first block is placed between them in the list, but it is on no track.
    QMediaBlockChunk ghost;
    ghost.setBlockDuration(3 * kSecond);
    ghost.setRealBodyChunk(first);

    QList<QMediaBlockChunk*> moved;
    connect(fixture.manager(), &QTrackManager::emitBlockOperatedChange, this,
            [&](QMediaBlockChunk* block, int) { moved << block; });
    int sorted = 0;
    connect(fixture.manager(), &QTrackManager::emitTrackMediaSortChange, this, [&] { ++sorted; });
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    std::vector<IBaseChunk*> list{first, &ghost, second};
    // The list is laid end to end in order. first stays at 0 and second moves to 5 s, right after
    // first. The ghost's 3 s takes no room, and only second is reported moved.
    fixture.view()->changeMediaSortList(list);

    QCOMPARE(first->getBlockStartTime(), qint64(0));
    QCOMPARE(second->getBlockStartTime(), 5 * kSecond);
    QCOMPARE(moved, QList<QMediaBlockChunk*>{second});
    QCOMPARE(sorted, 1);
    // All the moves go into one changeMediaSort command with one child, and the current command is
    // cleared afterwards.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("changeMediaSort"));
    QCOMPARE(stack->command(0)->childCount(), 1);
    QVERIFY(!timeline->undoManager()->currtCommand());

    // An empty list records no command.
    std::vector<IBaseChunk*> none;
    fixture.view()->changeMediaSortList(none);
    QCOMPARE(stack->count(), 1);
}

void tst_QTrackView::mediaReverse()
{
    TimelineFixture fixture(false);
    // A 4 s block trimmed 1 s on the left and 2 s on the right.
    QMediaBlockChunk* block =
        fixture.widget()->addTrackBlockChunk(fixture.track(0), 4 * kSecond, 0, BlockMediaVideo, kSecond, 2 * kSecond);
    QList<int> reported;
    connect(fixture.manager(), &QTrackManager::emitBlockOperatedChange, this,
            [&](QMediaBlockChunk*, int operation) { reported << operation; });

    // Switching reverse off on a block that is not reversed does nothing.
    fixture.view()->setMediaReverse(block, false);
    QVERIFY(reported.isEmpty());

    // Reversing swaps the two trims and reports a start-edge change.
    fixture.view()->setMediaReverse(block, true);
    QVERIFY(block->getBoolValue("RNTL_MEDIA_REVERSE_KEY"));
    QCOMPARE(block->getTrimLeftTimeLeng(), 2 * kSecond);
    QCOMPARE(block->getTrimRightTimeLeng(), kSecond);
    QCOMPARE(reported, QList<int>{int(QTrackManager::BlockStartEdge)});

    // Reversing an already reversed block reports nothing, and a null block is ignored.
    fixture.view()->setMediaReverse(block, true);
    QCOMPARE(reported.size(), 1);
    fixture.view()->setMediaReverse(nullptr, true);
}

void tst_QTrackView::selectBlockAndClipboard()
{
    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    QSignalSpy selection(fixture.manager(), &QTrackManager::emitBlockSelectChange);
    // Selecting sets check 2 and emits once. Selecting again emits nothing, and null is ignored.
    view->selectBlock(fixture.video0, true);
    QCOMPARE(fixture.video0->GetCheck(), 2);
    QCOMPARE(selection.count(), 1);
    view->selectBlock(fixture.video0, true);
    QCOMPARE(selection.count(), 1);
    view->selectBlock(nullptr, true);

    // Copying puts the one selected block on the clipboard. Clearing empties the clipboard and
    // emits emitCopyBlockChange.
    view->copyBlockChunk();
    QCOMPARE(fixture.manager()->getClipboardList().size(), 1);
    QSignalSpy copied(view, &QTrackView::emitCopyBlockChange);
    view->clearClipboard();
    QCOMPARE(copied.count(), 1);
    QVERIFY(fixture.manager()->getClipboardList().isEmpty());

    // Deselecting sets check 0 and emits a second time.
    view->selectBlock(fixture.video0, false);
    QCOMPARE(fixture.video0->GetCheck(), 0);
    QCOMPARE(selection.count(), 2);
}

void tst_QTrackView::headerSetOnce()
{
    TimelineFixture fixture(false);
    QTrackView* view = fixture.view();
    QTrackHeaderView* header = fixture.widget()->trackHeaderView();
    // Setting the same header again must not connect it a second time.
    view->setTrackHeaderView(header);
    QCOMPARE(view->trackHeaderView(), header);
    const int row = fixture.widget()->indexOf(fixture.track(0));
    int resized = 0;
    connect(view->verticalHeader(), &QHeaderView::sectionResized, this, [&](int section) { resized += section == row; });
    // Resizing the header's row resizes the view's row and stores the new height on the track.
    header->resizeSection(row, 90);
    // One resize of the view's row for one of the header's: the connection exists once.
    QCOMPARE(resized, 1);
    QCOMPARE(view->verticalHeader()->sectionSize(row), 90);
    QCOMPARE(fixture.track(0)->getItemHeight(), 90);
}

void tst_QTrackView::hidingKeepsSelectionWhereHiddenTracksEdit_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("selectSignals");
    // If hidden tracks are not editable, hiding track 0 clears both selected blocks with one
    // emitBlockSelectChange. Otherwise both stay selected and no selection signal fires.
    QTest::newRow("hidden tracks not editable") << int(QTrackView::TrackOperateVisibleOnly) << 0 << 1;
    QTest::newRow("hidden tracks editable") << int(QTrackView::TrackOperateHiddenToo) << 2 << 0;
}

void tst_QTrackView::hidingKeepsSelectionWhereHiddenTracksEdit()
{
    QFETCH(int, mode);
    QFETCH(int, selectedAfter);
    QFETCH(int, selectSignals);
    TimelineFixture fixture;
    fixture.view()->setTrackOperateMode(QTrackView::TrackOperateMode(mode));
    fixture.video0->SetCheck(2);
    fixture.video1->SetCheck(2);
    int visible = 0;
    connect(fixture.manager(), &QTrackManager::emitTrackVisible, this, [&] { ++visible; });
    QSignalSpy selection(fixture.manager(), &QTrackManager::emitBlockSelectChange);
    fixture.manager()->setTrackVisible(fixture.track(0), false);
    // emitTrackVisible fires once in both modes.
    QCOMPARE(visible, 1);
    QCOMPARE(selection.count(), selectSignals);
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), selectedAfter);
}

QTEST_MAIN(tst_QTrackView)
#include "tst_QTrackView.moc"
