/*
 * Tests a block dropper that places listed blocks on the tracks of a track manager. The tests
 * check which track accepts a drop, how the blocks are laid end to end, what gets recorded for
 * undo, and how dragged blocks are taken back or released. The Drops fixture builds tracks from
 * letter specs, lists blocks in the dropper, and renders every track's blocks as "row:start-end"
 * strings, so each case compares a single list. Tracks are built and handed to the dropper before
 * any block is listed, and hooks are set before each drop. Undo is recorded only in tests that
 * call recordOnStack.
 */
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockDropper.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLResetSelectCommand.h"

#include <QUndoStack>
#include <QtTest>

// Drops run on a track manager alone: no timeline widget, no view.
namespace {

// One second in the model's time units; every spec and expected time is written in seconds and
// multiplied by this.
const qint64 kSecond = 1000000;

// A track given by a letter for its kind and the (start, duration) of its blocks in seconds:
// 'n' normal, 'l' locked, 'h' hidden, 'm' main, 'f' fixed main, 'r' reverse.
struct TrackSpec
{
    // Read only in the Drops constructor; any letter outside the list gives a plain track that is
    // visible, unlocked, not main and not reverse, the same as 'n'.
    char kind;
    // Pairs are (start, duration), not (start, end): {4, 6} is a block from 4 s to 10 s.
    QVector<QPair<qint64, qint64>> blocks;
};
using TrackSpecs = QVector<TrackSpec>;

// Members are destroyed in reverse order, so the dropper goes first while the manager it points at
// is still alive.
struct Drops
{
    QTrackManager manager;
    QRNTLUndoManager undo;
    QUndoStack stack;
    QTLBlockDropper dropper;

    explicit Drops(const TrackSpecs& tracks)
    {
        for (const TrackSpec& spec : tracks) {
            QTrackItemChunk* track = manager.creatTrackItem();
            // Appending at the current count keeps rows in spec order, so spec i becomes row i.
            manager.insertTrack(track, manager.getTrackCount());
            for (const auto& b : spec.blocks)
                manager.creatAddBlockChunk(track, b.second * kSecond, b.first * kSecond, BlockMediaAudio, 0, 0);
            track->setTrackLocked(spec.kind == 'l');
            track->setTrackVisible(spec.kind != 'h');
            // 'm' and 'f' both make a main track; only 'f' also sets the main attribute to 1.
            track->setIsMainTrack(spec.kind == 'm' || spec.kind == 'f');
            track->setMainTrackAttribute(spec.kind == 'f' ? 1 : 0);
            track->setIsReverseTrack(spec.kind == 'r');
        }
        dropper.setTrackManager(&manager);
    }
    // Tests that never call this drop with no undo manager set, so nothing reaches the stack.
    void recordOnStack()
    {
        undo.setUndoStack(&stack);
        dropper.setUndoManager(&undo, nullptr);
    }
    // An unchecked cast of the manager's track child at that index; row must lie in
    // 0..getTrackCount()-1.
    QTrackItemChunk* track(int row)
    {
        return static_cast<QTrackItemChunk*>(manager.trackChunks()->getChildren(unsigned(row)));
    }
    // list({3, 2}) lists a 3 s block and then a 2 s block, and the drops lay them in that order.
    // The result is dereferenced unchecked, and a zero length makes listBlock return null, so 0
    // must not be passed.
    void list(const QVector<qint64>& seconds)
    {
        for (qint64 s : seconds) {
            QMediaBlockChunk* block = dropper.listBlock(s * kSecond, BlockMediaAudio);
            // The source length is made equal to the block length, so each listed block has a
            // source of exactly its own length.
            block->setSourceDoration(block->getBlockDuration());
        }
    }
    // "row:start-end" in seconds of every block on the tracks, by row and start; a ghost is
    // marked with a 'g', a selected block with a '*'.
    QStringList placed()
    {
        QStringList out;
        // A row with no blocks adds nothing to the output, so empty rows, including tracks made by
        // a drop, leave no trace in the list.
        for (int row = 0; row < manager.getTrackCount(); ++row) {
            QStringList spans;
            for (QTreeNode* node : track(row)->getChildrenList()) {
                auto* block = static_cast<QMediaBlockChunk*>(node);
                // Times are printed as doubles, so 7500000 shows as 7.5 and whole seconds show
                // without a fraction.
                spans << QStringLiteral("%1:%2-%3%4%5")
                             .arg(row)
                             .arg(double(block->getBlockStartTime()) / kSecond)
                             .arg(double(block->getBlockStartTime() + block->getBlockDuration()) / kSecond)
                             .arg(block->getRealBodyChunk() ? QStringLiteral("g") : QString())
                             .arg(block->GetCheck() == 2 ? QStringLiteral("*") : QString());
            }
            // The sort is textual and works within one row only, so rows stay in ascending order;
            // inside a row "0:4-7*" sorts before "0:5-15", but "0:10-12" would sort before
            // "0:4-7".
            spans.sort();
            out << spans;
        }
        return out;
    }
};

} // namespace

