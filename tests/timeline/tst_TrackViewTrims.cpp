/*
 * Exercises QTrackView's trim, duration, speed and check edits on blocks placed in a
 * TimelineFixture. Each block's result is compared as a compact string built by times().
 * Data-driven slots read a row with QFETCH, build blocks with addTrackBlockChunk, and set limits
 * such as minimum and maximum duration, stretch, right-append and fixed timeline length before
 * calling the view method under test. Where an edit should be recorded, the undo stack is cleared
 * first and its count and text are checked. Undoing must then bring the TimelineSnapshot back to
 * the one taken before the edit.
 */
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// One second in the fixture's time units; every time and expected string below is built from it.
const qint64 S = TimelineFixture::kSecond;

// A block's times as "start duration trimLeft trimRight append", in seconds where whole.
QString times(QMediaBlockChunk* block)
{
    // Whole seconds print as seconds, anything else as raw units, so a 1000-unit minimum that is
    // not a whole second would print as 1000 rather than a fraction.
    auto t = [](qint64 v) { return v % S == 0 ? QString::number(v / S) : QString::number(v); };
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(t(block->getBlockStartTime()), t(block->getBlockDuration()), t(block->getTrimLeftTimeLeng()),
             t(block->getTrimRightTimeLeng()), t(block->getBlockRightAppendLeng()));
}

} // namespace

class tst_TrackViewTrims : public QObject
{
    Q_OBJECT

private slots:
    void trimToTime_data();
    void trimToTime();
    void trimToPlayheadNeedsASelection();
    void trimEdge_data();
    void trimEdge();
    void startEdgeStopsAtZeroOnAMainTrack();
    void durationMovesLaterBlocks_data();
    void durationMovesLaterBlocks();
    void speedFitsBeforeNextBlock_data();
    void speedFitsBeforeNextBlock();
    void checkAnnouncesSelection();
};

// Selected blocks strictly around the time lose the part before or after it, never below
// their minimum; one block per track.
void tst_TrackViewTrims::trimToTime_data()
{
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("operation");

    // Blocks: first 10-20 s (source 2 s before, 3 s after), second 12-18 s, both selected;
    // only the first in child order is trimmed.
    QTest::newRow("end") << false << 15 * S << qint64(1000) << "10 5 2 8 0" << "12 6 0 0 0" << 2;
    // Cutting at 11 s would leave 1 s, below the 4 s minimum, so the end stops at 14 s and
    // trimRight grows from 3 to 9 s.
    QTest::newRow("end below minimum") << false << 11 * S << 4 * S << "10 4 2 9 0" << "12 6 0 0 0" << 2;
    // The start moves from 10 to 15 s and the 5 s removed are added to trimLeft: 2 + 5 = 7.
    QTest::newRow("start") << true << 15 * S << qint64(1000) << "15 5 7 3 0" << "12 6 0 0 0" << 1;
    // Cutting at 19 s would leave 1 s; the 4 s minimum keeps the start at 16 s, so trimLeft
    // becomes 2 + 6 = 8.
    QTest::newRow("start below minimum") << true << 19 * S << 4 * S << "16 4 8 3 0" << "12 6 0 0 0" << 1;
    // The first already at its minimum: the next selected block under the time is trimmed.
    QTest::newRow("start at minimum") << true << 15 * S << 10 * S << "10 10 2 3 0" << "15 3 3 0 0" << 1;
    // 10 s is a's start and lies outside b's 12-18 s, so no block strictly contains it, nothing
    // changes and no operation signal is sent.
    QTest::newRow("time on an edge") << true << 10 * S << qint64(1000) << "10 10 2 3 0" << "12 6 0 0 0" << -1;
}

