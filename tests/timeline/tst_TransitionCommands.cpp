/*
 * Checks the undo commands for transition bridges between the two touching blocks on track 0 of a
 * TimelineFixture: adding, removing, selecting, trimming, resizing and moving a transition into or
 * out of a bridge. Bench builds bridges directly through QTLTransitionManager. Tests either wrap
 * an edit in beginUndoEvents/endUndoEvents, or push a command and then apply the matching change
 * through the transition event filter. In the selection and trim tests, pushing the command alone
 * changes nothing. Results are compared as TimelineSnapshot lists, transition durations and check
 * states across repeated undo and redo.
 */
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLBridgeAddTransCommand.h"
#include "timeline/undo/RNTLBridgeRemoveTransCommand.h"
#include "timeline/undo/RNTLMoveTransitionCommand.h"
#include "timeline/undo/RNTLRemoveTransitionCommand.h"
#include "timeline/undo/RNTLSetTransBridgeCheckCommand.h"
#include "timeline/undo/RNTLTrimTransitionCommand.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// Bundles a fixture with the objects each test reaches for; tail is the transition at the end of
// video0 and head the one at the start of video1, either null when absent.
struct Bench
{
    Bench()
        : f(true, false)
    {
    }

    QRNTimeLineWgt* wgt() { return f.widget(); }
    QTLTransitionEventFilter* filter() { return f.view()->transitionFilter(); }
    QTLTransitionManager* manager() { return f.view()->transitionManager(); }
    QUndoStack* stack() { return wgt()->undoManager()->undoStack(); }
    QStringList snapshot() { return TimelineSnapshot::take(wgt()); }
    QTransitionBlockChunk* tail() { return f.video0->getTransitionController()->getTransition(false); }
    QTransitionBlockChunk* head() { return f.video1->getTransitionController()->getTransition(true); }

    // A bridge between the two touching blocks of track 0, built without recording.
    QTransitionBridgeChunk* bridge(qint64 tailLength, qint64 headLength)
    {
        QTransitionBridgeChunk* b = manager()->createTransBridge();
        QTransitionBlockChunk* t =
            tailLength ? manager()->addTransitionToMedia(f.video0, tailLength, headLength, false) : nullptr;
        QTransitionBlockChunk* h =
            headLength ? manager()->addTransitionToMedia(f.video1, headLength, tailLength, true) : nullptr;
        manager()->createBridgeTrans(b, t);
        manager()->createBridgeTrans(b, h);
        // A marker value that later tests expect to come back through the host copy signal after a
        // bridge is rebuilt.
        b->setVariant(QStringLiteral("host data"));
        manager()->addTransBridge(b);
        return b;
    }

    // Runs an edit inside an open undo event, as the editing code does.
    template <typename Edit> void recorded(Edit edit)
    {
        // Opening an event lets the manager record the edits inside it as one undo entry, as the
        // count check after the edit expects.
        wgt()->undoManager()->beginUndoEvents(QStringLiteral("edit"));
        edit();
        wgt()->undoManager()->endUndoEvents();
    }

    TimelineFixture f;
};
}

class tst_TransitionCommands : public QObject
{
    Q_OBJECT

private slots:
    void addedBridgeUndoesAndComesBackFromTheCopy();
    void removedBridgeComesBack_data();
    void removedBridgeComesBack();
    void disconnectedBridgeComesBackWhereTheBlocksTouched();
    void selectingABridgeUndoes();
    void trimFindsItsBlockAfterTheOrderChanged();
    void resizeStepsOfOneDragMerge();
    void transitionJoiningABridgeUndoes();
    void transitionLeavingABridgeUndoes();
    void nothingIsRecordedWithoutTimelineOrTransition();
};

