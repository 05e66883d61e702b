/*
 * Qt Test suite that checks the timeline's undo support by editing a fixture timeline and
 * comparing text snapshots of it. The data-driven roundTrip test takes a setup step, an edit step
 * and the expected undo stack texts for each row. It clears the stack after setup so only the edit
 * is recorded, then checks that undo, redo and undo again land exactly on the snapshots taken
 * before and after the edit. The other tests either build single commands and call undo() and
 * redo() by hand, or drive them through the stack. Helpers in the anonymous namespace imitate a
 * drag's press and merging steps, send mouse drags, and send drag-and-drop events. Each test makes
 * its own TimelineFixture, so no state carries over between tests.
 */
#include "GestureDriver.h"
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/QRNTLGroupChangeCommand.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLMediaCheckStateCommand.h"
#include "timeline/undo/RNTLMediaMoveCommands.h"
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/RNTLSetMediaTimeRectCommand.h"
#include "timeline/undo/RNTLSetMediaCheckCommand.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"
#include "timeline/undo/RNTLSetTrackNameCommand.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Times throughout are written as multiples of the fixture's unit, so "3 * kSecond" reads as 3 s.
const qint64 kSecond = TimelineFixture::kSecond;

using Step = std::function<void(TimelineFixture&)>;

// QUndoStack::count() includes undone commands, so this lists every entry in push order, oldest
// first, whatever the current index is. That is why a count taken after undo still matches the
// expected texts.
QStringList stackTexts(QUndoStack* stack)
{
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts << stack->text(i);
    return texts;
}

// Lists only the direct children of a macro-style command, in the order they were added.
QStringList childTexts(const QUndoCommand* command)
{
    QStringList texts;
    for (int i = 0; i < command->childCount(); ++i)
        texts << command->child(i)->text();
    return texts;
}

// The manager's order and the widget's shown order are separate indexes. Each test passes the one
// its API takes: the manager index to insertTrackItemChunk and for TLMediaTimeRect::row, the shown
// row to the row setters and removeTrackItemChunk.
int sourceRow(TimelineFixture& f, int track) { return f.manager()->indexOf(f.track(track)); }
int shownRow(TimelineFixture& f, int track) { return f.widget()->indexOf(f.track(track)); }

// What a press on blocks does before they move: each keeps its times and shown row.
void press(TimelineFixture& f, const std::vector<QMediaBlockChunk*>& blocks)
{
    // Each block is selected before its press values are saved, so the saved state already
    // includes the selection. An undo of the move then returns to a selected block.
    for (QMediaBlockChunk* block : blocks) {
        f.view()->selectBlock(block, true);
        block->savePressUndoValue();
        // The saved row is the widget's shown row of the block's parent track; getParent() returns
        // the base type, hence the cast.
        block->savePressUndoRow(f.widget()->indexOf(static_cast<QTrackItemChunk*>(block->getParent())));
    }
}

// One drag step as the gesture records it: the blocks are where the mouse put them, and the
// step's command merges into the press's first one.
void dragStep(TimelineFixture& f, const std::vector<QMediaBlockChunk*>& blocks, QTrackItemChunk* target,
              qint64 offset, unsigned int mergeId)
{
    for (QMediaBlockChunk* block : blocks) {
        auto* track = static_cast<QTrackItemChunk*>(block->getParent());
        // Only blocks whose parent differs from the target are re-parented, so repeated steps onto
        // the same track do not remove and re-add the block each time.
        if (track != target) {
            // The check value is read before the remove and written back after the add, so
            // re-parenting leaves the block's selection as it was.
            const int check = block->GetCheck();
            f.manager()->removeBlockChunk(track, block, false);
            f.manager()->addTrackBlockChunk(target, block);
            block->SetCheck(check);
        }
        // The offset is measured from the press start, not from the previous step. Each step
        // therefore sets an absolute place: a block pressed at 10 s with offset 2 s goes to 12 s,
        // whatever earlier steps did.
        block->setBlockStartTime(block->getPressUndoValue().startTime + offset);
    }
    f.manager()->updateMaxTime(-1);
    QRNTLUndoManager* undo = f.widget()->undoManager();
    // Every step pushes a fresh command with the same mergeId. The stack owns each one, and
    // dragStepsMergeIntoOneEntry shows that steps sharing an id collapse into a single entry.
    undo->undoStack()->push(new RNTLMediaMoveCommands(f.widget(), blocks, QTrackManager::BlockMoved, mergeId));
}

// A left-button drag from one point to another in five steps, as a hand would.
void drag(TimelineFixture& f, QPoint from, QPoint to)
{
    // The driver sends real mouse events through the view, so this exercises the view's own
    // gesture recording rather than hand-made commands.
    GestureDriver drive(f);
    drive.press(from);
    // The points come from integer arithmetic per coordinate, so the fifth step is exactly `to`.
    // For example, x from 1500 to 1700 visits 1540, 1580, 1620, 1660 and 1700.
    for (int step = 1; step <= 5; ++step)
        drive.move(from + (to - from) * step / 5);
    drive.release(to);
}

