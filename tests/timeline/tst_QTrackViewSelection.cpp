/*
 * Checks QTrackView's selection and navigation helpers on a TimelineFixture: rubber-band
 * rectangles, seeking the playhead to neighbouring block edges, clearing and track-wide selection,
 * hit testing, snap positions captured at press, media time lists and ripple delete. Each test
 * builds its own fixture and adds video blocks through addBlock. Data rows that vary a case put
 * track 1 into a hidden or locked state with setTrackState before acting. GestureDriver turns
 * tracks into view rows and times into points. In the selection rows, upper is the check value
 * expected on track 1's blocks afterwards.
 */
#include "GestureDriver.h"
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QAbstractSlider>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// The rows below write 1.5 s as 1500000 and 2.5 s as 2500000, so one second is 1000000 units here.
const qint64 kSecond = TimelineFixture::kSecond;

// The widget call takes duration before start, while this wrapper takes start first so the tests
// read in time order.
QMediaBlockChunk* addBlock(TimelineFixture& f, int track, qint64 start, qint64 duration)
{
    return f.widget()->addTrackBlockChunk(f.track(track), duration, start, BlockMediaVideo, 0, 0);
}

// Reads GetCheck from each block in the order given, so one QCOMPARE covers several blocks at
// once.
QList<int> checksOf(const QList<QMediaBlockChunk*>& blocks)
{
    QList<int> states;
    for (QMediaBlockChunk* block : blocks)
        states << block->GetCheck();
    return states;
}

// Makes track 1 hidden or locked without the manager's clearing of its selection.
void setTrackState(TimelineFixture& f, const QString& state)
{
    // startsWith lets both "hidden" and "hidden mode 1" hide the track, but only "hidden mode 1"
    // also switches the view to TrackOperateHiddenToo; "editable" matches no branch and leaves
    // track 1 as it was.
    if (state.startsWith("hidden"))
        f.track(1)->setTrackVisible(false);
    if (state == "locked")
        f.track(1)->setTrackLocked(true);
    if (state == "hidden mode 1")
        f.view()->setTrackOperateMode(QTrackView::TrackOperateHiddenToo);
}

} // namespace

class tst_QTrackViewSelection : public QObject
{
    Q_OBJECT

private slots:
    void selectRect_data();
    void selectRect();
    void seekToNeighbour_data();
    void seekToNeighbour();
    void deselectAll_data();
    void deselectAll();
    void selectTrack_data();
    void selectTrack();
    void infoForPoint();
    void snapPositionsAtPress_data();
    void snapPositionsAtPress();
    void allMediaTimes();
    void rippleDelete();
};

// The expected rect is normalised whatever the corner order: (100,40) and (20,10) give left 20,
// top 10, width 80, height 30. With the scroll bar at 50 only the left edge moves, 20 - 50 = -30.
// A first corner of (-1,-1) means no band, and the result is a null QRect.
void tst_QTrackViewSelection::selectRect_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("corners swapped") << QPoint(100, 40) << QPoint(20, 10) << 0 << QRect(20, 10, 80, 30);
    QTest::newRow("scrolled") << QPoint(100, 40) << QPoint(20, 10) << 50 << QRect(-30, 10, 80, 30);
    QTest::newRow("no band") << QPoint(-1, -1) << QPoint(20, 10) << 0 << QRect();
}

void tst_QTrackViewSelection::selectRect()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(int, scroll);
    QFETCH(QRect, rect);
    TimelineFixture f(false);
    addBlock(f, 0, 30 * kSecond, kSecond);
    f.view()->viewHScrollBar()->setValue(scroll);
    // If the scroll bar's range could not reach the requested value, the rect comparison would
    // fail for an unrelated reason, so the scroll is asserted first.
    QCOMPARE(f.view()->viewHScrollBar()->value(), scroll);
    QCOMPARE(f.view()->getSelectRect(first, second), rect);
}