// Adding a bridge inside an undo event must record one entry. The host's copy-data handler is
// asked once for the bridge's value, and redo rebuilds a bridge from the copy with the same host
// value, overlap mode and an unselected state.
void tst_TransitionCommands::addedBridgeUndoesAndComesBackFromTheCopy()
{
    Bench b;
    QStringList hostCalls;
    connect(b.manager(), &QTLTransitionManager::emitTransitionBridgeCopyData, this,
            [&](QTransitionBridgeChunk*, QVariant& value) {
                hostCalls << value.toString();
                // Writing into the reference gives the copy its value; redo later shows it as the
                // rebuilt bridge's variant.
                value = QStringLiteral("host data");
            });
    const QStringList before = b.snapshot();
    const int base = b.stack()->count();
    QTransitionBridgeChunk* live = nullptr;
    b.recorded([&] {
        live = b.bridge(kSecond, 2 * kSecond);
        b.filter()->changeTransBirdgeCheck(live, 2);
    });
    QCOMPARE(b.stack()->count(), base + 1);
    QCOMPARE(hostCalls, QStringList{QStringLiteral("host data")});
    // The command copied the bridge unselected, as it was when added.
    const QStringList after = b.snapshot();
    QVERIFY(after != before);

    b.stack()->undo();
    QCOMPARE(b.snapshot(), before);
    QVERIFY(!b.tail() && !b.head());
    b.stack()->redo();
    QTransitionBridgeChunk* rebuilt = b.tail()->getBridgeObject();
    QVERIFY(rebuilt);
    QCOMPARE(b.head()->getBridgeObject(), rebuilt);
    // The rebuilt bridge's id is its own address, so it differs from the removed bridge's id
    // unless memory is reused.
    QCOMPARE(rebuilt->getBridgeId(), qint64(reinterpret_cast<quintptr>(rebuilt)));
    QCOMPARE(rebuilt->getVariant().toString(), QStringLiteral("host data"));
    QCOMPARE(int(rebuilt->transitionMode()), int(QTransitionBridgeChunk::TM_Overlap));
    QStringList expected = after;
    // The selection made inside the same edit is not part of the copy, so only the check fields
    // differ from the snapshot after the edit.
    expected.replaceInStrings(QStringLiteral("check=2 notes"), QStringLiteral("check=0 notes"));
    expected.replaceInStrings(QStringLiteral("bridges selected=1"), QStringLiteral("bridges selected=0"));
    QCOMPARE(b.snapshot(), expected);
}

void tst_TransitionCommands::removedBridgeComesBack_data()
{
    QTest::addColumn<qint64>("tailLength");
    QTest::addColumn<qint64>("headLength");
    QTest::addColumn<bool>("selected");

    QTest::newRow("overlap") << kSecond << 2 * kSecond << false;
    QTest::newRow("selected overlap") << 3 * kSecond << kSecond << true;
    QTest::newRow("tail only") << 2 * kSecond << qint64(0) << false;
    QTest::newRow("head only") << qint64(0) << 2 * kSecond << true;
}

// Each row removes a bridge with the given side lengths and selection inside an undo event; two
// undo/redo rounds check that restoring is repeatable, not only right once.
void tst_TransitionCommands::removedBridgeComesBack()
{
    QFETCH(qint64, tailLength);
    QFETCH(qint64, headLength);
    QFETCH(bool, selected);

    Bench b;
    QTransitionBridgeChunk* live = b.bridge(tailLength, headLength);
    live->SetCheck(selected ? 2 : 0);
    const QStringList before = b.snapshot();
    b.recorded([&] { b.manager()->deleteTransBridge(live, false); });
    const QStringList after = b.snapshot();
    QCOMPARE(b.stack()->text(b.stack()->count() - 1), QStringLiteral("remove Transition bridge"));

    for (int round = 0; round < 2; ++round) {
        b.stack()->undo();
        QCOMPARE(b.snapshot(), before);
        b.stack()->redo();
        QCOMPARE(b.snapshot(), after);
    }
}

void tst_TransitionCommands::disconnectedBridgeComesBackWhereTheBlocksTouched()
{
    Bench b;
    QTransitionBridgeChunk* live = b.bridge(kSecond, kSecond);
    const QStringList before = b.snapshot();

    // The right block was dragged 2 s away; the bridge goes with the flag.
    b.f.video1->SetCheck(2);
    // video1 now starts 2 s after video0 ends at 10 s, so the blocks no longer touch.
    b.f.video1->setBlockStartTime(12 * kSecond);
    QTransitionBridgeChunk::takeBridgeDisconnect(live);
    // Built on the C++ stack and never pushed, so only the explicit undo below runs it.
    RNTLRemoveTransitionCommand command(b.wgt(), live, true);
    // Only the moved block's side forgets the block that stayed.
    QCOMPARE(b.tail()->getFixdMediaParent(), static_cast<QTLMediaChunk*>(b.f.video0));
    QVERIFY(!b.head()->getFixdMediaParent());
    // The bridge is removed after the command has captured it, as it would be by the edit that
    // dropped the blocks apart.
    b.manager()->deleteTransBridge(live, true);

    // Undo of the drag puts the block back before this undo runs.
    b.f.video1->setBlockStartTime(10 * kSecond);
    b.f.video1->SetCheck(0);
    // Runs only after video1 is back at 10 s and unchecked, so the bridge is rebuilt where the
    // blocks touch.
    command.undo();
    QCOMPARE(b.snapshot(), before);
}

