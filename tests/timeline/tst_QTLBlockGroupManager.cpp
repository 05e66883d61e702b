/*
 * Qt Test cases for the timeline's block group manager. Each case builds a fresh TimelineFixture,
 * lays out one-second blocks with the helpers below and seeds groups through setGroupInfoList or
 * per-block indexes. It then drives the manager directly, or through GestureDriver clicks, and
 * checks block group indexes, check states, the manager's group map and the undo stack. Undo
 * checks note the stack count before the action and expect exactly one new step carrying one group
 * change command. Each data-driven case pairs a _data slot with the test of the same name through
 * QFETCH columns.
 */
#include "GestureDriver.h"
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLGroupChangeCommand.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

namespace {

// Time unit for every block length and offset in these cases.
const qint64 kSecond = TimelineFixture::kSecond;
typedef QTLBlockGroupManager::GroupMap GroupMap;

// Blocks of one second with a second's gap, from time 0, on the track.
QList<QMediaBlockChunk*> addBlocks(TimelineFixture& f, int track, int count, qint64 from = 0)
{
    QList<QMediaBlockChunk*> blocks;
    for (int i = 0; i < count; ++i)
        blocks << f.widget()->addTrackBlockChunk(f.track(track), kSecond, from + 2 * i * kSecond, BlockMediaVideo, 0, 0);
    return blocks;
}

// Group index per block, in list order; the expected lists use -1 for a block in no group.
QList<int> groupsOf(const QList<QMediaBlockChunk*>& blocks)
{
    QList<int> groups;
    for (QMediaBlockChunk* block : blocks)
        groups << block->getGroupIndex();
    return groups;
}

// Check state per block; the cases select with SetCheck(2) and expect 0 for blocks left
// unselected.
QList<int> checksOf(const QList<QMediaBlockChunk*>& blocks)
{
    QList<int> states;
    for (QMediaBlockChunk* block : blocks)
        states << block->GetCheck();
    return states;
}

// The group changes recorded in the stack's newest step.
int groupChangesInLastStep(QUndoStack* stack)
{
    // The newest step is either a lone group change command, counted as one, or a macro whose
    // direct children are scanned; grandchildren are not visited.
    const QUndoCommand* step = stack->command(stack->count() - 1);
    if (dynamic_cast<const QRNTLGroupChangeCommand*>(step))
        return 1;
    int found = 0;
    for (int i = 0; i < step->childCount(); ++i)
        found += dynamic_cast<const QRNTLGroupChangeCommand*>(step->child(i)) ? 1 : 0;
    return found;
}

} // namespace

class tst_QTLBlockGroupManager : public QObject
{
    Q_OBJECT

private slots:
    void nextGroupNumber_data();
    void nextGroupNumber();
    void isCanGroup_data();
    void isCanGroup();
    void groupSelection();
    void ungroupDissolvesTwoMemberGroup();
    void clickSelectsWholeGroup_data();
    void clickSelectsWholeGroup();
    void doubleClickSelectsOneMember();
    void removedBlockLeavesGroup();
    void trackRemovalLeavesGroups();
    void pastedBlocksGetNewGroups();
    void splitPiecesJoinGroups();
    void replacingAllGroups();
};

// Each row gives the group numbers in use and the lowest free number expected: {0,1,3} gives 2,
// {1,2} gives 0 because 0 is free, none gives 0, and {0,1,2} gives 3, one past the top.
void tst_QTLBlockGroupManager::nextGroupNumber_data()
{
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("next");
    QTest::newRow("0, 1, 3") << QList<int>{0, 1, 3} << 2;
    QTest::newRow("1, 2") << QList<int>{1, 2} << 0;
    QTest::newRow("none") << QList<int>{} << 0;
    QTest::newRow("0, 1, 2") << QList<int>{0, 1, 2} << 3;
}

