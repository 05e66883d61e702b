/*
 * Qt Test cases for adding new media blocks and pasting copied ones onto the timeline. Each test
 * builds a TimelineFixture, either empty (constructed with false) or with its default blocks, and
 * drives the widget, the track view or the track manager. It then checks which track each block
 * landed on, its start and length, its check state and the undo stack. Check state 2 is what the
 * tests set before copying, so the expected states show how selection moves to the added or pasted
 * blocks. The data-driven cases take their rows from the matching _data slots.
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

namespace {

const qint64 kSecond = TimelineFixture::kSecond;

// Source rows of an empty fixture: 0 the reverse track, 1 track 0, 2 track 1; more tracks
// are appended below them.
QTrackItemChunk* trackAtRow(TimelineFixture& fixture, int row)
{
    // Casts the manager's track child at the given source row without checking the index, so
    // callers must pass a row that exists.
    return static_cast<QTrackItemChunk*>(fixture.manager()->trackChunks()->getChildren(row));
}

// Makes one unparented video block per duration and sets its source length to that duration. The
// caller owns the blocks until a timeline call adopts them.
QList<QMediaBlockChunk*> newBlocks(TimelineFixture& fixture, const QList<qint64>& durations)
{
    QList<QMediaBlockChunk*> blocks;
    for (qint64 duration : durations) {
        blocks.append(fixture.widget()->creatMediaBlock(duration, BlockMediaVideo));
        blocks.last()->setSourceDoration(duration);
    }
    return blocks;
}

// Takes child i of a track as a media block; the cast is unchecked.
QMediaBlockChunk* onlyBlock(QTrackItemChunk* track, int i = 0)
{
    return static_cast<QMediaBlockChunk*>(track->getChildren(i));
}

} // namespace

// Each slot builds its own fixture, so no timeline state carries from one test to the next.
class tst_TimelineAddPaste : public QObject
{
    Q_OBJECT

private slots:
    void addFindsFreeRow_data();
    void addFindsFreeRow();
    void addAtPlayheadInOneEvent();
    void addRefusedInsideAnotherCommand();
    void addNearFixedEndStartsAtZero();
    void correctToFixedLength_data();
    void correctToFixedLength();
    void pasteKeepsRowAndTimeOffsets_data();
    void pasteKeepsRowAndTimeOffsets();
    void pasteTwiceMakesTwoGroups();
    void pasteAtPoint();
};

// Blocks of 3 s and 2 s added at 10 s; track 0 holds the given block.
void tst_TimelineAddPaste::addFindsFreeRow_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<bool>("searchBelow");
    QTest::addColumn<int>("row");

    QTest::newRow("block ending at 10 s leaves track 0 free") << qint64(0) << 10 * kSecond << false << 1;
    QTest::newRow("block starting at 15 s leaves it free") << 15 * kSecond << kSecond << false << 1;
    QTest::newRow("block inside the stretch") << 12 * kSecond << kSecond << false << 2;
    QTest::newRow("search below from the occupied row") << 10 * kSecond << kSecond << true << 2;
    QTest::newRow("search below, no block under the time") << 12 * kSecond << kSecond << true << 2;
}

void tst_TimelineAddPaste::addFindsFreeRow()
{
    QFETCH(qint64, start);
    QFETCH(qint64, duration);
    QFETCH(bool, searchBelow);
    QFETCH(int, row);

    TimelineFixture fixture(false);
    QMediaBlockChunk* existing
        = fixture.widget()->addTrackBlockChunk(fixture.track(0), duration, start, BlockMediaVideo, 0, 0);
    // Selects the existing block so the test can check that adding clears its selection.
    existing->SetCheck(2);
    QList<QMediaBlockChunk*> blocks = newBlocks(fixture, {3 * kSecond, 2 * kSecond});

    // The length passed is 5 s, the 3 s and 2 s blocks together. The row this query predicts must
    // match the row addBlockChunkForTime then fills.
    QCOMPARE(fixture.view()->findCanAddStartRow(10 * kSecond, 5 * kSecond, 0, searchBelow), row);
    QVERIFY(fixture.view()->addBlockChunkForTime(10 * kSecond, &blocks, searchBelow, 0));

    QTrackItemChunk* target = trackAtRow(fixture, row);
    QCOMPARE(blocks.at(0)->getParent(), static_cast<QTreeNode*>(target));
    QCOMPARE(blocks.at(1)->getParent(), static_cast<QTreeNode*>(target));
    QCOMPARE(blocks.at(0)->getBlockStartTime(), 10 * kSecond);
    // The blocks are laid back to back in list order, so the second starts at 10 s + 3 s = 13 s.
    QCOMPARE(blocks.at(1)->getBlockStartTime(), 13 * kSecond);
    QCOMPARE(blocks.at(0)->GetCheck(), 2);
    QCOMPARE(blocks.at(1)->GetCheck(), 2);
    // The added blocks take the selection and the existing block loses it.
    QCOMPARE(existing->GetCheck(), 0);
    // Play duration is the later of the two ends: with the 15-16 s block it is 16 s, and in the
    // other rows it is 15 s.
    QCOMPARE(fixture.manager()->getPlayDuration(), qMax(15 * kSecond, start + duration));
}

void tst_TimelineAddPaste::addAtPlayheadInOneEvent()
{
    // The default fixture leaves no track free between 8 s and 11 s.
    TimelineFixture fixture;
    fixture.widget()->playControl()->setCurrentTime(8 * kSecond);
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    // The count is recorded first so the test can show the whole add, including the new track, was
    // pushed as one command.
    const int commands = stack->count();
    const int tracks = fixture.manager()->getTrackCount();
    QList<QMediaBlockChunk*> blocks = newBlocks(fixture, {3 * kSecond});

    // Every row is taken at 8-11 s: a new track is appended for the block.
    QVERIFY(fixture.widget()->addBlockChunkToPlayTime(blocks, false, 0));

    QCOMPARE(fixture.manager()->getTrackCount(), tracks + 1);
    // The appended track sits at the source row whose index equals the old track count.
    QCOMPARE(blocks.first()->getParent(), static_cast<QTreeNode*>(trackAtRow(fixture, tracks)));
    QCOMPARE(blocks.first()->getBlockStartTime(), 8 * kSecond);
    QCOMPARE(stack->count(), commands + 1);
    QCOMPARE(stack->text(commands), QStringLiteral("add BlockChunk To PlayTime"));
}

void tst_TimelineAddPaste::addRefusedInsideAnotherCommand()
{
    TimelineFixture fixture(false);
    QRNTLUndoManager* undo = fixture.widget()->undoManager();
    QUndoCommand running;
    // Marks a local command as already running, and the add must then be refused.
    undo->setCurrtCommand(&running);
    QList<QMediaBlockChunk*> blocks = newBlocks(fixture, {kSecond});
    QVERIFY(!fixture.widget()->addBlockChunkToPlayTime(blocks, false, 0));
    // A refused add leaves the blocks unparented, so the test deletes them itself.
    QVERIFY(!blocks.first()->getParent());
    // Cleared before the local command goes out of scope, so the undo manager keeps no pointer to
    // it.
    undo->setCurrtCommand(nullptr);
    qDeleteAll(blocks);
}

void tst_TimelineAddPaste::addNearFixedEndStartsAtZero()
{
    TimelineFixture fixture(false);
    // Fixes the timeline length at 60 s.
    fixture.widget()->setTimelineFixedMode(60 * kSecond);
    QList<QMediaBlockChunk*> blocks = newBlocks(fixture, {2 * kSecond});
    blocks.first()->setMinimumDuration(kSecond);
    // Only 0.5 s remains before the 60 s end, which is less than the 1 s minimum. The test expects
    // the block at 0 with its full 2 s length.
    QVERIFY(fixture.view()->addBlockChunkForTime(59 * kSecond + kSecond / 2, &blocks, false, 0));
    QCOMPARE(blocks.first()->getBlockStartTime(), qint64(0));
    QCOMPARE(blocks.first()->getBlockDuration(), 2 * kSecond);
}

void tst_TimelineAddPaste::correctToFixedLength_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("append");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("trimRight");
    QTest::addColumn<qint64>("appendAfter");

    QTest::newRow("inside") << 10 * kSecond << qint64(0) << qint64(0) << true << 10 * kSecond << kSecond << qint64(0);
    QTest::newRow("ends on the end") << 50 * kSecond << qint64(0) << qint64(0) << true << 10 * kSecond << kSecond
                                     << qint64(0);
    QTest::newRow("cut back at 55 s") << 55 * kSecond << qint64(0) << qint64(0) << true << 5 * kSecond
                                      << 6 * kSecond << qint64(0);
    QTest::newRow("append taken first") << 55 * kSecond << qint64(0) << 2 * kSecond << true << 5 * kSecond
                                        << 4 * kSecond << qint64(0);
    QTest::newRow("append covers the excess") << 55 * kSecond << qint64(0) << 7 * kSecond << true << 5 * kSecond
                                              << kSecond << 2 * kSecond;
    QTest::newRow("at the end") << 60 * kSecond << qint64(0) << qint64(0) << false << 10 * kSecond << kSecond
                                << qint64(0);
    QTest::newRow("maximum reaches the end") << 55 * kSecond << 10 * kSecond << qint64(0) << false << 10 * kSecond
                                             << kSecond << qint64(0);
}

void tst_TimelineAddPaste::correctToFixedLength()
{
    QFETCH(qint64, start);
    QFETCH(qint64, maximum);
    QFETCH(qint64, append);
    QFETCH(bool, fits);
    QFETCH(qint64, duration);
    QFETCH(qint64, trimRight);
    QFETCH(qint64, appendAfter);

    TimelineFixture fixture(false);
    fixture.widget()->setTimelineFixedMode(60 * kSecond);
    QMediaBlockChunk* block = fixture.widget()->creatMediaBlock(10 * kSecond, BlockMediaVideo);
    block->setTrimRightTimeLeng(kSecond);
    block->setBlockStartTime(start);
    block->setMaximumDuration(maximum);
    block->setBlockRightAppendLeng(append);

    // correctBlockChunk adjusts the block in place and returns whether it fits.
    QCOMPARE(fixture.view()->correctBlockChunk(block), fits);
    QCOMPARE(block->getBlockDuration(), duration);
    QCOMPARE(block->getTrimRightTimeLeng(), trimRight);
    QCOMPARE(block->getBlockRightAppendLeng(), appendAfter);
    // The block was never put on a track, so the test deletes it.
    delete block;
}

// Copies from rows 2 (0-3 s) and 4 (1-2 s) pasted at 50 s.
void tst_TimelineAddPaste::pasteKeepsRowAndTimeOffsets_data()
{
    QTest::addColumn<bool>("lockRow1");
    QTest::addColumn<int>("first");

    QTest::newRow("base row 1") << false << 1;
    QTest::newRow("row 1 locked moves the whole paste down") << true << 2;
}

void tst_TimelineAddPaste::pasteKeepsRowAndTimeOffsets()
{
    QFETCH(bool, lockRow1);
    QFETCH(int, first);

    TimelineFixture fixture(false);
    QRNTimeLineWgt* wgt = fixture.widget();
    // Adds two tracks so that source rows 3 and 4 exist.
    wgt->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    wgt->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    QMediaBlockChunk* a = wgt->addTrackBlockChunk(trackAtRow(fixture, 2), 3 * kSecond, 0, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* b = wgt->addTrackBlockChunk(trackAtRow(fixture, 4), kSecond, kSecond, BlockMediaAudio, 0, 0);
    a->SetCheck(2);
    b->SetCheck(2);
    QVERIFY(fixture.manager()->copySelectBlockChunk());
    // The lock is set after copying, so it affects only where the paste can go. The whole group
    // shifts down one row, not just the copy bound for row 1.
    trackAtRow(fixture, 1)->setTrackLocked(lockRow1);

    fixture.view()->pasteBlockChunkForTime(50 * kSecond, -1);

    QTrackItemChunk* upper = trackAtRow(fixture, first);
    QTrackItemChunk* lower = trackAtRow(fixture, first + 2);
    // Each pasted block is taken as the last child of its target track.
    QMediaBlockChunk* pastedA = onlyBlock(upper, upper->getChildrenCount() - 1);
    QMediaBlockChunk* pastedB = onlyBlock(lower, lower->getChildrenCount() - 1);
    QCOMPARE(pastedA->getBlockStartTime(), 50 * kSecond);
    QCOMPARE(pastedA->getBlockDuration(), 3 * kSecond);
    QCOMPARE(pastedB->getBlockStartTime(), 51 * kSecond);
    QCOMPARE(pastedB->getMediaType(), BlockMediaAudio);
    QCOMPARE(pastedA->GetCheck(), 2);
    // The pasted blocks take the selection from the originals.
    QCOMPARE(a->GetCheck(), 0);
    // The clipboard still holds both copies after pasting.
    QCOMPARE(fixture.manager()->getClipboardList().size(), 2);
}

void tst_TimelineAddPaste::pasteTwiceMakesTwoGroups()
{
    TimelineFixture fixture;
    // Groups two fixture blocks, copies them, then pastes them twice at the playhead.
    QList<QMediaBlockChunk*> pair{fixture.video0, fixture.video2};
    QTLBlockGroupManager* groups = fixture.widget()->groupManager();
    QVERIFY(groups->setGroup(pair));
    fixture.video0->SetCheck(2);
    fixture.video2->SetCheck(2);
    QVERIFY(fixture.manager()->copySelectBlockChunk());
    fixture.widget()->playControl()->setCurrentTime(40 * kSecond);

    fixture.view()->pasteBlockChunk();
    fixture.widget()->playControl()->setCurrentTime(60 * kSecond);
    fixture.view()->pasteBlockChunk();

    QList<int> indexes;
    for (int t = 0; t < 2; ++t) {
        QTrackItemChunk* track = fixture.track(t);
        for (int i = 0; i < track->getChildrenCount(); ++i) {
            QMediaBlockChunk* block = onlyBlock(track, i);
            // Only blocks at 40 s or later are counted as pasted ones, so four are expected: two
            // per paste.
            if (block->getBlockStartTime() >= 40 * kSecond)
                indexes.append(block->getGroupIndex());
        }
    }
    QCOMPARE(indexes.size(), 4);
    // Each paste forms a group of its own, and neither group reuses the original group's index.
    QCOMPARE(QSet<int>(indexes.begin(), indexes.end()).size(), 2);
    QVERIFY(!indexes.contains(fixture.video0->getGroupIndex()));
    // No pasted block has group index -1.
    QVERIFY(!indexes.contains(-1));
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("Paste Media to PlayTime"));
}

void tst_TimelineAddPaste::pasteAtPoint()
{
    TimelineFixture fixture;
    fixture.video1->SetCheck(2);
    QVERIFY(fixture.manager()->copySelectBlockChunk());
    QTrackView* view = fixture.view();
    // Track 0 is the shown row 2; its free space starts at 20 s (2000 px).
    QPoint at(3000, view->visualRect(view->model()->index(2, 0)).center().y());

    view->pasteBlockChunkForPoint(at);

    // The paste adds a third child to track 0, and that child is its last block in location order.
    QCOMPARE(fixture.track(0)->getChildrenCount(), 3);
    QCOMPARE(fixture.track(0)->getLastLocationNode()->getBlockStartTime(), 30 * kSecond);
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("Paste Media to Point"));
}

QTEST_MAIN(tst_TimelineAddPaste)
#include "tst_TimelineAddPaste.moc"