void tst_TransitionCommands::selectingABridgeUndoes()
{
    Bench b;
    QTransitionBridgeChunk* live = b.bridge(kSecond, kSecond);
    QSignalSpy selection(b.manager(), &QTLTransitionManager::emitTransSelectChange);
    // Pushing runs the command's redo, yet the check stays 0; the filter call below makes the
    // actual change.
    b.stack()->push(new RNTLSetTransBridgeCheckCommand(b.wgt(), live, true));
    QCOMPARE(live->GetCheck(), 0);
    QCOMPARE(b.stack()->text(b.stack()->count() - 1), QStringLiteral("Set TransBridge Check"));
    b.filter()->changeTransBirdgeCheck(live, 2);

    b.stack()->undo();
    QCOMPARE(live->GetCheck(), 0);
    b.stack()->redo();
    QCOMPARE(live->GetCheck(), 2);
    // At least the filter change, the undo and the redo each announce a selection change.
    QVERIFY(selection.count() >= 3);
}

void tst_TransitionCommands::trimFindsItsBlockAfterTheOrderChanged()
{
    Bench b;
    QTransitionBridgeChunk* live = b.bridge(kSecond, kSecond);
    const QStringList before = b.snapshot();
    // The command is pushed before the filter applies the new 3 s length, as the editing code
    // does.
    b.stack()->push(new RNTLTrimTransitionCommand(b.wgt(), b.head(), 3 * kSecond));
    QCOMPARE(b.head()->getTransitionDuration(), kSecond);
    b.filter()->changeTransitionDurtion(b.head(), 3 * kSecond);
    // Changing the head's length through the filter also changes the tail's length on the other
    // side of the bridge.
    QCOMPARE(b.tail()->getTransitionDuration(), 3 * kSecond);

    // The left block is taken out and put back: it is now the track's last child.
    QTrackItemChunk* track = b.f.track(0);
    // Removing and re-adding video0 moves it after video1 among the track's children, so undo
    // cannot rely on child order to find its block.
    track->removeChildNote(b.f.video0, true);
    track->addChildren(b.f.video0);
    QCOMPARE(track->indexOf(b.f.video1), 0);

    QSignalSpy selection(b.manager(), &QTLTransitionManager::emitTransSelectChange);
    b.stack()->undo();
    QCOMPARE(b.head()->getTransitionDuration(), kSecond);
    QCOMPARE(b.tail()->getTransitionDuration(), kSecond);
    // Undo leaves the bridge selected and says so.
    QCOMPARE(live->GetCheck(), 2);
    // Undo selects the bridge and emits one selection signal; redo clears the check without a
    // further signal, so the count stays 1.
    QCOMPARE(selection.count(), 1);
    b.stack()->redo();
    QCOMPARE(b.head()->getTransitionDuration(), 3 * kSecond);
    QCOMPARE(live->GetCheck(), 0);
    QCOMPARE(selection.count(), 1);
    b.stack()->undo();
    live->SetCheck(0);
    // Moving video1 to the end puts the children back in their first order, which the snapshot
    // compares.
    track->removeChildNote(b.f.video1, true);
    track->addChildren(b.f.video1);
    QCOMPARE(b.snapshot(), before);
}

void tst_TransitionCommands::resizeStepsOfOneDragMerge()
{
    Bench b;
    b.bridge(kSecond, kSecond);
    const int base = b.stack()->count();
    // Each step pushes a move command with a merge id and then applies the length through the
    // filter.
    const auto step = [&](qint64 from, qint64 to, int mergeId) {
        b.stack()->push(new RNTLMoveTransitionCommand(b.wgt(), b.head(), from, to, mergeId));
        b.filter()->changeTransitionDurtion(b.head(), to);
    };
    step(kSecond, 2 * kSecond, 7);
    step(2 * kSecond, 3 * kSecond, 7);
    // Two steps with merge id 7 become one stack entry, so one undo returns both sides from 3 s to
    // 1 s.
    QCOMPARE(b.stack()->count(), base + 1);
    QCOMPARE(b.stack()->text(base), QStringLiteral("Move Transition Command"));

    b.stack()->undo();
    QCOMPARE(b.head()->getTransitionDuration(), kSecond);
    QCOMPARE(b.tail()->getTransitionDuration(), kSecond);
    b.stack()->redo();
    QCOMPARE(b.head()->getTransitionDuration(), 3 * kSecond);

    // The next drag is an entry of its own.
    step(3 * kSecond, 4 * kSecond, 8);
    QCOMPARE(b.stack()->count(), base + 2);
    b.stack()->undo();
    QCOMPARE(b.head()->getTransitionDuration(), 3 * kSecond);
}