void tst_QTLBlockGroupManager::nextGroupNumber()
{
    QFETCH(QList<int>, used);
    QFETCH(int, next);
    TimelineFixture f(false);
    // Two blocks per used number, so {0,1,3} makes six blocks: 0 and 1 form group 0, 2 and 3 group
    // 1, 4 and 5 group 3.
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 2 * used.size());
    GroupMap groups;
    for (int i = 0; i < used.size(); ++i)
        groups[used[i]] = {blocks[2 * i], blocks[2 * i + 1]};
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList(groups);
    QCOMPARE(manager->findMinGroupIndex(), next);
    // The keys must equal used in its order, so the map's key order is checked as well.
    QCOMPARE(manager->getcurrtGroup().keys(), used);
}

// Each row lists the group index of every block handed to isCanGroup, with -1 for an ungrouped
// block.
void tst_QTLBlockGroupManager::isCanGroup_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<bool>("can");
    QTest::newRow("one block") << QList<int>{-1} << false;
    QTest::newRow("no block") << QList<int>{} << true;
    QTest::newRow("an ungrouped block") << QList<int>{0, 0, -1} << true;
    QTest::newRow("two groups") << QList<int>{0, 1} << true;
    QTest::newRow("one whole group") << QList<int>{0, 0} << false;
}

void tst_QTLBlockGroupManager::isCanGroup()
{
    QFETCH(QList<int>, groups);
    QFETCH(bool, can);
    TimelineFixture f(false);
    QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, groups.size());
    // Only the blocks are marked; the manager's map stays empty, so the verdict has to come from
    // the blocks' own indexes.
    for (int i = 0; i < groups.size(); ++i)
        blocks[i]->setGroupIndex(groups[i]);
    QCOMPARE(f.widget()->groupManager()->isCanGroup(blocks), can);
}

// Groups 0 and 2 exist; three selected blocks become group 1 in one recorded step.
void tst_QTLBlockGroupManager::groupSelection()
{
    TimelineFixture f(false);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 7);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    // Blocks 4 to 6 are selected; 1 is the lowest number free between groups 0 and 2.
    manager->setGroupInfoList({{0, {blocks[0], blocks[1]}}, {2, {blocks[2], blocks[3]}}});
    for (QMediaBlockChunk* block : blocks.mid(4))
        block->SetCheck(2);
    QUndoStack* stack = f.widget()->undoManager()->undoStack();
    const int steps = stack->count();

    QVERIFY(manager->setSelectBkGroup());
    QCOMPARE(groupsOf(blocks), (QList<int>{0, 0, 2, 2, 1, 1, 1}));
    QCOMPARE(manager->getcurrtGroup().value(1), blocks.mid(4));
    // Exactly one step is pushed for the whole grouping, not one per block.
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->text(steps), QStringLiteral("Select Bk Group"));
    QCOMPARE(groupChangesInLastStep(stack), 1);

    // Regrouping a whole group changes nothing and records nothing.
    QVERIFY(manager->setSelectBkGroup());
    // An unchanged count shows the second call pushed no step.
    QCOMPARE(stack->count(), steps + 1);
}

void tst_QTLBlockGroupManager::ungroupDissolvesTwoMemberGroup()
{
    TimelineFixture f(false);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 4);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList({{0, {blocks[0], blocks[1]}}, {1, {blocks[2], blocks[3]}}});
    // Checking one member of group 0 is enough: its partner also returns to -1, since a group left
    // with one block is not kept, while group 1 is untouched.
    blocks[0]->SetCheck(2);
    QUndoStack* stack = f.widget()->undoManager()->undoStack();
    const int steps = stack->count();
    QVERIFY(manager->setSelectBkUnGroup());
    QCOMPARE(groupsOf(blocks), (QList<int>{-1, -1, 1, 1}));
    QCOMPARE(manager->getcurrtGroup().keys(), QList<int>{1});
    QCOMPARE(stack->text(steps), QStringLiteral("Select Bk UnGroup"));
    QCOMPARE(groupChangesInLastStep(stack), 1);
}

