#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLMediaMoveCommands.h"
#include "timeline/undo/RNTLSetMediaCheckCommand.h"
#include "timeline/undo/RNTLSetMediaTimeCommand.h"
#include "timeline/undo/RNTLSetTrackNameCommand.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const qint64 kSecond = TimelineFixture::kSecond;

using Step = std::function<void(TimelineFixture&)>;

QStringList stackTexts(QUndoStack* stack)
{
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts << stack->text(i);
    return texts;
}

QStringList childTexts(const QUndoCommand* command)
{
    QStringList texts;
    for (int i = 0; i < command->childCount(); ++i)
        texts << command->child(i)->text();
    return texts;
}

int sourceRow(TimelineFixture& f, int track) { return f.manager()->indexOf(f.track(track)); }
int shownRow(TimelineFixture& f, int track) { return f.widget()->indexOf(f.track(track)); }

// What a press on blocks does before they move: each keeps its times and shown row.
void press(TimelineFixture& f, const std::vector<QMediaBlockChunk*>& blocks)
{
    for (QMediaBlockChunk* block : blocks) {
        f.view()->selectBlock(block, true);
        block->savePressUndoValue();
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
        if (track != target) {
            const int check = block->GetCheck();
            f.manager()->removeBlockChunk(track, block, false);
            f.manager()->addTrackBlockChunk(target, block);
            block->SetCheck(check);
        }
        block->setBlockStartTime(block->getPressUndoValue().startTime + offset);
    }
    f.manager()->updateMaxTime(-1);
    QRNTLUndoManager* undo = f.widget()->undoManager();
    undo->undoStack()->push(new RNTLMediaMoveCommands(f.widget(), blocks, QTrackManager::BlockMoved, mergeId));
}

} // namespace

Q_DECLARE_METATYPE(Step)

class tst_TimelineUndo : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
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
    QTest::addColumn<Step>("setup");
    QTest::addColumn<Step>("edit");
    QTest::addColumn<QStringList>("texts");

    const Step none = [](TimelineFixture&) {};
    const Step selectVideo1 = [](TimelineFixture& f) { f.view()->selectBlock(f.video1, true); };

    QTest::newRow("track insert") << none << Step([](TimelineFixture& f) {
        f.widget()->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, sourceRow(f, 1));
    }) << QStringList{QStringLiteral("add Track id 2")};
    QTest::newRow("track remove") << Step([](TimelineFixture& f) {
        QRNTLUndoManager* undo = f.widget()->undoManager();
        undo->setUndoEnable(false);
        f.widget()->setRowTrackLocked(shownRow(f, 1), true);
        f.widget()->setRowTrackMuted(shownRow(f, 1), true);
        f.track(1)->setTrackName("Voice");
        undo->setUndoEnable(true);
    }) << Step([](TimelineFixture& f) { f.widget()->removeTrackItemChunk(shownRow(f, 1)); })
                                  << QStringList{QStringLiteral("delect this Track")};
    QTest::newRow("track rename") << none << Step([](TimelineFixture& f) {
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
        f.widget()->undoManager()->undoStack()->push(new RNTLSetMediaCheckCommand(f.widget(), f.video2, true));
        f.view()->changeBkChunkCheck(f.video2, 2);
    }) << QStringList{QString()};
    QTest::newRow("ripple delete") << Step([](TimelineFixture& f) { f.view()->selectBlock(f.video0, true); })
                                   << Step([](TimelineFixture& f) {
                                          QRNTLUndoBracket bracket(f.widget()->undoManager(),
                                                                   QStringLiteral("rippleDeleteAllSelectBlock"));
                                          f.manager()->rippleDeleteSelectBlockChunk();
                                      })
                                   << QStringList{QStringLiteral("rippleDeleteAllSelectBlock")};
    QTest::newRow("duration longer") << Step([](TimelineFixture& f) { f.video0->setTrimRightTimeLeng(5 * kSecond); })
                                     << Step([](TimelineFixture& f) {
                                            f.view()->changeBkChunkDuration(f.video0, 12 * kSecond);
                                        })
                                     << QStringList{QStringLiteral("changeBkChunkDuration")};
    QTest::newRow("duration shorter") << none << Step([](TimelineFixture& f) {
        f.view()->changeBkChunkDuration(f.video2, 4 * kSecond);
    }) << QStringList{QStringLiteral("changeBkChunkDuration")};
    QTest::newRow("trim to playhead, end") << selectVideo1 << Step([](TimelineFixture& f) {
        f.widget()->playControl()->setCurrentTime(14 * kSecond, false);
        f.view()->trimBlockChunkToPlayhead(false);
    }) << QStringList{QStringLiteral("trimBlockChunkToPlayhead:end")};
    QTest::newRow("trim to playhead, start") << selectVideo1 << Step([](TimelineFixture& f) {
        f.widget()->playControl()->setCurrentTime(14 * kSecond, false);
        f.view()->trimBlockChunkToPlayhead(true);
    }) << QStringList{QStringLiteral("trimBlockChunkToPlayhead:start")};
    QTest::newRow("edge trim") << none << Step([](TimelineFixture& f) {
        f.view()->trimBkChunk(f.audio, 22 * kSecond, false);
    }) << QStringList{QStringLiteral("trimBkChunk")};
}