// These declarations let the types serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(TrackSpecs)
Q_DECLARE_METATYPE(QTLBlockDropper::DropKind)
Q_DECLARE_METATYPE(QMediaBlockChunk*)

class tst_QTLBlockDropper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QTreeNode::useCorrectVersion(true);
        qRegisterMetaType<QMediaBlockChunk*>();
    }
    void acceptingTrack_data();
    void acceptingTrack();
    void dropPlacesEndToEnd_data();
    void dropPlacesEndToEnd();
    void fileDropRecordsPlacedBlocks();
    void blockDragCommitIsRecorded();
    void leavingDragTakesBlocksBack_data();
    void leavingDragTakesBlocksBack();
    void ghostDragLeavesBlocksListed();
    void listedBlocksDieWithTheDropper();
};

// For each case the expectation is the row the dropper settles on, or -1 if no track accepts the
// drop; time is where the 4 s block would start.
void tst_QTLBlockDropper::acceptingTrack_data()
{
    QTest::addColumn<TrackSpecs>("tracks");
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QTLBlockDropper::DropKind>("kind");
    QTest::addColumn<bool>("reversedShown");
    QTest::addColumn<int>("found");
    const TrackSpec busy{'n', {{0, 10}}};
    const TrackSpec empty{'n', {}};
    const auto file = QTLBlockDropper::FileDrop;
    const auto drag = QTLBlockDropper::BlockDrag;
    const auto ghost = QTLBlockDropper::GhostDrag;
    // The listed blocks last 4 s.
    QTest::newRow("free row under the point") << TrackSpecs{empty, busy} << 0 << qint64(0) << file << false << 0;
    // The 5–9 s drop overlaps the 0–10 s block on row 0, so the drag goes on to the empty row 1.
    QTest::newRow("overlap goes down") << TrackSpecs{busy, empty} << 0 << 5 * kSecond << drag << false << 1;
    // The drop covers 0–4 s and the block starts at 4 s; touching at an edge does not count as an
    // overlap.
    QTest::newRow("ends where the block starts") << TrackSpecs{{'n', {{4, 6}}}} << 0 << qint64(0) << file << false << 0;
    QTest::newRow("nothing free") << TrackSpecs{busy, busy} << 0 << 5 * kSecond << file << false << -1;
    // A ghost may sit on a busy row, so row 0 is taken despite the overlap.
    QTest::newRow("ghost takes a busy row") << TrackSpecs{busy, empty} << 0 << 5 * kSecond << ghost << false << 0;
    QTest::newRow("locked and hidden are passed") << TrackSpecs{{'l', {}}, {'h', {}}, empty} << 0 << qint64(0) << ghost
                                                  << false << 2;
    // Row 0 is busy, but the main track on row 1 accepts the drop although it overlaps the block
    // there.
    QTest::newRow("main track takes overlaps") << TrackSpecs{busy, {'m', {{0, 10}}}} << 0 << 5 * kSecond << file
                                               << false << 1;
    QTest::newRow("fixed main track never") << TrackSpecs{{'f', {}}, empty} << 0 << qint64(0) << file << false << 1;
    QTest::newRow("reverse track never") << TrackSpecs{{'r', {}}, empty} << 0 << qint64(0) << ghost << false << 1;
    // With reversed rows the search starts at row 2 and goes upward; rows 2 and 1 are busy, so the
    // drop lands on row 0.
    QTest::newRow("reversed rows go up") << TrackSpecs{empty, busy, busy} << 2 << 5 * kSecond << file << true << 0;
    QTest::newRow("reversed, under a reverse track goes down")
        << TrackSpecs{empty, {'r', {}}, empty} << 1 << qint64(0) << file << true << 2;
    // A row of -1 means the point is over no row, and no track is returned.
    QTest::newRow("no row under the point") << TrackSpecs{empty} << -1 << qint64(0) << file << false << -1;
}