void tst_QTLBlockGroupManager::clickSelectsWholeGroup_data()
{
    // otherTrack sets the state of track 1; otherMember is the check state expected for the group
    // member placed there.
    QTest::addColumn<QString>("otherTrack");
    QTest::addColumn<int>("otherMember");
    QTest::newRow("editable") << "editable" << 2;
    QTest::newRow("locked") << "locked" << 0;
    QTest::newRow("hidden") << "hidden" << 0;
    QTest::newRow("hidden, hidden tracks editable") << "hidden mode 1" << 2;
}

// Members on both tracks; a click on the member of track 0 selects the group where it may.
void tst_QTLBlockGroupManager::clickSelectsWholeGroup()
{
    QFETCH(QString, otherTrack);
    QFETCH(int, otherMember);
    TimelineFixture f(false);
    GestureDriver drive(f);
    // clicked spans 1s to 2s on track 0, other spans 3s to 4s on track 1, and outsider spans 5s to
    // 6s on track 0 outside any group.
    QMediaBlockChunk* clicked = addBlocks(f, 0, 1, kSecond).first();
    QMediaBlockChunk* other = addBlocks(f, 1, 1, 3 * kSecond).first();
    QMediaBlockChunk* outsider = addBlocks(f, 0, 1, 5 * kSecond).first();
    f.widget()->groupManager()->setGroupInfoList({{0, {clicked, other}}});
    if (otherTrack == "locked")
        f.track(1)->setTrackLocked(true);
    if (otherTrack.startsWith("hidden"))
        f.track(1)->setTrackVisible(false);
    if (otherTrack == "hidden mode 1")
        f.view()->setTrackOperateMode(QTrackView::TrackOperateHiddenToo);
    drive.click(drive.at(1500000, f.track(0)));
    // outsider staying at 0 shows the click spreads only to group members, not to other blocks on
    // the same track.
    QCOMPARE(checksOf({clicked, other, outsider}), (QList<int>{2, otherMember, 0}));
}

void tst_QTLBlockGroupManager::doubleClickSelectsOneMember()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 3, kSecond);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    // All three blocks form group 0, starting at 1s on track 0.
    manager->setGroupInfoList({{0, blocks}});
    const QPoint pos = drive.at(1500000, f.track(0));
    drive.click(pos);
    QCOMPARE(checksOf(blocks), (QList<int>{2, 2, 2}));

    // The double-click signal is sent while the press is held; the manager reports a double click
    // until release, which leaves only the double-clicked member checked.
    drive.press(pos);
    emit f.view()->emitDoubleClickMediaChunk(blocks[0]);
    QVERIFY(manager->isDoubleClick());
    drive.release(pos);
    QVERIFY(!manager->isDoubleClick());
    QCOMPARE(checksOf(blocks), (QList<int>{2, 0, 0}));

    // The double-click state does not carry over: the next single click selects the whole group
    // again.
    drive.click(pos);
    QCOMPARE(checksOf(blocks), (QList<int>{2, 2, 2}));
}

void tst_QTLBlockGroupManager::removedBlockLeavesGroup()
{
    TimelineFixture f(false);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 3);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList({{0, {blocks[0], blocks[1]}}});
    QUndoStack* stack = f.widget()->undoManager()->undoStack();

    // Detached for a move: the groups stay.
    f.manager()->removeBlockChunk(f.track(0), blocks[0], false);
    f.manager()->addTrackBlockChunk(f.track(0), blocks[0]);
    QCOMPARE(groupsOf(blocks), (QList<int>{0, 0, -1}));

    const int steps = stack->count();
    {
        // The bracket's scope gathers the commands the removal records; once it closes, the stack
        // is expected to hold one more step.
        QRNTLUndoBracket bracket(f.widget()->undoManager(), QStringLiteral("remove"));
        f.manager()->removeBlockChunk(f.track(0), blocks[0], true);
    }
    // Removing blocks[0] leaves group 0 with one member, so the group dissolves and the map
    // empties.
    QCOMPARE(blocks[1]->getGroupIndex(), -1);
    QVERIFY(manager->getcurrtGroup().isEmpty());
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(groupChangesInLastStep(stack), 1);
    // The removed block is off the track, so the test deletes it itself.
    delete blocks[0];
}

