/*
 * Checks cutting blocks at a time on the fixture's two tracks: track 0 holds blocks at 0–10 s and
 * 10–20 s, and track 1 one at 5–15 s plus an audio block spanning 5 s. Tests call the view's cut
 * methods directly or through the playhead. They then inspect the blocks sorted by start: their
 * times and trims, selection, undo commands, emitted signals and groups. A non-stretch cut must
 * leave each piece's span, duration plus both trims, equal to the original's, and several tests
 * recheck this.
 */
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

// Together with the registration in initTestCase, lets signal spies hold QMediaBlockChunk*
// arguments.
Q_DECLARE_METATYPE(QMediaBlockChunk*)

namespace {

// Fixture time per second.
const qint64 kSecond = TimelineFixture::kSecond;

// A block's four timing values, compared field by field after a cut.
struct Times
{
    qint64 start;
    qint64 duration;
    qint64 trimLeft;
    qint64 trimRight;
};

Times timesOf(QMediaBlockChunk* block)
{
    return {block->getBlockStartTime(), block->getBlockDuration(), block->getTrimLeftTimeLeng(),
            block->getTrimRightTimeLeng()};
}

// Duration plus both trims: the media length behind the block, which a non-stretch cut keeps equal
// on both pieces.
qint64 span(QMediaBlockChunk* block)
{
    return block->getBlockDuration() + block->getTrimLeftTimeLeng() + block->getTrimRightTimeLeng();
}

// The blocks of a track in time order.
QList<QMediaBlockChunk*> blocksOf(QTrackItemChunk* track)
{
    QList<QMediaBlockChunk*> list;
    for (int i = 0; i < track->getChildrenCount(); ++i)
        list.append(dynamic_cast<QMediaBlockChunk*>(track->getChildren(i)));
    // Children come in insertion order; sorting by start makes at(1) the right-hand piece in these
    // layouts.
    std::sort(list.begin(), list.end(), [](QMediaBlockChunk* a, QMediaBlockChunk* b) {
        return a->getBlockStartTime() < b->getBlockStartTime();
    });
    return list;
}

// The widget's undo stack, used to count the commands a cut adds.
QUndoStack* stackOf(TimelineFixture& fixture) { return fixture.widget()->undoManager()->undoStack(); }

} // namespace

class tst_TimelineSplit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QMediaBlockChunk*>(); }
    void pieces_data();
    void pieces();
    void twoTracksInOneEvent();
    void whereNothingIsCut_data();
    void whereNothingIsCut();
    void selectedOnlyPolicy();
    void hiddenAndLockedTracks_data();
    void hiddenAndLockedTracks();
    void hostDataAndAppendLength();
    void splitPossibleFollowsPlayhead();
    void groupedBlocks_data();
    void groupedBlocks();
};

// The block 0-10 s of track 0 cut at T with trims L and R.
void tst_TimelineSplit::pieces_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("trimLeft");
    QTest::addColumn<qint64>("trimRight");
    QTest::addColumn<bool>("stretch");

    QTest::newRow("no trims") << 4 * kSecond << qint64(0) << qint64(0) << false;
    QTest::newRow("trims both sides") << 4 * kSecond << 1 * kSecond << 2 * kSecond << false;
    // An odd time and small trims check that the arithmetic is exact to one unit.
    QTest::newRow("odd microsecond") << 3 * kSecond + 1 << qint64(7) << qint64(11) << false;
    // A stretchable block is expected to get zero inner trims instead.
    QTest::newRow("stretchable keeps no trims") << 6 * kSecond << qint64(0) << qint64(0) << true;
}