// Both the out-index and the returned track are checked. at starts at -1, so if the call leaves at
// unset, only the rows that expect -1 can pass.
void tst_QTLBlockDropper::acceptingTrack()
{
    QFETCH(TrackSpecs, tracks);
    QFETCH(int, row);
    QFETCH(qint64, time);
    QFETCH(QTLBlockDropper::DropKind, kind);
    QFETCH(bool, reversedShown);
    QFETCH(int, found);
    Drops f(tracks);
    int at = -1;
    QTrackItemChunk* track = f.dropper.findAcceptDropTrack(row, time, 4 * kSecond, kind, reversedShown, at);
    QCOMPARE(at, found);
    QCOMPARE(track, found < 0 ? nullptr : f.track(found));
}

// fixedLength is what the hook reports; 0 gives no limit in these rows. maxTime is the play
// duration expected after the drop.
void tst_QTLBlockDropper::dropPlacesEndToEnd_data()
{
    QTest::addColumn<TrackSpecs>("tracks");
    QTest::addColumn<QTLBlockDropper::DropKind>("kind");
    QTest::addColumn<qint64>("fixedLength");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<qint64>("maxTime");
    // Blocks of 3 s and 2 s dropped at 4 s on row 0; an existing block is unselected.
    QTest::newRow("free row") << TrackSpecs{{'n', {{0, 2}}}} << QTLBlockDropper::BlockDrag << qint64(0)
                              << QStringList{"0:0-2", "0:4-7*", "0:7-9*"} << 9 * kSecond;
    // The 4–9 s drop overlaps 5–15 s on the only row, so a file drop makes track 1; the play
    // duration stays 15 s.
    QTest::newRow("no row free: a new track") << TrackSpecs{{'n', {{5, 10}}}} << QTLBlockDropper::FileDrop << qint64(0)
                                              << QStringList{"0:5-15", "1:4-7*", "1:7-9*"} << 15 * kSecond;
    // The second block would run from 7 s to 9 s; the 8 s fixed length cuts it to 7–8 s.
    QTest::newRow("fixed length cuts the last block back")
        << TrackSpecs{{'n', {}}} << QTLBlockDropper::FileDrop << 8 * kSecond << QStringList{"0:4-7*", "0:7-8*"}
        << 8 * kSecond;
    // With a fixed length of 7 s, the second block would start exactly at the limit and is not
    // placed at all.
    QTest::newRow("fixed length refuses a block starting at its end")
        << TrackSpecs{{'n', {}}} << QTLBlockDropper::FileDrop << 7 * kSecond << QStringList{"0:4-7*"} << 7 * kSecond;
    QTest::newRow("ghosts on a busy row") << TrackSpecs{{'n', {{5, 10}}}} << QTLBlockDropper::GhostDrag << qint64(0)
                                          << QStringList{"0:4-7g*", "0:5-15", "0:7-9g*"} << 15 * kSecond;
}

void tst_QTLBlockDropper::dropPlacesEndToEnd()
{
    QFETCH(TrackSpecs, tracks);
    QFETCH(QTLBlockDropper::DropKind, kind);
    QFETCH(qint64, fixedLength);
    QFETCH(QStringList, placed);
    QFETCH(qint64, maxTime);
    Drops f(tracks);
    // The manager's max time is updated before the drop; the expected maxTime then covers both the
    // blocks that were there and the placed ones, for example 9 s when the drop ends at 9 s.
    f.manager.updateMaxTime(-1);
    int cleared = 0;
    QTLBlockDropper::Hooks hooks;
    // Counts how often the dropper clears the selection; each drop is expected to do this exactly
    // once.
    hooks.clearSelection = [&] { ++cleared; };
    hooks.fixedLength = [fixedLength] { return fixedLength; };
    f.dropper.setHooks(hooks);
    f.list({3, 2});
    std::vector<QMediaBlockChunk*> ghosts;
    int row = -1;
    // Row 0 at 4 s; ghosts are collected only for GhostDrag, and the out-row must name the
    // returned track.
    QTrackItemChunk* track = f.dropper.drop(0, 4 * kSecond, kind, false, &ghosts, row);
    QVERIFY(track);
    QCOMPARE(track, f.track(row));
    QCOMPARE(f.placed(), placed);
    QCOMPARE(cleared, 1);
    QCOMPARE(f.manager.getPlayDuration(), maxTime);
    QCOMPARE(ghosts.size(), size_t(kind == QTLBlockDropper::GhostDrag ? 2 : 0));
    // The links run both ways: each ghost's real block points back at that same ghost.
    for (QMediaBlockChunk* ghost : ghosts)
        QCOMPARE(ghost->getRealBodyChunk()->getFakebodyChunk(), ghost);
    // A track made for a running drag is remembered, to be taken away when the drag leaves.
    const bool madeTrack = f.manager.getTrackCount() > tracks.size();
    QCOMPARE(f.dropper.dragTrack(), madeTrack && kind != QTLBlockDropper::FileDrop ? track : nullptr);
    // Dropped files are done with; dragged blocks stay listed until the drop or the leave.
    QCOMPARE(f.dropper.hasBlocks(), kind != QTLBlockDropper::FileDrop);
    // Ghosts are unhooked from their tracks and blocks before deletion, so nothing is left
    // pointing at a freed ghost.
    f.dropper.detachGhosts(ghosts);
    qDeleteAll(ghosts);
}