// Drops a block drag on the view at a time and row, the host making a 3 s audio block for it.
void dropBlock(TimelineFixture& f, qint64 time, QTrackItemChunk* track)
{
    QTrackView* view = f.view();
    // The lambda plays the host's part, answering emitDropAddChunk by creating the block. It
    // captures the fixture by reference, so the connection is dropped at the end of this function
    // before the fixture can go.
    QMetaObject::Connection host = QObject::connect(view, &QTrackView::emitDropAddChunk, [&f](QMimeData*) {
        QMediaBlockChunk* block = f.widget()->addDragFileBlockChunk(3 * kSecond, BlockMediaAudio);
        // The source duration is made equal to the block duration, so the new block starts with no
        // trimmed material.
        block->setSourceDoration(block->getBlockDuration());
    });
    QMimeData mime;
    // The view reacts to this MIME format. The payload is passed as it stands.
    mime.setData(QStringLiteral("image/x-timeLine-block"), "3");
    // GestureDriver::at maps a time and a track to a viewport point, the same mapping the drag
    // tests use.
    const QPoint pos = GestureDriver(f).at(time, track);
    // A drag-enter is delivered before the drop, in the same order a real drag delivers them.
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    // Without this, a later drop in the same fixture would run the host lambda again and create a
    // second block.
    QObject::disconnect(host);
}

} // namespace

// Registers the std::function alias with the meta-type system so QTest::addColumn<Step> and QFETCH
// can carry it.
Q_DECLARE_METATYPE(Step)

class tst_TimelineUndo : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test. roundTrip_data fills the rows that roundTrip then
    // runs once per row.
    void roundTrip_data();
    void roundTrip();
    void addToCombinedBlock();
    void trackRowMovesBack();
    void groupTableByPosition();
    void selectionCommands();
    void releaseAnnouncesSort();
    void timeRectMovesBetweenTracks();
    void dragStepsMergeIntoOneEntry();
    void movedBlockGoneBehindTheStack();
    void timeCommandFindsItsBlock();
    void checkCommandsReplaySelection();
    void recordingStaysOffWhileReplaying();
    void hostStackOutlivesTimeline();
};