void tst_TransitionCommands::transitionJoiningABridgeUndoes()
{
    Bench b;
    // Only the tail side exists, with 1 s; the head transition is added to video1 outside any undo
    // event.
    QTransitionBridgeChunk* live = b.bridge(kSecond, 0);
    const QStringList before = b.snapshot();
    QTransitionBlockChunk* joining = b.manager()->addTransitionToMedia(b.f.video1, 2 * kSecond, 0, true);
    b.stack()->push(new RNTLBridgeAddTransCommand(b.wgt(), live, joining, false));
    b.filter()->addTransitionToBridge(live, joining);
    const QStringList after = b.snapshot();
    // Joining the bridge sets the tail to the joining transition's 2 s.
    QCOMPARE(b.tail()->getTransitionDuration(), 2 * kSecond);

    b.stack()->undo();
    QCOMPARE(b.snapshot(), before);
    b.stack()->redo();
    QCOMPARE(b.snapshot(), after);
    QCOMPARE(b.head()->getBridgeObject(), live);

    // With the partner's block gone from its place, redo builds a bridge of its own.
    b.stack()->undo();
    // Moving video0 to -5 s makes it no longer end where video1 starts, so redo cannot rejoin the
    // old bridge and builds a second one.
    b.f.video0->setBlockStartTime(-5 * kSecond);
    b.stack()->redo();
    QVERIFY(b.head()->getBridgeObject());
    QVERIFY(b.head()->getBridgeObject() != b.tail()->getBridgeObject());
    QCOMPARE(b.manager()->BridgeChunks()->getChildrenCount(), 2);
}

void tst_TransitionCommands::transitionLeavingABridgeUndoes()
{
    Bench b;
    b.bridge(2 * kSecond, 2 * kSecond);
    const QStringList before = b.snapshot();
    b.stack()->push(new RNTLBridgeRemoveTransCommand(b.wgt(), b.head(), true));
    // The command is pushed first and the filter then takes the head out of the bridge.
    b.filter()->removeTransitionChunk(b.head(), false);
    const QStringList after = b.snapshot();
    QVERIFY(!b.head());

    b.stack()->undo();
    QVERIFY(b.head());
    QCOMPARE(b.head()->getBridgeObject(), b.tail()->getBridgeObject());
    // Selected by the command; otherwise as before.
    QCOMPARE(b.head()->getBridgeObject()->GetCheck(), 2);
    b.head()->getBridgeObject()->SetCheck(0);
    QCOMPARE(b.snapshot(), before);
    b.stack()->redo();
    // Redo also leaves the tail's bridge selected, so it is cleared before comparing with the
    // snapshot after removal.
    b.tail()->getBridgeObject()->SetCheck(0);
    QCOMPARE(b.snapshot(), after);
}

// A command given no timeline or no transition has no text, and repeated redo and undo leave the
// bridge's lengths and check as they were.
void tst_TransitionCommands::nothingIsRecordedWithoutTimelineOrTransition()
{
    Bench b;
    QTransitionBridgeChunk* live = b.bridge(kSecond, kSecond);
    RNTLTrimTransitionCommand trim(nullptr, b.head(), 5 * kSecond);
    RNTLMoveTransitionCommand move(b.wgt(), nullptr, 0, 5 * kSecond, 3);
    RNTLBridgeAddTransCommand add(b.wgt(), live, nullptr, true);
    RNTLSetTransBridgeCheckCommand check(b.wgt(), nullptr, true);
    for (QUndoCommand* command : std::initializer_list<QUndoCommand*>{&trim, &move, &add, &check}) {
        QVERIFY(command->text().isEmpty());
        command->redo();
        command->redo();
        command->undo();
    }
    // Even merging with itself is refused when the command has no transition.
    QVERIFY(!move.mergeWith(&move));
    QCOMPARE(b.head()->getTransitionDuration(), kSecond);
    QCOMPARE(live->GetCheck(), 0);
}

QTEST_MAIN(tst_TransitionCommands)
#include "tst_TransitionCommands.moc"