// Track 0 holds blocks at 1-2 s and 6-7 s, track 1 one at 3-4 s.
void tst_QTrackViewSelection::seekToNeighbour_data()
{
    // The rows show that targets are block starts: forward from 1.5 s lands on 3 s, not on the 2 s
    // end. Past the last start, 6 s, the last end, 7 s, is the target. Going back from 0.5 s lands
    // on 0, while going back from 0 is refused. At 7 s a forward seek is still allowed and stays
    // at 7 s.
    QTest::addColumn<qint64>("playhead");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("hideUpper");
    QTest::addColumn<bool>("can");
    QTest::addColumn<qint64>("target");
    QTest::newRow("forward from a block start") << 3 * kSecond << true << false << true << 6 * kSecond;
    QTest::newRow("backward from a block start") << 3 * kSecond << false << false << true << kSecond;
    QTest::newRow("forward inside a block") << 1500000ll << true << false << true << 3 * kSecond;
    QTest::newRow("forward past the last start") << 6500000ll << true << false << true << 7 * kSecond;
    QTest::newRow("backward before the first start") << 500000ll << false << false << true << 0ll;
    QTest::newRow("backward at 0") << 0ll << false << false << false << 0ll;
    QTest::newRow("forward at the end") << 7 * kSecond << true << false << true << 7 * kSecond;
    QTest::newRow("hidden track skipped") << 1500000ll << true << true << true << 6 * kSecond;
}

void tst_QTrackViewSelection::seekToNeighbour()
{
    QFETCH(qint64, playhead);
    QFETCH(bool, forward);
    QFETCH(bool, hideUpper);
    QFETCH(bool, can);
    QFETCH(qint64, target);
    TimelineFixture f(false);
    QTrackView* view = f.view();
    // With no blocks at all, a forward seek is refused even from time 0.
    QVERIFY(!view->canSeekToMedia(true));
    addBlock(f, 0, kSecond, kSecond);
    addBlock(f, 0, 6 * kSecond, kSecond);
    addBlock(f, 1, 3 * kSecond, kSecond);
    // Hiding track 1 removes its 3 s block from the candidates, so a forward seek from 1.5 s lands
    // on 6 s instead.
    if (hideUpper)
        f.track(1)->setTrackVisible(false);
    QTLPlayControl* play = view->playControl();
    play->setCurrentTime(playhead, false);
    QCOMPARE(view->canSeekToMedia(forward), can);
    // A refused seek is not carried out, so there is nothing more to check.
    if (!can)
        return;
    // A seek must emit emitPlayTimeEdit exactly once, and its first argument must be the target
    // time.
    QSignalSpy edits(play, &QTLPlayControl::emitPlayTimeEdit);
    view->seekToMedia(forward);
    QCOMPARE(play->playTime(), target);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.first().first().toLongLong(), target);
}

// A hidden or locked track 1 keeps its block's check of 2 through deselection, unless the view
// lets hidden tracks be edited.
void tst_QTrackViewSelection::deselectAll_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("upper");
    QTest::newRow("editable") << "editable" << 0;
    QTest::newRow("hidden") << "hidden" << 2;
    QTest::newRow("hidden, hidden tracks editable") << "hidden mode 1" << 0;
    QTest::newRow("locked") << "locked" << 2;
}

void tst_QTrackViewSelection::deselectAll()
{
    QFETCH(QString, state);
    QFETCH(int, upper);
    TimelineFixture f(false);
    QMediaBlockChunk* lower = addBlock(f, 0, kSecond, kSecond);
    QMediaBlockChunk* above = addBlock(f, 1, kSecond, kSecond);
    setTrackState(f, state);
    lower->SetCheck(2);
    above->SetCheck(2);
    // Deselection must emit emitBlockSelectChange exactly once, even though more than one block
    // may change.
    QSignalSpy changes(f.manager(), &QTrackManager::emitBlockSelectChange);
    f.view()->deSelectAllBlock();
    QCOMPARE(checksOf({lower, above}), (QList<int>{0, upper}));
    QCOMPARE(changes.count(), 1);
}