void tst_QTLBlockDropper::fileDropRecordsPlacedBlocks()
{
    Drops f(TrackSpecs{{'n', {}}});
    f.recordOnStack();
    QTLBlockDropper::Hooks hooks;
    hooks.fixedLength = [] { return 7 * kSecond; };
    f.dropper.setHooks(hooks);
    f.list({3, 2});
    int row = -1;
    {
        // Every command pushed while the bracket is in scope ends up in one stack step, which is
        // closed when the bracket leaves scope at the brace.
        QRNTLUndoBracket bracket(&f.undo, QStringLiteral("drop files"));
        QVERIFY(f.dropper.drop(0, 4 * kSecond, QTLBlockDropper::FileDrop, false, nullptr, row));
    }
    // Only the block the fixed length let in is added and recorded; the other one is gone.
    QCOMPARE(f.placed(), QStringList{"0:4-7*"});
    QCOMPARE(f.stack.count(), 1);
    // One child, because the 7 s fixed length lets in only the 3 s block.
    QCOMPARE(f.stack.command(0)->childCount(), 1);
    QVERIFY(dynamic_cast<const RNTLAddMediaCommand*>(f.stack.command(0)->child(0)));
    QVERIFY(!f.dropper.hasBlocks());
}

void tst_QTLBlockDropper::blockDragCommitIsRecorded()
{
    Drops f(TrackSpecs{{'n', {}}});
    f.recordOnStack();
    // Refreshing the empty tracks records its own step, between the reset and the blocks.
    QTLBlockDropper::Hooks hooks;
    // The hook pushes a command of its own; its place among the step's children shows when
    // commitBlocks calls it.
    hooks.refreshEmptyTracks = [&] {
        f.undo.pushCommand([] {
            auto* command = new QUndoCommand;
            command->setText(QStringLiteral("empty tracks"));
            return command;
        });
    };
    f.dropper.setHooks(hooks);
    f.list({3, 2});
    int row = -1;
    // Time 0 lays the blocks at 0–3 s and 3–5 s on the empty row.
    QVERIFY(f.dropper.drop(0, 0, QTLBlockDropper::BlockDrag, false, nullptr, row));
    // Placing while the drag goes on records nothing.
    QCOMPARE(f.stack.count(), 0);
    {
        QRNTLUndoBracket bracket(&f.undo, QStringLiteral("drop blocks"));
        // commitBlocks pushes, in order: the selection reset, the hook's command, and one add
        // command per block.
        f.dropper.commitBlocks();
    }
    QCOMPARE(f.stack.count(), 1);
    const QUndoCommand* step = f.stack.command(0);
    QCOMPARE(step->childCount(), 4);
    QVERIFY(dynamic_cast<const RNTLResetSelectCommand*>(step->child(0)));
    QCOMPARE(step->child(1)->text(), QStringLiteral("empty tracks"));
    QVERIFY(dynamic_cast<const RNTLAddMediaCommand*>(step->child(2)));
    QVERIFY(dynamic_cast<const RNTLAddMediaCommand*>(step->child(3)));
    // The committed blocks belong to their track now: a later leave takes nothing back.
    QVERIFY(!f.dropper.removeBlocks());
    QCOMPARE(f.placed(), (QStringList{"0:0-3*", "0:3-5*"}));
}