// Every edit, taken back and done again, leaves exactly the model it started from or made.
void tst_TimelineUndo::roundTrip_data()
{
    // Each row supplies a setup done before recording starts, the edit that is recorded, and the
    // texts the stack must hold afterwards.
    QTest::addColumn<Step>("setup");
    QTest::addColumn<Step>("edit");
    QTest::addColumn<QStringList>("texts");

    const Step none = [](TimelineFixture&) {};
    // Selecting in setup means the selection is part of the starting snapshot, not part of the
    // recorded edit.
    const Step selectVideo1 = [](TimelineFixture& f) { f.view()->selectBlock(f.video1, true); };

    // Inserts at track 1's manager index; the new track's text carries id 2.
    QTest::newRow("track insert") << none << Step([](TimelineFixture& f) {
        f.widget()->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, sourceRow(f, 1));
    }) << QStringList{QStringLiteral("add Track id 2")};
    QTest::newRow("track remove") << Step([](TimelineFixture& f) {
        QRNTLUndoManager* undo = f.widget()->undoManager();
        // The lock, mute and name are set with recording off. Undoing the removal must then bring
        // back a locked, muted, named track, and the snapshot comparison checks all three.
        undo->setUndoEnable(false);
        f.widget()->setRowTrackLocked(shownRow(f, 1), true);
        f.widget()->setRowTrackMuted(shownRow(f, 1), true);
        f.track(1)->setTrackName("Voice");
        undo->setUndoEnable(true);
    }) << Step([](TimelineFixture& f) { f.widget()->removeTrackItemChunk(shownRow(f, 1)); })
                                  << QStringList{QStringLiteral("delect this Track")};
    QTest::newRow("track rename") << none << Step([](TimelineFixture& f) {
        // The entry's text is the rename command's own, not the bracket's "rename". Compare the
        // placeholder row, whose bracket lacks the false flag and whose entry takes the bracket's
        // name.
        QRNTLUndoBracket bracket(f.widget()->undoManager(), QStringLiteral("rename"), false);
        f.widget()->setTrackName(f.widget()->indexForRow(shownRow(f, 1)), QStringLiteral("Voice"));
    }) << QStringList{QStringLiteral("change Track name:2,id:2,name:Voice")};
    QTest::newRow("track hide") << none
                                << Step([](TimelineFixture& f) { f.widget()->setRowTrackVisible(shownRow(f, 1), false); })
                                << QStringList{QStringLiteral("set Track Visible:2,id:2")};
    QTest::newRow("track lock") << none
                                << Step([](TimelineFixture& f) { f.widget()->setRowTrackLocked(shownRow(f, 0), true); })
                                << QStringList{QStringLiteral("set Track Locked:1,id:1")};
    QTest::newRow("track mute") << none
                                << Step([](TimelineFixture& f) { f.widget()->setRowTrackMuted(shownRow(f, 1), true); })
                                << QStringList{QStringLiteral("set Track Muted:2,id:2")};
    QTest::newRow("track row move") << none << Step([](TimelineFixture& f) {
        f.widget()->trackMoveTo(shownRow(f, 1), shownRow(f, 0));
    }) << QStringList{QStringLiteral("track change row")};
    QTest::newRow("placeholder") << none << Step([](TimelineFixture& f) {
        QRNTLUndoBracket bracket(f.widget()->undoManager(), QStringLiteral("show placeholder"));
        f.widget()->setEmptyTrackHide(false);
    }) << QStringList{QStringLiteral("show placeholder")};
    QTest::newRow("block add") << none << Step([](TimelineFixture& f) {
        QRNTLUndoBracket bracket(f.widget()->undoManager(), QStringLiteral("add block"), false);
        // The block is added first, its check is set to 2, and only then is RNTLAddMediaCommand
        // pushed inside the bracket, so the command sees the finished block.
        QMediaBlockChunk* block = f.widget()->addTrackBlockChunk(f.track(0), 3 * kSecond, 30 * kSecond,
                                                                  BlockMediaVideo, kSecond, 0);
        block->SetCheck(2);
        f.widget()->undoManager()->undoStack()->push(new RNTLAddMediaCommand(f.widget(), block));
    }) << QStringList{QStringLiteral("add media")};
    QTest::newRow("block remove") << selectVideo1
                                  << Step([](TimelineFixture& f) { f.view()->deleteAllSelectBlock(); })
                                  << QStringList{QStringLiteral("delete All Select Block")};
    QTest::newRow("block check") << none << Step([](TimelineFixture& f) {
        QRNTLUndoBracket bracket(f.widget()->undoManager(), QStringLiteral("check"), false);
        // The command is pushed before the check change is made by changeBkChunkCheck. The
        // expected entry text is a null QString.
        f.widget()->undoManager()->undoStack()->push(new RNTLSetMediaCheckCommand(f.widget(), f.video2, true));
        f.view()->changeBkChunkCheck(f.video2, 2);
    }) << QStringList{QString()};
    QTest::newRow("ripple delete") << Step([](TimelineFixture& f) { f.view()->selectBlock(f.video0, true); })
                                   << Step([](TimelineFixture& f) {
                                          QRNTLUndoBracket bracket(f.widget()->undoManager(),
                                                                   QStringLiteral("rippleDeleteAllSelectBlock"));
                                          // The selection comes from setup, so the ripple delete
                                          // removes video0 and closes the gap after it.
                                          f.manager()->rippleDeleteSelectBlockChunk();
                                      })
                                   << QStringList{QStringLiteral("rippleDeleteAllSelectBlock")};
    // The setup trims 5 s off video0's right end before the stack is cleared; the edit then sets a
    // 12 s duration.
    QTest::newRow("duration longer") << Step([](TimelineFixture& f) { f.video0->setTrimRightTimeLeng(5 * kSecond); })
                                     << Step([](TimelineFixture& f) {
                                            f.view()->changeBkChunkDuration(f.video0, 12 * kSecond);
                                        })
                                     << QStringList{QStringLiteral("changeBkChunkDuration")};
    QTest::newRow("duration shorter") << none << Step([](TimelineFixture& f) {
        f.view()->changeBkChunkDuration(f.video2, 4 * kSecond);
    }) << QStringList{QStringLiteral("changeBkChunkDuration")};
    QTest::newRow("trim to playhead, end") << selectVideo1 << Step([](TimelineFixture& f) {
        // The playhead is set to 14 s without the second flag. trimBlockChunkToPlayhead(false)
        // cuts the selected block's end there, and true cuts its start, as the expected texts
        // show.
        f.widget()->playControl()->setCurrentTime(14 * kSecond, false);
        f.view()->trimBlockChunkToPlayhead(false);
    }) << QStringList{QStringLiteral("trimBlockChunkToPlayhead:end")};
    QTest::newRow("trim to playhead, start") << selectVideo1 << Step([](TimelineFixture& f) {
        f.widget()->playControl()->setCurrentTime(14 * kSecond, false);
        f.view()->trimBlockChunkToPlayhead(true);
    }) << QStringList{QStringLiteral("trimBlockChunkToPlayhead:start")};
    // A gesture's undo gives each block the selection it had while moving: the blocks are
    // selected before the press, as after a click.
    QTest::newRow("move gesture") << selectVideo1 << Step([](TimelineFixture& f) {
        GestureDriver drive(f);
        // Pressing at 15 s on track 0 and releasing at 17 s moves the selected video1 by 2 s, if
        // it covers 15 s.
        drag(f, drive.at(15 * kSecond, f.track(0)), drive.at(17 * kSecond, f.track(0)));
    }) << QStringList{QStringLiteral("operate Media MoveCommands :3")};
    QTest::newRow("move gesture to another track")
        << Step([](TimelineFixture& f) { f.view()->selectBlock(f.audio, true); }) << Step([](TimelineFixture& f) {
        GestureDriver drive(f);
        // Starting at 22 s on track 1 and ending at 23 s on track 0 moves the selected audio block
        // across tracks and 1 s later in the same gesture.
        drag(f, drive.at(22 * kSecond, f.track(1)), drive.at(23 * kSecond, f.track(0)));
    }) << QStringList{QStringLiteral("operate Media MoveCommands :3")};
    QTest::newRow("trim gesture") << selectVideo1 << Step([](TimelineFixture& f) {
        GestureDriver drive(f);
        // The press is two pixels left of the 20 s mark on the selected block, so the gesture is
        // the row's trim, and the drag pulls that point back to 18 s.
        drag(f, drive.at(20 * kSecond, f.track(0)) - QPoint(2, 0), drive.at(18 * kSecond, f.track(0)));
    }) << QStringList{QStringLiteral("operate Media MoveCommands :2")};
    QTest::newRow("group") << Step([](TimelineFixture& f) {
        f.view()->selectBlock(f.video0, true);
        f.view()->selectBlock(f.video2, true);
    }) << Step([](TimelineFixture& f) { QVERIFY(f.widget()->groupManager()->setSelectBkGroup()); })
                           << QStringList{QStringLiteral("Select Bk Group")};
    QTest::newRow("ungroup") << Step([](TimelineFixture& f) {
        f.view()->selectBlock(f.video0, true);
        f.view()->selectBlock(f.video2, true);
        // Grouping is done in setup, so only the ungroup is recorded and its undo must restore the
        // group.
        f.widget()->groupManager()->setSelectBkGroup();
    }) << Step([](TimelineFixture& f) { QVERIFY(f.widget()->groupManager()->setSelectBkUnGroup()); })
                             << QStringList{QStringLiteral("Select Bk UnGroup")};
    QTest::newRow("split on two tracks") << none << Step([](TimelineFixture& f) {
        f.view()->cutApartSelectChunkForTime(7 * kSecond);
        // This count check fails the row unless the cut at 7 s left six blocks across the two
        // tracks.
        QCOMPARE(f.track(0)->getChildrenCount() + f.track(1)->getChildrenCount(), 6);
    }) << QStringList{QStringLiteral("split select Media for PlayTime")};
    QTest::newRow("paste") << Step([](TimelineFixture& f) {
        f.view()->selectBlock(f.video0, true);
        f.view()->selectBlock(f.video2, true);
        // The copy happens in setup, so the clipboard holds video0 and video2 when the paste runs
        // at the 30 s playhead.
        f.view()->copyBlockChunk();
        // Undo of a paste leaves nothing selected, whatever was before.
        f.view()->deSelectAllBlock();
    }) << Step([](TimelineFixture& f) {
        f.widget()->playControl()->setCurrentTime(30 * kSecond, false);
        f.view()->pasteBlockChunk();
    }) << QStringList{QStringLiteral("Paste Media to PlayTime")};
    QTest::newRow("add at a time") << none << Step([](TimelineFixture& f) {
        // creatMediaBlock makes a block that is not yet on a track; addBlockChunkToPlayTime places
        // it at the playhead, set to 8 s just below.
        QList<QMediaBlockChunk*> blocks{f.widget()->creatMediaBlock(4 * kSecond, BlockMediaAudio)};
        f.widget()->playControl()->setCurrentTime(8 * kSecond, false);
        QVERIFY(f.view()->addBlockChunkToPlayTime(blocks, false, 0));
    }) << QStringList{QStringLiteral("add BlockChunk To PlayTime")};
    QTest::newRow("ripple delete from the view") << Step([](TimelineFixture& f) {
        f.view()->selectBlock(f.video0, true);
        f.view()->selectBlock(f.video2, true);
    }) << Step([](TimelineFixture& f) { f.view()->rippleDeleteAllSelectBlock(); })
                                                 << QStringList{QStringLiteral("rippleDeleteAllSelectBlock")};
    QTest::newRow("block drop") << none
                                << Step([](TimelineFixture& f) { dropBlock(f, 26 * kSecond, f.track(0)); })
                                << QStringList{QStringLiteral("drag add inside medias")};
    QTest::newRow("edge trim") << none << Step([](TimelineFixture& f) {
        // Moves one edge of the audio block to the 22 s point; the false flag selects which edge,
        // the same way the trim-to-playhead calls do.
        f.view()->trimBkChunk(f.audio, 22 * kSecond, false);
    }) << QStringList{QStringLiteral("trimBkChunk")};
}