void tst_QTLBlockGroupManager::trackRemovalLeavesGroups()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    const QList<QMediaBlockChunk*> lower = addBlocks(f, 0, 3);
    const QList<QMediaBlockChunk*> upper = addBlocks(f, 1, 1);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList({{0, {lower[0], upper[0]}}, {1, {lower[1], lower[2]}}});
    // Track 1 is removed by its row; group 0 loses upper[0] and dissolves, so lower[0] becomes -1,
    // while group 1 lies wholly on track 0 and stays.
    f.widget()->removeTrackItemChunk(drive.rowOf(f.track(1)));
    QCOMPARE(manager->getcurrtGroup().keys(), QList<int>{1});
    QCOMPARE(groupsOf(lower), (QList<int>{-1, 1, 1}));
}

// Groups 0 and 1 exist; two blocks copied from group 4 are pasted.
void tst_QTLBlockGroupManager::pastedBlocksGetNewGroups()
{
    TimelineFixture f(false);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 7);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList({{0, {blocks[0], blocks[1]}}, {1, {blocks[2], blocks[3]}}});
    QList<QMediaBlockChunk*> pasted{blocks[4], blocks[5]};
    for (QMediaBlockChunk* block : pasted)
        block->setGroupTempIndex(4);
    QVERIFY(manager->refreshAddMediaGroup(pasted));
    // 2 is the lowest number free after groups 0 and 1, and the temporary index is cleared to -1
    // once used.
    QCOMPARE(groupsOf(pasted), (QList<int>{2, 2}));
    QCOMPARE(pasted[0]->getGroupTempIndex(), -1);
    QCOMPARE(manager->getcurrtGroup().value(2), pasted);

    QList<QMediaBlockChunk*> single{blocks[6]};
    blocks[6]->setGroupTempIndex(4);
    // A lone pasted block gets no group: the call returns false and the block stays at -1.
    QVERIFY(!manager->refreshAddMediaGroup(single));
    QCOMPARE(blocks[6]->getGroupIndex(), -1);
}

void tst_QTLBlockGroupManager::splitPiecesJoinGroups()
{
    TimelineFixture f(false);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 4);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList({{3, {blocks[0], blocks[1]}}});
    // blocks[2] claims group 3 without being in the map, and blocks[3] claims 7, for which no
    // group exists.
    blocks[2]->setGroupIndex(3);
    blocks[3]->setGroupIndex(7);
    QList<QMediaBlockChunk*> pieces{blocks[2], blocks[3], blocks[2]};
    // blocks[2] appears twice in pieces but is expected to join group 3 only once, after its
    // existing members, while blocks[3] is reset to -1.
    manager->synchrMediaGroup(pieces);
    QCOMPARE(manager->getcurrtGroup().value(3), blocks.mid(0, 3));
    QCOMPARE(blocks[3]->getGroupIndex(), -1);
}

void tst_QTLBlockGroupManager::replacingAllGroups()
{
    TimelineFixture f(false);
    const QList<QMediaBlockChunk*> blocks = addBlocks(f, 0, 4);
    QTLBlockGroupManager* manager = f.widget()->groupManager();
    manager->setGroupInfoList({{0, {blocks[0], blocks[1]}}});
    // The second call replaces the whole map, so blocks 0 and 1 lose group 0 and drop to -1.
    manager->setGroupInfoList({{5, {blocks[2], blocks[3]}}});
    QCOMPARE(groupsOf(blocks), (QList<int>{-1, -1, 5, 5}));

    // The map is rebuilt from the blocks' own numbers.
    manager->reRefresh();
    // reRefresh is expected to empty the map but leave the blocks' indexes, which loadViewGroup
    // then reads back into group 5.
    QVERIFY(manager->getcurrtGroup().isEmpty());
    manager->loadViewGroup();
    QCOMPARE(manager->getcurrtGroup().value(5), blocks.mid(2));
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_QTLBlockGroupManager)
#include "tst_QTLBlockGroupManager.moc"