void tst_TrackViewTrims::trimToTime()
{
    QFETCH(bool, fromStart);
    QFETCH(qint64, time);
    QFETCH(qint64, minimum);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, operation);
    TimelineFixture fixture(false, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // addTrackBlockChunk takes the duration before the start, as the expected strings show: this
    // block is 10 s long at 10 s, with 2 s trimmed on the left and 3 s on the right.
    QMediaBlockChunk* a = timeline->addTrackBlockChunk(fixture.track(0), 10 * S, 10 * S, BlockMediaVideo, 2 * S, 3 * S);
    QMediaBlockChunk* b = timeline->addTrackBlockChunk(fixture.track(0), 6 * S, 12 * S, BlockMediaVideo, 0, 0);
    // b's 3 s minimum is what lets the "start at minimum" row cut b from 12 s to 15 s, leaving
    // exactly 3 s.
    a->setMinimumDuration(minimum);
    b->setMinimumDuration(3 * S);
    fixture.view()->selectBlock(a, true);
    fixture.view()->selectBlock(b, true);
    QSignalSpy operated(fixture.manager(), &QTrackManager::emitBlockOperatedChange);

    // The second argument of the operation signal is the kind of trim; the rows expect 1 when the
    // start moved and 2 when the end moved.
    fixture.view()->trimBlockChunkToTime(fromStart, time);
    QCOMPARE(times(a), first);
    QCOMPARE(times(b), second);
    if (operation < 0) {
        QCOMPARE(operated.count(), 0);
    } else {
        QCOMPARE(operated.count(), 1);
        QCOMPARE(operated.at(0).at(1).toInt(), operation);
    }
}

// With nothing selected, a trim to the playhead changes neither the timeline nor the undo stack.
// With blocks selected on two tracks, one undo entry holds one child per trimmed block.
void tst_TrackViewTrims::trimToPlayheadNeedsASelection()
{
    TimelineFixture fixture(true, false);
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    // Cleared so the count checks below see only entries pushed by the trims.
    stack->clear();
    fixture.widget()->playControl()->setCurrentTime(7 * S, false);
    const QStringList before = TimelineSnapshot::take(fixture.widget());
    fixture.view()->trimBlockChunkToPlayhead(true);
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), before);
    QCOMPARE(stack->count(), 0);

    // Selected on both tracks: one step trims both.
    fixture.view()->selectBlock(fixture.video0, true);
    fixture.view()->selectBlock(fixture.video2, true);
    const QStringList selected = TimelineSnapshot::take(fixture.widget());
    // Both blocks end at the 7 s playhead; video0 keeps its start at 0 s and video2 keeps its
    // start at 5 s, leaving it 2 s long.
    fixture.view()->trimBlockChunkToPlayhead(false);
    QCOMPARE(times(fixture.video0), QStringLiteral("0 7 0 3 0"));
    QCOMPARE(times(fixture.video2), QStringLiteral("5 2 0 8 0"));
    QCOMPARE(stack->count(), 1);
    // Both trims are children of the same command, so the single undo below restores both blocks
    // at once.
    QCOMPARE(stack->command(0)->childCount(), 2);
    stack->undo();
    // The reference is the snapshot taken after selecting, so the selection itself is not part of
    // what undo must restore.
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), selected);
}