void tst_TimelineUndo::roundTrip()
{
    QFETCH(Step, setup);
    QFETCH(Step, edit);
    QFETCH(QStringList, texts);
    // Wide enough to show every block at 100 px/s, for the gestures.
    TimelineFixture fixture(true, true, 3200, 300);
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    setup(fixture);
    // Setup may have recorded commands. Clearing here leaves only the edit's entries, which is
    // what the text comparison expects.
    stack->clear();

    const QStringList before = TimelineSnapshot::take(fixture.widget());
    edit(fixture);
    const QStringList after = TimelineSnapshot::take(fixture.widget());
    // This guards against an edit that changed nothing, which would make the undo checks pass
    // trivially.
    QVERIFY(after != before);
    QCOMPARE(stackTexts(stack), texts);

    stack->undo();
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), before);
    // The redo must rebuild exactly the edit's result, not just something different from `before`.
    stack->redo();
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), after);
    stack->undo();
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), before);
    // Replaying must not push new entries, so the count still equals the number of expected texts.
    QCOMPARE(stack->count(), texts.size());
    // Recording must be switched back on after the replays.
    QVERIFY(fixture.widget()->undoManager()->getUndoEable());
}

// Adding media to a combined block is one entry whose undo takes back the new sub-track and
// its block, and whose redo makes them again.
void tst_TimelineUndo::addToCombinedBlock()
{
    // Declared before the fixture so the combined block is destroyed after it, since locals are
    // destroyed in reverse order.
    std::unique_ptr<QMediaBlockChunk> combined;
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    combined.reset(timeline->creatMediaBlock(10 * kSecond, BlockMediaCombined));
    // Putting the timeline into combined edit mode is what lets addMediaToCombined work on this
    // block.
    QVERIFY(timeline->setCombinedMediaEdit(combined.get()));
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    const QStringList before = TimelineSnapshot::take(timeline);

    // This warning is expected: the add opens its bracket and a nested "Insert Track" bracket is
    // opened inside it. QTest fails the test if the message is not emitted.
    QTest::ignoreMessage(QtWarningMsg, "QRNTLUndoManager: beginUndoEvents mismatching, old "
                                       "name:addMediaToCombined,new:Insert Track");
    QVERIFY(timeline->addMediaToCombined(timeline->creatMediaBlock(4 * kSecond, BlockMediaVideo)));
    const QStringList after = TimelineSnapshot::take(timeline);
    // The nested bracket does not add an entry of its own; everything lands in one
    // "addMediaToCombined" entry.
    QCOMPARE(stackTexts(stack), QStringList{QStringLiteral("addMediaToCombined")});

    stack->undo();
    QCOMPARE(TimelineSnapshot::take(timeline), before);
    stack->redo();
    // Adding to a combined block leaves the sub-tracks' play duration to the next refresh;
    // the redo's add recomputes it. Everything else is as the add left it.
    QCOMPARE(TimelineSnapshot::take(timeline).mid(0, after.size() - 1), after.mid(0, after.size() - 1));
    stack->undo();
    // The second undo is compared the same way, without the final line.
    QCOMPARE(TimelineSnapshot::take(timeline).mid(0, before.size() - 1), before.mid(0, before.size() - 1));
}