void tst_TimelineSplit::pieces()
{
    QFETCH(qint64, time);
    QFETCH(qint64, trimLeft);
    QFETCH(qint64, trimRight);
    QFETCH(bool, stretch);

    TimelineFixture fixture;
    QMediaBlockChunk* block = fixture.video0;
    block->setTrimLeftTimeLeng(trimLeft);
    block->setTrimRightTimeLeng(trimRight);
    block->setStretchEnable(stretch);
    const qint64 before = span(block);

    // The cut adds one piece to track 0, which already holds a second block, hence three blocks.
    QVERIFY(fixture.view()->cutApartTrackForTime(fixture.track(0), time, false, nullptr));

    const QList<QMediaBlockChunk*> blocks = blocksOf(fixture.track(0));
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks.at(0), block);
    QMediaBlockChunk* piece = blocks.at(1);
    const Times left = timesOf(block);
    const Times right = timesOf(piece);
    QCOMPARE(left.start, qint64(0));
    QCOMPARE(left.duration, time);
    QCOMPARE(right.start, time);
    QCOMPARE(right.duration, 10 * kSecond - time);
    if (stretch) {
        QCOMPARE(left.trimRight, qint64(0));
        QCOMPARE(right.trimLeft, qint64(0));
    } else {
        QCOMPARE(left.trimLeft, trimLeft);
        // Without stretch, the cut-off part moves into the trims. Example: T = 4 s, L = 1 s, R = 2
        // s gives the left piece a right trim of 2 + 6 = 8 s and the right piece a left trim of 1
        // + 4 = 5 s, and both spans stay 13 s.
        QCOMPARE(left.trimRight, trimRight + 10 * kSecond - time);
        QCOMPARE(right.trimLeft, trimLeft + time);
        QCOMPARE(right.trimRight, trimRight);
        QCOMPARE(span(block), before);
        QCOMPARE(span(piece), before);
    }
    // The new piece joins the same track as the original.
    QCOMPARE(piece->getParent(), static_cast<QTreeNode*>(fixture.track(0)));
}

// The cutter's split (every block under the playhead) cuts both tracks in one undo event.
void tst_TimelineSplit::twoTracksInOneEvent()
{
    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    fixture.widget()->playControl()->setCurrentTime(7 * kSecond);
    QSignalSpy added(fixture.manager(), &QTrackManager::emitAddedBlock);
    QSignalSpy canSplit(view, &QTrackView::emitIsCanSplit);
    QSignalSpy paused(fixture.manager(), &QTrackManager::emitTrackOpeateChange);
    const int commands = stackOf(fixture)->count();

    view->cutApartSelectChunk();

    // The operate-change signal is expected once for the whole two-track cut.
    QCOMPARE(paused.count(), 1);
    // One new piece per track: video0 is cut at 7 s on track 0 and video2 on track 1.
    QCOMPARE(added.count(), 2);
    for (int t = 0; t < 2; ++t) {
        const QList<QMediaBlockChunk*> blocks = blocksOf(fixture.track(t));
        for (QMediaBlockChunk* block : blocks)
            QCOMPARE(span(block), block == fixture.audio ? 5 * kSecond : 10 * kSecond);
    }
    QCOMPARE(fixture.video0->getBlockDuration(), 7 * kSecond);
    // video2 starts at 5 s, so cutting at 7 s leaves it 2 s.
    QCOMPARE(fixture.video2->getBlockDuration(), 2 * kSecond);
    QCOMPARE(blocksOf(fixture.track(0)).size(), 3);
    QCOMPARE(blocksOf(fixture.track(1)).size(), 3);
    // The left pieces are unselected, the right ones selected.
    QCOMPARE(fixture.video0->GetCheck(), 0);
    QCOMPARE(blocksOf(fixture.track(0)).at(1)->GetCheck(), 2);
    QCOMPARE(blocksOf(fixture.track(1)).at(1)->GetCheck(), 2);
    // The whole cut lands as a single undo command with this text and at least eight child
    // commands.
    QCOMPARE(stackOf(fixture)->count(), commands + 1);
    QCOMPARE(stackOf(fixture)->text(commands), QStringLiteral("split select Media for PlayTime"));
    QVERIFY(stackOf(fixture)->command(commands)->childCount() >= 8);
    QCOMPARE(canSplit.count(), 1);
    // Afterwards the playhead sits on joints on both tracks, so the view reports once that no
    // split is possible.
    QCOMPARE(canSplit.at(0).at(0).toBool(), false);
}

void tst_TimelineSplit::whereNothingIsCut_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("minimum");

    // Edges and joints would give zero-length pieces.
    QTest::newRow("on the start edge") << qint64(0) << qint64(0);
    QTest::newRow("on the joint of two blocks") << 10 * kSecond << qint64(0);
    QTest::newRow("on the end edge") << 20 * kSecond << qint64(0);
    // With a 2 s minimum, 1 s would leave a 1 s left piece of video0, and 19 s a 1 s right piece
    // of video1.
    QTest::newRow("left piece under the minimum") << 1 * kSecond << 2 * kSecond;
    QTest::newRow("right piece under the minimum") << 19 * kSecond << 2 * kSecond;
}