// One edge to a time: the source, the neighbours, the minimum, the maximum, the fixed
// length and the right-append switch bound it.
void tst_TrackViewTrims::trimEdge_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("rightAppend");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("fixedLength");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QString>("expected");

    // The block: 10-20 s, 2 s of source before, 3 s after; the previous block ends at 5 s,
    // the next starts at 30 s.
    QTest::newRow("left within source") << true << 9 * S << false << false << qint64(0) << qint64(0) << 9 * S
                                        << "9 11 1 3 0";
    // The block is not stretchable and only 2 s of source lie before it, so the start stops at 8 s
    // and trimLeft drops to 0.
    QTest::newRow("left past source") << true << 2 * S << false << false << qint64(0) << qint64(0) << 8 * S
                                      << "8 12 0 3 0";
    // A stretchable block ignores its source limit but still stops at the previous block's end at
    // 5 s; trimLeft stays 2 s.
    QTest::newRow("left stretchable stops at previous") << true << 2 * S << true << false << qint64(0) << qint64(0)
                                                        << 5 * S << "5 15 2 3 0";
    // Moving the start past the end is bounded by the 1 s minimum: 20 - 1 = 19 s, with trimLeft 2
    // + 9 = 11 s.
    QTest::newRow("left to minimum") << true << 25 * S << false << false << qint64(0) << qint64(0) << 19 * S
                                     << "19 1 11 3 0";
    // The 12 s maximum stops the stretch at 20 - 12 = 8 s, before the previous block at 5 s.
    QTest::newRow("left maximum") << true << 2 * S << true << false << 12 * S << qint64(0) << 8 * S << "8 12 2 3 0";
    QTest::newRow("left unchanged") << true << 10 * S << false << false << qint64(0) << qint64(0) << 10 * S
                                    << "10 10 2 3 0";
    QTest::newRow("right within source") << false << 22 * S << false << false << qint64(0) << qint64(0) << 22 * S
                                         << "10 12 2 1 0";
    QTest::newRow("right stops at source end") << false << 28 * S << false << false << qint64(0) << qint64(0)
                                               << 23 * S << "10 13 2 0 0";
    // With right-append on, the end passes the source end at 23 s; the 5 s beyond it are counted
    // as append length.
    QTest::newRow("right append past source") << false << 28 * S << false << true << qint64(0) << qint64(0) << 28 * S
                                              << "10 18 2 0 5";
    // The next block at 30 s bounds the end: 20 s long, 30 - 23 = 7 s of append.
    QTest::newRow("right stops at next") << false << 40 * S << false << true << qint64(0) << qint64(0) << 30 * S
                                         << "10 20 2 0 7";
    // A 25 s fixed timeline length caps the end at 25 s, leaving 2 s of append past the source
    // end.
    QTest::newRow("right fixed length") << false << 28 * S << false << true << qint64(0) << 25 * S << 25 * S
                                        << "10 15 2 0 2";
    // Dragging the end before the start yields the 1 s minimum, so the end lands at 11 s and
    // trimRight grows to 3 + 9 = 12 s.
    QTest::newRow("right to minimum") << false << 5 * S << false << false << qint64(0) << qint64(0) << 11 * S
                                      << "10 1 2 12 0";
}