void tst_TimelineUndo::trackRowMovesBack()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // A third track is added before the stack is cleared, so only the move is recorded.
    QTrackItemChunk* third = timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    third->setTrackName("Third");
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    const int from = timeline->indexOf(third);
    const int to = timeline->indexOf(fixture.track(0));
    // A distance of two rows means the move passes over a track, so undo has to restore the exact
    // row rather than just swap neighbours.
    QVERIFY(from >= 0 && to >= 0 && qAbs(from - to) == 2);

    timeline->trackMoveTo(from, to);
    QCOMPARE(timeline->indexOf(third), to);
    stack->undo();
    QCOMPARE(timeline->indexOf(third), from);
    stack->redo();
    QCOMPARE(timeline->indexOf(third), to);
    // The undo and the redo did not add entries of their own.
    QCOMPARE(stack->count(), 1);
}

// Group tables are kept as positions: undo finds the blocks at their track and start, drops a
// block no longer there, and an empty table dissolves every group.
void tst_TimelineUndo::groupTableByPosition()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QTLBlockGroupManager* groups = timeline->groupManager();
    // Group tables map a group index to its member blocks; `none` is the empty table.
    const QMap<int, QList<QMediaBlockChunk*> > none;
    const QMap<int, QList<QMediaBlockChunk*> > pair{{0, {fixture.video0, fixture.video2}}};
    const QMap<int, QList<QMediaBlockChunk*> > trio{{0, {fixture.video0, fixture.video1, fixture.audio}}};
    // pair is the table undo restores and trio the one redo applies. The command is built on the
    // stack frame and never pushed, so each call below is direct.
    QRNTLGroupChangeCommand command(timeline, pair, trio);
    QCOMPARE(command.text(), QStringLiteral("operate Group Change Commands"));

    command.undo();
    QCOMPARE(groups->getcurrtGroup(), pair);
    QCOMPARE(fixture.video2->getGroupIndex(), 0);
    // The first redo stands for the one QUndoStack::push makes, and it is skipped, so the table is
    // still pair.
    command.redo(); // the push's redo
    QCOMPARE(groups->getcurrtGroup(), pair);
    command.redo();
    QCOMPARE(groups->getcurrtGroup(), trio);
    // video2 is in the pair group but not in trio, so applying trio resets its group index to -1.
    QCOMPARE(fixture.video2->getGroupIndex(), -1);

    // Moving video1 to 40 s breaks the position recorded for it, so the next redo leaves it out
    // and keeps video0 and audio.
    fixture.video1->setBlockStartTime(40 * kSecond);
    command.redo();
    QCOMPARE(groups->getcurrtGroup(), (QMap<int, QList<QMediaBlockChunk*> >{{0, {fixture.video0, fixture.audio}}}));

    QRNTLGroupChangeCommand clearing(timeline, none, pair);
    // Undoing to the empty table dissolves every group, leaving video0 with group index -1.
    clearing.undo();
    QVERIFY(groups->getcurrtGroup().isEmpty());
    QCOMPARE(fixture.video0->getGroupIndex(), -1);
}