// maxTime is the play duration expected once the dragged blocks are removed.
void tst_QTLBlockDropper::leavingDragTakesBlocksBack_data()
{
    QTest::addColumn<TrackSpecs>("tracks");
    QTest::addColumn<qint64>("maxTime");
    // The blocks were dropped at 4–9 s after the 0–2 s block, so removing them brings the play
    // duration back to 2 s.
    QTest::newRow("ends past the content") << TrackSpecs{{'n', {{0, 2}}}} << 2 * kSecond;
    // Row 0 is busy from 0 s to 20 s, so the drag made a new track; placed() shows nothing for an
    // empty row, so the check holds whether or not that track is still there.
    QTest::newRow("on a new track") << TrackSpecs{{'n', {{0, 20}}}} << 20 * kSecond;
}

void tst_QTLBlockDropper::leavingDragTakesBlocksBack()
{
    QFETCH(TrackSpecs, tracks);
    QFETCH(qint64, maxTime);
    Drops f(tracks);
    f.manager.updateMaxTime(-1);
    f.list({3, 2});
    int row = -1;
    QVERIFY(f.dropper.drop(0, 4 * kSecond, QTLBlockDropper::BlockDrag, false, nullptr, row));
    // The spy is attached after the drop, so it counts only the deletions made by removeBlocks:
    // one for each of the two blocks.
    QSignalSpy deleted(&f.manager, &QTrackManager::emitDeletedBlock);
    QVERIFY(f.dropper.removeBlocks());
    QCOMPARE(deleted.count(), 2);
    QVERIFY(!f.dropper.hasBlocks());
    QCOMPARE(f.manager.getPlayDuration(), maxTime);
    // Built with integer arguments, which print whole seconds the same way placed() prints its
    // doubles.
    QStringList before;
    for (const auto& b : tracks.first().blocks)
        before << QStringLiteral("0:%1-%2").arg(b.first).arg(b.first + b.second);
    QCOMPARE(f.placed(), before);
}

void tst_QTLBlockDropper::ghostDragLeavesBlocksListed()
{
    Drops f(TrackSpecs{{'n', {}}});
    f.list({3});
    std::vector<QMediaBlockChunk*> ghosts;
    int row = -1;
    // A GhostDrag at 1 s puts only a ghost on the track; the listed block itself has no parent.
    QVERIFY(f.dropper.drop(0, kSecond, QTLBlockDropper::GhostDrag, false, &ghosts, row));
    QCOMPARE(ghosts.size(), size_t(1));
    QMediaBlockChunk* block = f.dropper.blocks().front();
    QVERIFY(!block->getParent());
    // The ghost leaves its track and its block; the block itself stays listed.
    f.dropper.detachGhosts(ghosts);
    QVERIFY(!ghosts.front()->getParent());
    QVERIFY(!ghosts.front()->getRealBodyChunk());
    QVERIFY(!block->getFakebodyChunk());
    QCOMPARE(f.placed(), QStringList());
    QVERIFY(f.dropper.hasBlocks());
    // The test owns the ghosts and deletes them; the listed block stays with the dropper.
    qDeleteAll(ghosts);
}

void tst_QTLBlockDropper::listedBlocksDieWithTheDropper()
{
    QTrackManager manager;
    QTrackItemChunk* track = manager.creatTrackItem();
    manager.insertTrack(track, 0);
    {
        QTLBlockDropper dropper;
        dropper.setTrackManager(&manager);
        // A zero-length block is refused and comes back null; the two 2 s blocks that follow are
        // listed.
        QVERIFY(!dropper.listBlock(0, BlockMediaAudio));
        dropper.listBlock(2 * kSecond, BlockMediaAudio);
        dropper.listBlock(2 * kSecond, BlockMediaAudio);
        int row = -1;
        // A BlockDrag at 0 s leaves both blocks on the track until the dropper is destroyed at the
        // closing brace.
        QVERIFY(dropper.drop(0, 0, QTLBlockDropper::BlockDrag, false, nullptr, row));
        QCOMPARE(track->getChildrenCount(), 2);
    }
    // Off the track before deletion: the track never holds a deleted block.
    QCOMPARE(track->getChildrenCount(), 0);
}

QTEST_MAIN(tst_QTLBlockDropper)
#include "tst_QTLBlockDropper.moc"