// trimBkChunk returns the time the edge reached, records one "trimBkChunk" entry only when the
// timeline changed, and returns -1 for a null block.
void tst_TrackViewTrims::trimEdge()
{
    QFETCH(bool, left);
    QFETCH(qint64, time);
    QFETCH(bool, stretch);
    QFETCH(bool, rightAppend);
    QFETCH(qint64, maximum);
    QFETCH(qint64, fixedLength);
    QFETCH(qint64, result);
    QFETCH(QString, expected);
    TimelineFixture fixture(false, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // A 1 s block at 4 s, ending at 5 s, is the previous neighbour that stops a stretching left
    // edge.
    timeline->addTrackBlockChunk(fixture.track(0), 4 * S, S, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* block
        = timeline->addTrackBlockChunk(fixture.track(0), 10 * S, 10 * S, BlockMediaVideo, 2 * S, 3 * S);
    // A 5 s block at 30 s is the next neighbour that stops a right edge.
    timeline->addTrackBlockChunk(fixture.track(0), 5 * S, 30 * S, BlockMediaVideo, 0, 0);
    block->setStretchEnable(stretch);
    block->setMinimumDuration(S);
    block->setMaximumDuration(maximum);
    fixture.view()->setRightAppendEnable(rightAppend);
    timeline->TimelineInfo()->setFixedTimeLength(fixedLength);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    const QStringList before = TimelineSnapshot::take(timeline);

    QCOMPARE(fixture.view()->trimBkChunk(block, time, left), result);
    QCOMPARE(times(block), expected);
    // Whether an undo entry is expected is decided by comparing snapshots, so rows that leave the
    // block unchanged must record nothing.
    const bool moved = TimelineSnapshot::take(timeline) != before;
    QCOMPARE(stack->count(), moved ? 1 : 0);
    if (moved) {
        QCOMPARE(stack->text(0), QStringLiteral("trimBkChunk"));
        stack->undo();
        QCOMPARE(TimelineSnapshot::take(timeline), before);
    }
    QCOMPARE(fixture.view()->trimBkChunk(nullptr, time, left), qint64(-1));
}

// Nothing limits a start edge on a main track that is not fixed, but no block may start
// before the timeline.
void tst_TrackViewTrims::startEdgeStopsAtZeroOnAMainTrack()
{
    // The widget is built directly, not through TimelineFixture, so that the timeline has a main
    // track to put the block on.
    TimelineFixture::beforeConstruction();
    QRNTimeLineWgt timeline(1);
    TimelineFixture::cutterSetUp(&timeline);
    QTrackItemChunk* main = timeline.mainTrack();
    QVERIFY(main);
    // Bit 1 of the main-track attribute is clear here; the test treats such a main track as not
    // fixed.
    QVERIFY(!(main->getMainTrackAttribute() & 1));
    // A 4 s text block at 2 s, stretchable as verified on the next line, so no source limit
    // applies to its left edge.
    QMediaBlockChunk* block = timeline.addTrackBlockChunk(main, 4 * S, 2 * S, BlockMediaText, 0, 0);
    QVERIFY(block && block->stretchEnable());
    block->setMinimumDuration(1000);
    // Asking for -5 s stops at 0 s; the block grows by 2 s to 6 s and its trims stay 0.
    QCOMPARE(timeline.trackViewView()->trimBkChunk(block, -5 * S, true), qint64(0));
    QCOMPARE(times(block), QStringLiteral("0 6 0 0 0"));
}

// The later blocks of the track follow the block's end; the block stays within its source,
// or plays on into its right-append length when that is on.
void tst_TrackViewTrims::durationMovesLaterBlocks_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("rightAppend");
    QTest::addColumn<QString>("first");
    QTest::addColumn<qint64>("secondStart");
    QTest::addColumn<qint64>("thirdStart");

    // Three abutting 10 s blocks; the first has 3 s of source after it.
    QTest::newRow("longer") << 12 * S << false << "0 12 0 1 0" << 12 * S << 22 * S;
    QTest::newRow("shorter") << 6 * S << false << "0 6 0 7 0" << 6 * S << 16 * S;
    // Only 3 s of source follow, so 15 s is capped at 13 s and the later blocks move 3 s.
    QTest::newRow("capped at source") << 15 * S << false << "0 13 0 0 0" << 13 * S << 23 * S;
    // With right-append on, the 2 s past the source become append length and the full 15 s is
    // kept.
    QTest::newRow("past source into append") << 15 * S << true << "0 15 0 0 2" << 15 * S << 25 * S;
    // A requested 0 s becomes the 2 s minimum, and the 8 s given up are added to trimRight: 3 + 8
    // = 11.
    QTest::newRow("minimum") << qint64(0) << false << "0 2 0 11 0" << 2 * S << 12 * S;
}

void tst_TrackViewTrims::durationMovesLaterBlocks()
{
    QFETCH(qint64, duration);
    QFETCH(bool, rightAppend);
    QFETCH(QString, first);
    QFETCH(qint64, secondStart);
    QFETCH(qint64, thirdStart);
    TimelineFixture fixture(false, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // 10 s at 0 s with 3 s of source after it; b and c follow at 10 and 20 s with no gaps.
    QMediaBlockChunk* a = timeline->addTrackBlockChunk(fixture.track(0), 10 * S, 0, BlockMediaVideo, 0, 3 * S);
    QMediaBlockChunk* b = timeline->addTrackBlockChunk(fixture.track(0), 10 * S, 10 * S, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* c = timeline->addTrackBlockChunk(fixture.track(0), 10 * S, 20 * S, BlockMediaVideo, 0, 0);
    a->setMinimumDuration(2 * S);
    fixture.view()->setRightAppendEnable(rightAppend);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    const QStringList before = TimelineSnapshot::take(timeline);

    fixture.view()->changeBkChunkDuration(a, duration);
    QCOMPARE(times(a), first);
    QCOMPARE(b->getBlockStartTime(), secondStart);
    QCOMPARE(c->getBlockStartTime(), thirdStart);
    // The play duration follows the last block's end, so it moves with c's new start.
    QCOMPARE(fixture.manager()->getPlayDuration(), thirdStart + 10 * S);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("changeBkChunkDuration"));
    stack->undo();
    QCOMPARE(TimelineSnapshot::take(timeline), before);
}

// A block whose new speed would make it reach past the next block, or shrink below its
// minimum, gets the speed that fits; the caller's variable says which.
void tst_TrackViewTrims::speedFitsBeforeNextBlock_data()
{
    QTest::addColumn<unsigned int>("requested");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<bool>("set");
    QTest::addColumn<unsigned int>("stored");

    // A 10 s block at 0 s; the next block starts at 15 s.
    QTest::newRow("fits") << 800u << qint64(1000) << true << 800u;
    // At speed 500 the block would reach past the next block at 15 s; the speed that fits is 1000
    // * 10 / 15, truncated to 666.
    QTest::newRow("past next block") << 500u << qint64(1000) << true << 666u; // trunc(1000 * 10 / 15)
    // At speed 4000 the block would fall below its 4 s minimum; the speed kept is 1000 * 10 / 4 =
    // 2500.
    QTest::newRow("below minimum") << 4000u << 4 * S << true << 2500u;
    // The block's speed is already 1000, so nothing is set.
    QTest::newRow("unchanged") << 1000u << qint64(1000) << false << 1000u;
    // A zero speed is rejected and the stored speed stays at 1000.
    QTest::newRow("zero") << 0u << qint64(1000) << false << 1000u;
}

// changeBkChunkSpeed returns whether a speed was set and writes the speed it used back into the
// caller's variable; the block's duration stays 10 s and nothing goes on the undo stack.
void tst_TrackViewTrims::speedFitsBeforeNextBlock()
{
    QFETCH(unsigned int, requested);
    QFETCH(qint64, minimum);
    QFETCH(bool, set);
    QFETCH(unsigned int, stored);
    TimelineFixture fixture(false, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QMediaBlockChunk* block = timeline->addTrackBlockChunk(fixture.track(0), 10 * S, 0, BlockMediaVideo, 0, 0);
    timeline->addTrackBlockChunk(fixture.track(0), 5 * S, 15 * S, BlockMediaVideo, 0, 0);
    block->setMinimumDuration(minimum);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();

    // Passed by reference: when the call succeeds, it holds the fitted speed, not the requested
    // one.
    unsigned int speed = requested;
    QCOMPARE(fixture.view()->changeBkChunkSpeed(block, speed), set);
    QCOMPARE(block->getBlockSpeed(), stored);
    if (set)
        QCOMPARE(speed, stored);
    QCOMPARE(block->getBlockDuration(), 10 * S);
    QCOMPARE(stack->count(), 0);
}

// Checking and unchecking a block through changeBkChunkCheck must emit a block selection signal
// each time, and, with the ApartSelected policy, report through emitIsCanSplit whether a split is
// possible at the playhead.
void tst_TrackViewTrims::checkAnnouncesSelection()
{
    TimelineFixture fixture(true, false);
    QSignalSpy selection(fixture.manager(), &QTrackManager::emitBlockSelectChange);
    QSignalSpy canSplit(fixture.view(), &QTrackView::emitIsCanSplit);
    fixture.view()->setApartPolicy(QTrackView::ApartSelected);
    // The playhead is placed at 22 s before the check so that the split report has a time to be
    // judged against.
    fixture.widget()->playControl()->setCurrentTime(22 * S, false);
    QVERIFY(fixture.view()->changeBkChunkCheck(fixture.audio, 2));
    QCOMPARE(fixture.audio->GetCheck(), 2);
    QVERIFY(!canSplit.isEmpty());
    // The last report after checking must say a split is possible.
    QCOMPARE(canSplit.last().at(0).toBool(), true);
    QVERIFY(fixture.view()->changeBkChunkCheck(fixture.audio, 0));
    QCOMPARE(fixture.audio->GetCheck(), 0);
    // One selection signal per check change: two in all.
    QCOMPARE(selection.count(), 2);
}

QTEST_MAIN(tst_TrackViewTrims)
#include "tst_TrackViewTrims.moc"