// The check-state command applies its two given states; the reset command clears the
// selection on undo and on every redo but the one its push makes.
void tst_TimelineUndo::selectionCommands()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // The two states are given in the constructor: undo applies the first, giving check 2, and
    // redo the second, giving 0.
    RNTLMediaCheckStateCommand state(timeline, fixture.audio, true, false);
    QCOMPARE(state.text(), QStringLiteral("MediaCheckState Command"));
    state.undo();
    QCOMPARE(fixture.audio->GetCheck(), 2);
    // Marking the first redo as already done makes the next redo call apply the state instead of
    // being skipped.
    state.setFirstHaveRedo();
    state.redo();
    QCOMPARE(fixture.audio->GetCheck(), 0);

    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    fixture.view()->selectBlock(fixture.video1, true);
    // The push's own redo leaves the selection alone, as the count of 1 below shows.
    stack->push(new RNTLResetSelectCommand(timeline));
    QCOMPARE(stack->text(0), QStringLiteral("reset Media Select"));
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 1);
    stack->undo();
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 0);
    // Selecting again before redo shows that later redos clear the selection too.
    fixture.view()->selectBlock(fixture.video1, true);
    stack->redo();
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 0);
}

void tst_TimelineUndo::releaseAnnouncesSort()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QSignalSpy sorted(fixture.manager(), &QTrackManager::emitTrackMediaSortChange);
    for (bool announce : {false, true}) {
        sorted.clear();
        // A fresh stack each pass owns and deletes its release command when the pass ends.
        QUndoStack stack;
        auto* release = new RNTLMediaMoveRelaseCommands(timeline);
        release->setEmitTrackSort(announce);
        stack.push(release);
        // Pushing runs the command's first redo, and it emits nothing in either setting.
        QCOMPARE(sorted.count(), 0);
        stack.undo();
        stack.redo();
        // With announcing on, the undo and the redo each emit once, giving 2.
        QCOMPARE(sorted.count(), announce ? 2 : 0);
    }
}

// A block between two places: made at the new place with the old one given, undo puts it back
// there and redo again at the new one, track included.
void tst_TimelineUndo::timeRectMovesBetweenTracks()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QMediaBlockChunk* block = fixture.video1;
    // The old place is recorded as the track's manager index and the block's full time info, taken
    // before the block moves.
    TLMediaTimeRect old;
    old.row = fixture.manager()->indexOf(fixture.track(0));
    old.times = block->getCurrtTimeInfo();
    const QStringList before = TimelineSnapshot::take(timeline);

    // The move is made by hand before the command is built, the same order a caller uses before
    // pushing.
    fixture.manager()->removeBlockChunk(fixture.track(0), block, false);
    fixture.manager()->addTrackBlockChunk(fixture.track(1), block);
    block->setBlockStartTime(30 * kSecond);
    block->setTrimLeftTimeLeng(kSecond);
    fixture.manager()->updateMaxTime(-1);
    const QStringList after = TimelineSnapshot::take(timeline);
    // The command takes the block's current place as the new one and `old` as the place undo
    // restores.
    RNTLSetMediaTimeRectCommand command(timeline, block, old, QTrackManager::BlockMoved);
    QCOMPARE(command.text(), QStringLiteral("operate media Time Rect :0"));

    command.undo();
    QCOMPARE(TimelineSnapshot::take(timeline), before);
    // This first redo stands for the push's and is skipped, so the model is still at `before`.
    command.redo();
    QCOMPARE(TimelineSnapshot::take(timeline), before);
    command.redo();
    QCOMPARE(TimelineSnapshot::take(timeline), after);
}