// This mirrors deselectAll_data: track 1's blocks become 2 only where the track may be edited, and
// otherwise stay 0.
void tst_QTrackViewSelection::selectTrack_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("upper");
    QTest::newRow("editable") << "editable" << 2;
    QTest::newRow("hidden") << "hidden" << 0;
    QTest::newRow("hidden, hidden tracks editable") << "hidden mode 1" << 2;
    QTest::newRow("locked") << "locked" << 0;
}

// Selecting track 1 drops the selection elsewhere and selects its blocks where it may.
void tst_QTrackViewSelection::selectTrack()
{
    QFETCH(QString, state);
    QFETCH(int, upper);
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* lower = addBlock(f, 0, kSecond, kSecond);
    QMediaBlockChunk* above = addBlock(f, 1, kSecond, kSecond);
    QMediaBlockChunk* aboveToo = addBlock(f, 1, 3 * kSecond, kSecond);
    setTrackState(f, state);
    lower->SetCheck(2);
    // setlectTrackAllBlockChunk takes a view row, not a track, so the driver maps track 1 to its
    // row.
    f.view()->setlectTrackAllBlockChunk(drive.rowOf(f.track(1)));
    QCOMPARE(checksOf({lower, above, aboveToo}), (QList<int>{0, upper, upper}));
    // An out-of-range row such as -5 changes nothing, so the checks from the previous call must
    // survive unchanged.
    f.view()->setlectTrackAllBlockChunk(-5);
    QCOMPARE(checksOf({lower, above, aboveToo}), (QList<int>{0, upper, upper}));
}

// getInfoForPoint fills the track and block out-parameters, and findMediaBlock must return the
// same block for the same point.
void tst_QTrackViewSelection::infoForPoint()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* block = addBlock(f, 0, kSecond, kSecond);
    QTrackView* view = f.view();

    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* found = nullptr;
    view->getInfoForPoint(drive.at(1500000, f.track(0)), &track, &found);
    QCOMPARE(track, f.track(0));
    QCOMPARE(found, block);
    QCOMPARE(view->findMediaBlock(drive.at(1500000, f.track(0))), block);

    // Right of every block: the track, no block.
    view->getInfoForPoint(drive.at(5 * kSecond, f.track(0)), &track, &found);
    QCOMPARE(track, f.track(0));
    QCOMPARE(found, static_cast<QMediaBlockChunk*>(nullptr));

    // Outside the view nothing is written.
    auto* untouchedTrack = reinterpret_cast<QTrackItemChunk*>(0x1);
    auto* untouchedBlock = reinterpret_cast<QMediaBlockChunk*>(0x1);
    // This point lies 5 pixels below the viewport's bottom edge.
    view->getInfoForPoint(QPoint(10, view->viewport()->height() + 5), &untouchedTrack, &untouchedBlock);
    QCOMPARE(untouchedTrack, reinterpret_cast<QTrackItemChunk*>(0x1));
    QCOMPARE(untouchedBlock, reinterpret_cast<QMediaBlockChunk*>(0x1));

    // getTrackRow must agree with the driver's row; the source row is only checked to be
    // non-negative.
    QCOMPARE(view->getTrackRow(drive.at(0, f.track(1))), drive.rowOf(f.track(1)));
    QVERIFY(view->getTrackSourceRow(drive.at(0, f.track(1))) >= 0);
}

void tst_QTrackViewSelection::snapPositionsAtPress_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<qint64>>("positions");
    // 0, the unselected blocks' edges in row order, then the playhead at 2.5 s.
    QTest::newRow("visible") << "editable"
                             << QList<qint64>{0, 3 * kSecond, 4 * kSecond, 5 * kSecond, 6 * kSecond, 2500000};
    // Hiding track 1 drops its 3 s and 4 s edges, while 0 and the playhead stay. The selected
    // block's own 1 s and 2 s edges appear in no row.
    QTest::newRow("hidden") << "hidden" << QList<qint64>{0, 5 * kSecond, 6 * kSecond, 2500000};
    QTest::newRow("hidden, hidden tracks count")
        << "hidden mode 1" << QList<qint64>{0, 3 * kSecond, 4 * kSecond, 5 * kSecond, 6 * kSecond, 2500000};
}