void tst_TimelineUndo::roundTrip()
{
    QFETCH(Step, setup);
    QFETCH(Step, edit);
    QFETCH(QStringList, texts);
    TimelineFixture fixture(true, false);
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    setup(fixture);
    stack->clear();

    const QStringList before = TimelineSnapshot::take(fixture.widget());
    edit(fixture);
    const QStringList after = TimelineSnapshot::take(fixture.widget());
    QVERIFY(after != before);
    QCOMPARE(stackTexts(stack), texts);

    stack->undo();
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), before);
    stack->redo();
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), after);
    stack->undo();
    QCOMPARE(TimelineSnapshot::take(fixture.widget()), before);
    QCOMPARE(stack->count(), texts.size());
    QVERIFY(fixture.widget()->undoManager()->getUndoEable());
}

// Five steps of one press move two blocks from one track to the other and 2 s on: one entry,
// whose undo puts both back at their press times and checks, and whose redo moves them again.
// A second press makes a second entry.
void tst_TimelineUndo::dragStepsMergeIntoOneEntry()
{
    TimelineFixture fixture(false, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QMediaBlockChunk* first = timeline->addTrackBlockChunk(fixture.track(0), 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* second
        = timeline->addTrackBlockChunk(fixture.track(0), 10 * kSecond, 10 * kSecond, BlockMediaVideo, 0, 0);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    stack->clear();
    const std::vector<QMediaBlockChunk*> blocks{first, second};
    press(fixture, blocks);
    const QStringList atPress = TimelineSnapshot::take(timeline);

    for (int step = 1; step <= 5; ++step)
        dragStep(fixture, blocks, fixture.track(1), step * 400000, 41);
    const QStringList moved = TimelineSnapshot::take(timeline);
    QCOMPARE(fixture.track(1)->getChildrenCount(), 2);
    QCOMPARE(second->getBlockStartTime(), 12 * kSecond);
    QCOMPARE(stackTexts(stack), QStringList{QStringLiteral("operate Media MoveCommands :0")});

    stack->undo();
    QCOMPARE(TimelineSnapshot::take(timeline), atPress);
    stack->redo();
    QCOMPARE(TimelineSnapshot::take(timeline), moved);

    press(fixture, blocks);
    dragStep(fixture, blocks, fixture.track(1), kSecond, 42);
    QCOMPARE(stack->count(), 2);
    stack->undo();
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

    dragStep(fixture, blocks, fixture.track(1), 30 * kSecond, 5);
    // A command the release filed under the move.
    auto* move = const_cast<QUndoCommand*>(stack->command(0));
    (new RNTLSetTrackNameCommand(timeline, fixture.track(0), QStringLiteral("Moved"), move))->setFirstHaveRedo();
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
    QCOMPARE(fixture.track(0)->getChildrenCount() + fixture.track(1)->getChildrenCount(), 3);

    stack->redo();
    QCOMPARE(fixture.video0->getParent(), fixture.track(1));
    QCOMPARE(fixture.video0->getBlockStartTime(), 30 * kSecond);
    QCOMPARE(fixture.video2->getBlockStartTime(), 35 * kSecond);
    QCOMPARE(QString::fromStdString(fixture.track(0)->getTrackName()), QStringLiteral("Moved"));
}

// A time command finds its block by track, play start and duration; when the block is no
// longer there, undo says so on the debug channel and changes nothing.
void tst_TimelineUndo::timeCommandFindsItsBlock()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QMediaBlockChunk* block = fixture.audio;
    block->setTrimLeftTimeLeng(kSecond);
    RNTLMediaTimeInfo times = block->getCurrtTimeInfo();
    times.startTime = 30 * kSecond;
    times.trimLeft = 0;
    RNTLSetMediaTimeCommand command(timeline, block, times, QTrackManager::BlockEndEdge);
    QCOMPARE(command.text(), QStringLiteral("operate media :2"));
    command.redo(); // the push's redo: the caller makes the edit
    QCOMPARE(block->getBlockStartTime(), 20 * kSecond);
    timeline->trackViewView()->refreshMediaTimeInfo(&times, block, QTrackManager::BlockEndEdge);

    command.undo();
    QCOMPARE(block->getBlockStartTime(), 20 * kSecond);
    QCOMPARE(block->getTrimLeftTimeLeng(), kSecond);
    command.redo();
    QCOMPARE(block->getBlockStartTime(), 30 * kSecond);
    QCOMPARE(block->getTrimLeftTimeLeng(), 0);

    block->setBlockStartTime(31 * kSecond);
    const QStringList before = TimelineSnapshot::take(timeline);
    QTest::ignoreMessage(QtDebugMsg, "------RNTLSetMediaTimeCommand::undo--no----");
    command.undo();
    QCOMPARE(TimelineSnapshot::take(timeline), before);
}

void tst_TimelineUndo::checkCommandsReplaySelection()
{
    TimelineFixture fixture(true, false);
    QRNTimeLineWgt* timeline = fixture.widget();
    RNTLSetMediaCheckCommand check(timeline, fixture.video1, true);
    check.setFirstHaveRedo();
    check.redo();
    QCOMPARE(fixture.video1->GetCheck(), 2);
    check.undo();
    QCOMPARE(fixture.video1->GetCheck(), 0);

    // The command keeps the child index: with the child gone it changes nothing.
    timeline->removeBlockChunkRefresh(fixture.track(0), fixture.video1, true);
    std::unique_ptr<QMediaBlockChunk> removed(fixture.video1);
    check.redo();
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
    timeline->removeTrackItemChunk(shownRow(fixture, 1));
    QCOMPARE(stack->count(), 1);
    const QUndoCommand* removal = stack->command(0);
    QCOMPARE(childTexts(removal), (QStringList{QStringLiteral("remove media"), QStringLiteral("remove media"),
                                               QStringLiteral("remove Track row:2,id:1,name:Track")}));
    stack->undo();
    stack->redo();
    stack->undo();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(childTexts(stack->command(0)), childTexts(removal));
    QVERIFY(timeline->undoManager()->getUndoEable());
}

// The host's stack outlives the timeline: the timeline's commands go with it, so an undo
// afterwards calls into nothing.
void tst_TimelineUndo::hostStackOutlivesTimeline()
{
    QUndoStack host;
    auto fixture = std::make_unique<TimelineFixture>(true, false);
    fixture->widget()->undoManager()->setUndoStack(&host);
    fixture->widget()->setRowTrackMuted(shownRow(*fixture, 1), true);
    fixture->view()->changeBkChunkDuration(fixture->video0, 5 * kSecond);
    QCOMPARE(host.count(), 2);

    fixture.reset();
    QCOMPARE(host.count(), 0);
    QVERIFY(!host.canUndo());
    host.undo();
    host.redo();
}

QTEST_MAIN(tst_TimelineUndo)
#include "tst_TimelineUndo.moc"