// Five steps of one press move two blocks from one track to the other and 2 s on: one entry,
// whose undo puts both back at their press times and checks, and whose redo moves them again.
// A second press makes a second entry.
void tst_TimelineUndo::dragStepsMergeIntoOneEntry()
{
    // The fixture is built without its default blocks, so the two blocks added below are the only
    // media.
    TimelineFixture fixture(false, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // Two video blocks at starts 0 and 10 s on track 0. The second one's start is what the 12 s
    // check below follows.
    QMediaBlockChunk* first = timeline->addTrackBlockChunk(fixture.track(0), 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* second
        = timeline->addTrackBlockChunk(fixture.track(0), 10 * kSecond, 10 * kSecond, BlockMediaVideo, 0, 0);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    const std::vector<QMediaBlockChunk*> blocks{first, second};
    press(fixture, blocks);
    // Taken after press(), so the saved selection is part of the state undo must return to.
    const QStringList atPress = TimelineSnapshot::take(timeline);

    for (int step = 1; step <= 5; ++step)
        dragStep(fixture, blocks, fixture.track(1), step * 400000, 41);
    const QStringList moved = TimelineSnapshot::take(timeline);
    QCOMPARE(fixture.track(1)->getChildrenCount(), 2);
    QCOMPARE(second->getBlockStartTime(), 12 * kSecond);
    // Five pushes with id 41 leave one entry.
    QCOMPARE(stackTexts(stack), QStringList{QStringLiteral("operate Media MoveCommands :0")});

    stack->undo();
    QCOMPARE(TimelineSnapshot::take(timeline), atPress);
    stack->redo();
    QCOMPARE(TimelineSnapshot::take(timeline), moved);

    // The new press saves the moved state, so the 1 s step is measured from there. Its id 42
    // differs from 41, so it does not merge into the first entry.
    press(fixture, blocks);
    dragStep(fixture, blocks, fixture.track(1), kSecond, 42);
    QCOMPARE(stack->count(), 2);
    stack->undo();
    // One undo reverts only the second press, leaving the first move in place.
    QCOMPARE(TimelineSnapshot::take(timeline), moved);
    stack->undo();
    QCOMPARE(TimelineSnapshot::take(timeline), atPress);
}

// A moved block removed by something the stack does not know: undo still puts the others
// back and replays the commands filed under the move.
void tst_TimelineUndo::movedBlockGoneBehindTheStack()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QRNTLUndoManager* undo = timeline->undoManager();
    QUndoStack* stack = undo->undoStack();
    stack->clear();
    const std::vector<QMediaBlockChunk*> blocks{fixture.video0, fixture.video1, fixture.video2};
    press(fixture, blocks);

    // All three blocks move to track 1 and 30 s on. video0 was at 0, so it ends at 30 s, as the
    // redo checks show.
    dragStep(fixture, blocks, fixture.track(1), 30 * kSecond, 5);
    // A command the release filed under the move.
    auto* move = const_cast<QUndoCommand*>(stack->command(0));
    (new RNTLSetTrackNameCommand(timeline, fixture.track(0), QStringLiteral("Moved"), move))->setFirstHaveRedo();
    // The rename is applied by hand because the command's first redo is marked done and will not
    // apply it.
    fixture.track(0)->setTrackName("Moved");

    // The middle block vanishes without a command.
    undo->setUndoEnable(false);
    timeline->removeBlockChunkRefresh(fixture.track(1), fixture.video1, true);
    delete fixture.video1;
    undo->setUndoEnable(true);

    stack->undo();
    QCOMPARE(fixture.video0->getParent(), fixture.track(0));
    QCOMPARE(fixture.video0->getBlockStartTime(), 0);
    QCOMPARE(fixture.video2->getParent(), fixture.track(1));
    QCOMPARE(fixture.video2->getBlockStartTime(), 5 * kSecond);
    QCOMPARE(QString::fromStdString(fixture.track(0)->getTrackName()), QStringLiteral("Track"));
    // The total stays three: undo neither re-creates the deleted block nor loses another.
    QCOMPARE(fixture.track(0)->getChildrenCount() + fixture.track(1)->getChildrenCount(), 3);

    stack->redo();
    QCOMPARE(fixture.video0->getParent(), fixture.track(1));
    QCOMPARE(fixture.video0->getBlockStartTime(), 30 * kSecond);
    QCOMPARE(fixture.video2->getBlockStartTime(), 35 * kSecond);
    // The redo re-applies the filed rename along with the move.
    QCOMPARE(QString::fromStdString(fixture.track(0)->getTrackName()), QStringLiteral("Moved"));
}

// A time command finds its block by track, play start and duration; when the block is no
// longer there, undo says so on the debug channel and changes nothing.
void tst_TimelineUndo::timeCommandFindsItsBlock()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QMediaBlockChunk* block = fixture.audio;
    // The trim is set before the time info is read, so `times` starts from the trimmed state.
    block->setTrimLeftTimeLeng(kSecond);
    RNTLMediaTimeInfo times = block->getCurrtTimeInfo();
    times.startTime = 30 * kSecond;
    times.trimLeft = 0;
    // The command is given the target times: start 30 s and no left trim. The block's values at
    // construction are what undo returns to.
    RNTLSetMediaTimeCommand command(timeline, block, times, QTrackManager::BlockEndEdge);
    QCOMPARE(command.text(), QStringLiteral("operate media :2"));
    command.redo(); // the push's redo: the caller makes the edit
    // The audio block still starts at 20 s, which shows this first redo changed nothing.
    QCOMPARE(block->getBlockStartTime(), 20 * kSecond);
    // The caller applies the edit itself, the same way the view would.
    timeline->trackViewView()->refreshMediaTimeInfo(&times, block, QTrackManager::BlockEndEdge);

    command.undo();
    QCOMPARE(block->getBlockStartTime(), 20 * kSecond);
    QCOMPARE(block->getTrimLeftTimeLeng(), kSecond);
    command.redo();
    QCOMPARE(block->getBlockStartTime(), 30 * kSecond);
    QCOMPARE(block->getTrimLeftTimeLeng(), 0);

    // At 31 s the block no longer matches the recorded play start, so undo's lookup fails.
    block->setBlockStartTime(31 * kSecond);
    const QStringList before = TimelineSnapshot::take(timeline);
    // QTest requires this exact debug line and fails if it is not printed.
    QTest::ignoreMessage(QtDebugMsg, "------RNTLSetMediaTimeCommand::undo--no----");
    command.undo();
    QCOMPARE(TimelineSnapshot::take(timeline), before);
}