void tst_QTrackViewSelection::snapPositionsAtPress()
{
    QFETCH(QString, state);
    QFETCH(QList<qint64>, positions);
    TimelineFixture f(false);
    QMediaBlockChunk* selected = addBlock(f, 0, kSecond, kSecond);
    addBlock(f, 1, 3 * kSecond, kSecond);
    addBlock(f, 0, 5 * kSecond, kSecond);
    setTrackState(f, state);
    selected->SetCheck(2);
    f.view()->playControl()->setCurrentTime(2500000, false);
    // This saves the press state, which the snap list and press values are then read from.
    f.view()->saveBlockPressPos(true);
    const std::vector<qint64>& list = f.view()->getNearPosList();
    QList<qint64> got(list.begin(), list.end());
    QCOMPARE(got, positions);
    // Moving the block after the press must leave both the saved press start and the undo value's
    // start at 1 s.
    selected->setBlockStartTime(4 * kSecond);
    QCOMPARE(selected->getPressStartTime(), kSecond);
    QCOMPARE(selected->getPressUndoValue().startTime, kSecond);
}

void tst_QTrackViewSelection::allMediaTimes()
{
    TimelineFixture f(false);
    addBlock(f, 0, kSecond, kSecond);
    addBlock(f, 0, 3 * kSecond, kSecond)->SetCheck(2);
    std::vector<long long> times;
    f.view()->getAllMediaTimeList(times);
    // The checked block's edges, 3 s and 4 s, come before the unchecked block's edges, 1 s and 2
    // s, so the list is not sorted by time.
    QCOMPARE(QList<long long>(times.begin(), times.end()),
             (QList<long long>{3 * kSecond, 4 * kSecond, kSecond, 2 * kSecond}));
    std::vector<long long> targets{5 * kSecond, 2100000};
    std::vector<long long> moving{2 * kSecond, 4800000};
    // Pairing targets with moving edges gives 5 s against 4.8 s, a gap of 200000, and 2.1 s
    // against 2 s, a gap of 100000. The smaller gap wins and comes back as moving minus target:
    // 2000000 - 2100000 = -100000.
    QCOMPARE(f.view()->fineBlockNearOffest(targets, moving), -100000ll);
}

void tst_QTrackViewSelection::rippleDelete()
{
    TimelineFixture f(false);
    QMediaBlockChunk* gone = addBlock(f, 0, 0, kSecond);
    QMediaBlockChunk* later = addBlock(f, 0, 2 * kSecond, kSecond);
    QMediaBlockChunk* partner = addBlock(f, 1, 0, kSecond);
    // Group 0 ties the block to be deleted to a block on track 1.
    f.widget()->groupManager()->setGroupInfoList({{0, {gone, partner}}});
    gone->SetCheck(2);
    QUndoStack* stack = f.widget()->undoManager()->undoStack();
    // The count before the delete is the index the new command must take.
    const int steps = stack->count();
    // Removing the 0-1 s block pulls the 2 s block back by one second. It leaves two blocks, takes
    // the partner out of its group (index -1), and pushes exactly one undo command with this text.
    f.view()->rippleDeleteAllSelectBlock();
    QCOMPARE(f.manager()->getBlockChunkCount(), 2);
    QCOMPARE(later->getBlockStartTime(), kSecond);
    QCOMPARE(partner->getGroupIndex(), -1);
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->text(steps), QStringLiteral("rippleDeleteAllSelectBlock"));
}

QTEST_MAIN(tst_QTrackViewSelection)
#include "tst_QTrackViewSelection.moc"