void tst_TimelineSplit::whereNothingIsCut()
{
    QFETCH(qint64, time);
    QFETCH(qint64, minimum);

    TimelineFixture fixture;
    fixture.video0->setMinimumDuration(minimum);
    fixture.video1->setMinimumDuration(minimum);
    QSignalSpy canSplit(fixture.view(), &QTrackView::emitIsCanSplit);

    // A refused cut returns false, lists neither block as splittable, leaves the track alone and
    // emits nothing.
    QVERIFY(!fixture.view()->cutApartTrackForTime(fixture.track(0), time, false, nullptr));
    QList<QMediaBlockChunk*> list;
    fixture.view()->getApartMediaListForTime(list, time);
    QVERIFY(!list.contains(fixture.video0));
    QVERIFY(!list.contains(fixture.video1));
    QCOMPARE(blocksOf(fixture.track(0)).size(), 2);
    QCOMPARE(canSplit.count(), 0);
}

void tst_TimelineSplit::selectedOnlyPolicy()
{
    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    // ApartSelected makes the playhead split consider only selected blocks, so with nothing
    // selected there is nothing to split.
    view->setApartPolicy(QTrackView::ApartSelected);
    fixture.widget()->playControl()->setCurrentTime(7 * kSecond);
    QVERIFY(!view->checkIsSelectInPlayhead());

    fixture.video2->SetCheck(2);
    QVERIFY(view->checkIsSelectInPlayhead());
    view->cutApartSelectChunk();

    // Only the selected video2 on track 1 is cut; track 0 keeps its two blocks.
    QCOMPARE(blocksOf(fixture.track(0)).size(), 2);
    const QList<QMediaBlockChunk*> cut = blocksOf(fixture.track(1));
    QCOMPARE(cut.size(), 3);
    QCOMPARE(cut.at(0)->GetCheck(), 0);
    QCOMPARE(cut.at(1)->GetCheck(), 2);
    QCOMPARE(cut.at(1)->getBlockStartTime(), 7 * kSecond);
    // The playhead sits on the joint now: nothing is left to split there.
    QVERIFY(!view->checkIsSelectInPlayhead());
}

void tst_TimelineSplit::hiddenAndLockedTracks_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("trackMode");
    QTest::addColumn<bool>("cut");

    // trackMode is cast to the view's TrackOperateMode. Mode 1 is the one under which a hidden
    // track is cut too, while a locked track is never cut; track 0 is always cut.
    QTest::newRow("hidden") << true << false << 0 << false;
    QTest::newRow("hidden, hidden tracks edited") << true << false << 1 << true;
    QTest::newRow("locked") << false << true << 0 << false;
    QTest::newRow("locked, hidden tracks edited") << false << true << 1 << false;
}

void tst_TimelineSplit::hiddenAndLockedTracks()
{
    QFETCH(bool, hidden);
    QFETCH(bool, locked);
    QFETCH(int, trackMode);
    QFETCH(bool, cut);

    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    view->setTrackOperateMode(static_cast<QTrackView::TrackOperateMode>(trackMode));
    fixture.track(1)->setTrackVisible(!hidden);
    fixture.track(1)->setTrackLocked(locked);

    view->cutApartSelectChunkForTime(7 * kSecond);

    QCOMPARE(blocksOf(fixture.track(0)).size(), 3);
    QCOMPARE(blocksOf(fixture.track(1)).size(), cut ? 3 : 2);
}

void tst_TimelineSplit::hostDataAndAppendLength()
{
    TimelineFixture fixture;
    // The variant is the block's host data. The connected slot edits the piece's copy through the
    // reference, so the original keeps "clip" and the piece gets "clip copy". The right append
    // length goes to both pieces.
    fixture.video0->setVariant(QStringLiteral("clip"));
    fixture.video0->setBlockRightAppendLeng(kSecond / 2);
    QObject::connect(fixture.manager(), &QTrackManager::emitBlockChunkCopyData,
                     [](QMediaBlockChunk*, QVariant& value) { value = value.toString() + QStringLiteral(" copy"); });

    QVERIFY(fixture.view()->cutApartTrackForTime(fixture.track(0), 5 * kSecond, false, nullptr));

    QMediaBlockChunk* piece = blocksOf(fixture.track(0)).at(1);
    QCOMPARE(fixture.video0->getVariant().toString(), QStringLiteral("clip"));
    QCOMPARE(piece->getVariant().toString(), QStringLiteral("clip copy"));
    QCOMPARE(fixture.video0->getBlockRightAppendLeng(), kSecond / 2);
    QCOMPARE(piece->getBlockRightAppendLeng(), kSecond / 2);
}