void tst_TimelineUndo::checkCommandsReplaySelection()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    // The true flag yields check 2 on redo, and undo takes it back to 0.
    RNTLSetMediaCheckCommand check(timeline, fixture.video1, true);
    check.setFirstHaveRedo();
    check.redo();
    QCOMPARE(fixture.video1->GetCheck(), 2);
    check.undo();
    QCOMPARE(fixture.video1->GetCheck(), 0);

    // The command keeps the child index: with the child gone it changes nothing.
    timeline->removeBlockChunkRefresh(fixture.track(0), fixture.video1, true);
    // After the removal the test owns the block and deletes it at scope end.
    std::unique_ptr<QMediaBlockChunk> removed(fixture.video1);
    check.redo();
    // The redo found no child at the kept index and so selected nothing.
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 0);
}

// Replaying through operations that record would record again: they run with recording off,
// and the switch is as it was afterwards.
void tst_TimelineUndo::recordingStaysOffWhileReplaying()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    // Removing track 1's shown row records one entry, with a child for each of its two blocks and
    // then one for the track.
    timeline->removeTrackItemChunk(shownRow(fixture, 1));
    QCOMPARE(stack->count(), 1);
    const QUndoCommand* removal = stack->command(0);
    QCOMPARE(childTexts(removal), (QStringList{QStringLiteral("remove media"), QStringLiteral("remove media"),
                                               QStringLiteral("remove Track row:2,id:1,name:Track")}));
    // If the replays recorded, new children or entries would appear; the checks after them rule
    // that out.
    stack->undo();
    stack->redo();
    stack->undo();
    QCOMPARE(stack->count(), 1);
    // The entry stays on the stack, so `removal` still points to a live command, and its children
    // are unchanged by the replays.
    QCOMPARE(childTexts(stack->command(0)), childTexts(removal));
    QVERIFY(timeline->undoManager()->getUndoEable());
}

// The host's stack outlives the timeline: the timeline's commands go with it, so an undo
// afterwards calls into nothing.
void tst_TimelineUndo::hostStackOutlivesTimeline()
{
    // Declared before the fixture, so the host stack outlives the timeline.
    QUndoStack host;
    auto fixture = std::make_unique<TimelineFixture>(true, false);
    // From here the timeline records into the host stack instead of its own.
    fixture->widget()->undoManager()->setUndoStack(&host);
    fixture->widget()->setRowTrackMuted(shownRow(*fixture, 1), true);
    fixture->view()->changeBkChunkDuration(fixture->video0, 5 * kSecond);
    // The mute and the duration change each made one entry on the host stack.
    QCOMPARE(host.count(), 2);

    fixture.reset();
    // Destroying the timeline removed its entries from the host stack.
    QCOMPARE(host.count(), 0);
    QVERIFY(!host.canUndo());
    // With the stack empty these calls do nothing; the test passes if they return.
    host.undo();
    host.redo();
}

// Builds the application object, runs every private slot, and returns the failure count as the
// exit code.
QTEST_MAIN(tst_TimelineUndo)
#include "tst_TimelineUndo.moc"