void tst_TimelineSplit::splitPossibleFollowsPlayhead()
{
    TimelineFixture fixture;
    QSignalSpy canSplit(fixture.view(), &QTrackView::emitIsCanSplit);
    QTLPlayControl* control = fixture.widget()->playControl();

    // The can-split signal follows playhead moves and may come later, so QTRY polls: true inside
    // blocks at 7 s, false past every block at 30 s.
    control->setCurrentTime(7 * kSecond);
    QTRY_VERIFY(!canSplit.isEmpty());
    QCOMPARE(canSplit.last().at(0).toBool(), true);
    control->setCurrentTime(30 * kSecond);
    QTRY_COMPARE(canSplit.last().at(0).toBool(), false);
    // Exactly on the joint of two blocks of track 0 and inside no block of track 1.
    control->setCurrentTime(20 * kSecond);
    QTRY_COMPARE(canSplit.last().at(0).toBool(), false);
}

// Blocks 0-10 s (track 0) and 5-15 s (track 1) grouped, cut at 7 s under each host answer.
void tst_TimelineSplit::groupedBlocks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("members");

    // 0 leaves every block ungrouped. 1 keeps both pieces of each member in the group, four blocks
    // in all. −1 cancels the whole cut, so no command is added and the two-block group stays.
    QTest::newRow("0 dissolves") << 0 << true << 0;
    QTest::newRow("1 keeps both pieces") << 1 << true << 4;
    QTest::newRow("-1 cancels") << -1 << false << 2;
}

void tst_TimelineSplit::groupedBlocks()
{
    QFETCH(int, answer);
    QFETCH(bool, cut);
    QFETCH(int, members);

    TimelineFixture fixture;
    QTLBlockGroupManager* groups = fixture.widget()->groupManager();
    QList<QMediaBlockChunk*> pair{fixture.video0, fixture.video2};
    QVERIFY(groups->setGroup(pair));
    const int group = fixture.video0->getGroupIndex();
    QVERIFY(group >= 0);
    int asked = 0;
    // The view asks through emitSplitMergeGroup and reads the answer back through the reference;
    // it must ask exactly once per cut.
    QObject::connect(fixture.view(), &QTrackView::emitSplitMergeGroup, [&](int& merge) {
        ++asked;
        merge = answer;
    });
    const int commands = stackOf(fixture)->count();

    fixture.view()->cutApartSelectChunkForTime(7 * kSecond);

    QCOMPARE(asked, 1);
    QCOMPARE(blocksOf(fixture.track(0)).size(), cut ? 3 : 2);
    QCOMPARE(stackOf(fixture)->count(), commands + (cut ? 1 : 0));
    // Member count of the original group index afterwards, expected 0 once the group is dissolved.
    const int total = groups->getcurrtGroup().value(group).size();
    QCOMPARE(total, members);
    if (answer == 0) {
        for (int t = 0; t < 2; ++t)
            for (QMediaBlockChunk* block : blocksOf(fixture.track(t)))
                QCOMPARE(block->getGroupIndex(), -1);
    }
    if (answer == 1) {
        QCOMPARE(blocksOf(fixture.track(0)).at(1)->getGroupIndex(), group);
        QCOMPARE(blocksOf(fixture.track(1)).at(1)->getGroupIndex(), group);
    }
    // Whatever the answer, every block still spans its full media length.
    for (int t = 0; t < 2; ++t)
        for (QMediaBlockChunk* block : blocksOf(fixture.track(t)))
            QCOMPARE(span(block), block == fixture.audio ? 5 * kSecond : 10 * kSecond);
}

QTEST_MAIN(tst_TimelineSplit)
#include "tst_TimelineSplit.moc"
