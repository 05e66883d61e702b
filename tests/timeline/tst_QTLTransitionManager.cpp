/*
 * Drives the transition manager and the transition event filter directly, with no painting. Each
 * test builds its own fixture and creates bridges through bridge(), the way commands rebuild them.
 * It then checks note durations, bridge counts, controller slots and the signals sent. SignalLog
 * turns the manager's signals into "signal:name" strings in arrival order, naming objects by the
 * pointers a test registers. It is created after setup, so only the signals of the step under test
 * are logged; QSignalSpy counts single signals in the filter tests.
 */
#include "TimelineFixture.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QPointer>
#include <QUndoStack>
#include <QtTest>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// Every signal of the manager, in the order it came, as "signal:object".
class SignalLog : public QObject
{
public:
    // Each connection uses the log as its context object, so it is dropped when the log is
    // destroyed. Objects not in names print as "?", and the select signal, which carries no
    // object, prints as "-".
    explicit SignalLog(QTLTransitionManager* manager)
    {
        const auto note = [this](const char* name, const void* object) {
            entries << QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(names.value(object, QStringLiteral("?")));
        };
        connect(manager, &QTLTransitionManager::emitTransSelectChange, this, [=] { note("select", nullptr); });
        connect(manager, &QTLTransitionManager::emitAddedBridge, this,
                [=](QTransitionBridgeChunk* b) { note("addedBridge", b); });
        connect(manager, &QTLTransitionManager::emitDeleteBridge, this,
                [=](QTransitionBridgeChunk* b) { note("deleteBridge", b); });
        connect(manager, &QTLTransitionManager::emitAddedTrans, this,
                [=](QTransitionBlockChunk* t) { note("addedTrans", t); });
        connect(manager, &QTLTransitionManager::emitDeleteTrans, this,
                [=](QTransitionBlockChunk* t) { note("deleteTrans", t); });
        connect(manager, &QTLTransitionManager::emitBridgeDurtionChange, this,
                [=](QTransitionBridgeChunk* b) { note("bridgeDuration", b); });
        connect(manager, &QTLTransitionManager::emitTransDurtionChange, this,
                [=](QTransitionBlockChunk* t) { note("transDuration", t); });
        connect(manager, &QTLTransitionManager::emitAddTransBridgeDurtionChange, this,
                [=](QTransitionBridgeChunk* b) { note("addTransBridgeDuration", b); });
    }

    // Starts with nullptr mapped to "-". Tests add their own objects after building them.
    QHash<const void*, QString> names{{nullptr, QStringLiteral("-")}};
    QStringList entries;
};

struct Bridged
{
    // Tail and head stay null for a side that was not built.
    QTransitionBridgeChunk* bridge = nullptr;
    QTransitionBlockChunk* tail = nullptr;
    QTransitionBlockChunk* head = nullptr;
};

// A bridge between two touching blocks, built as the commands rebuild one.
Bridged bridge(QTLTransitionManager* manager, QMediaBlockChunk* left, QMediaBlockChunk* right, qint64 tailLength,
               qint64 headLength)
{
    // Each note gets its own length first and the other side's second. As bridgesAreFoundAgainById
    // shows, that second length becomes the note's bridge duration.
    Bridged b;
    b.bridge = manager->createTransBridge();
    if (left)
        b.tail = manager->addTransitionToMedia(left, tailLength, headLength, false);
    if (right)
        b.head = manager->addTransitionToMedia(right, headLength, tailLength, true);
    manager->createBridgeTrans(b.bridge, b.tail);
    manager->createBridgeTrans(b.bridge, b.head);
    manager->addTransBridge(b.bridge);
    return b;
}
}

class tst_QTLTransitionManager : public QObject
{
    Q_OBJECT

private slots:
    void durationChangeKeepsBothSidesEqual();
    void durationChangeWithoutBridgeSetsOnlyTheDuration();
    void addingToABridgeFollowsTheTransition();
    void addingToAMediaReplacesTheSide();
    void deletingABridgeTakesBothNotes();
    void deletingTheSelectionTakesTheFirstBridge();
    void releasingABlockReleasesItsBridges();
    void retrievedBridgeLeavesNoNoteBehindPointingAtIt();
    void bridgesAreFoundAgainById();
    void clipboardJoinsTheCopiesOfOneBridge();
    void bridgeEditsAreRecordedInAnOpenEvent();
    void touchingNeighbour_data();
    void touchingNeighbour();
    void roomOfABlockEnd();
    void unselectingSignalsOnlyAChange();
    void replayOperationsRefuseNull();
    void disconnectedBridgesAreDeleted();
    void widgetTakesManagerAndTransitionsWithIt();
};

void tst_QTLTransitionManager::durationChangeKeepsBothSidesEqual()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    // The head is 3 s and the tail 2 s before the change.
    Bridged b = bridge(manager, f.video0, f.video1, 2 * kSecond, 3 * kSecond);
    SignalLog log(manager);
    log.names.insert(b.bridge, QStringLiteral("bridge"));

    // Asking for 500 on the head gives 1000 on both notes and as both bridge durations. Only one
    // signal is sent, the bridge's duration change, and none for the transitions.
    manager->changeTransDuration(b.head, 500);
    QCOMPARE(b.head->getTransitionDuration(), qint64(1000));
    QCOMPARE(b.tail->getTransitionDuration(), qint64(1000));
    QCOMPARE(b.head->getBridgeDuration(), qint64(1000));
    QCOMPARE(b.tail->getBridgeDuration(), qint64(1000));
    QCOMPARE(log.entries, QStringList{QStringLiteral("bridgeDuration:bridge")});

    // A null transition is ignored, with no signal.
    manager->changeTransDuration(nullptr, 5000);
    QCOMPARE(log.entries.size(), 1);
}

void tst_QTLTransitionManager::durationChangeWithoutBridgeSetsOnlyTheDuration()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    // A head transition on video2 with no bridge.
    QTransitionBlockChunk* lone = manager->addTransitionToMedia(f.video2, 2 * kSecond, 0, true);
    QVERIFY(lone);
    SignalLog log(manager);
    // The same 500 comes back as 1000, the bridge duration stays 0, and nothing is signalled.
    manager->changeTransDuration(lone, 500);
    QCOMPARE(lone->getTransitionDuration(), qint64(1000));
    QCOMPARE(lone->getBridgeDuration(), qint64(0));
    QVERIFY(log.entries.isEmpty());
}

void tst_QTLTransitionManager::addingToABridgeFollowsTheTransition()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    Bridged b = bridge(manager, f.video0, nullptr, kSecond, 0);
    // With only a tail note the bridge is in prefix mode.
    QCOMPARE(int(b.bridge->transitionMode()), int(QTransitionBridgeChunk::TM_Prefix));
    b.tail->setBridgeDuration(kSecond);
    // The new head is 2 s long, against the tail's 1 s bridge duration.
    QTransitionBlockChunk* head = manager->addTransitionToMedia(f.video1, 2 * kSecond, 0, true);
    SignalLog log(manager);
    log.names.insert(b.bridge, QStringLiteral("bridge"));
    log.names.insert(b.tail, QStringLiteral("tail"));
    log.names.insert(head, QStringLiteral("head"));

    // Joining the head gives both notes the incoming 2 s as length and bridge duration. The bridge
    // switches to overlap, and the head becomes getTransitionNote(false).
    QVERIFY(manager->addTransToBridge(b.bridge, head));
    QCOMPARE(b.tail->getTransitionDuration(), 2 * kSecond);
    QCOMPARE(head->getTransitionDuration(), 2 * kSecond);
    QCOMPARE(b.tail->getBridgeDuration(), 2 * kSecond);
    QCOMPARE(head->getBridgeDuration(), 2 * kSecond);
    QCOMPARE(b.bridge->getTransitionNote(false), head);
    QCOMPARE(int(b.bridge->transitionMode()), int(QTransitionBridgeChunk::TM_Overlap));
    // The signals come in this order: the tail is resized, the head is reported as added, then the
    // bridge's duration change.
    QCOMPARE(log.entries, (QStringList{QStringLiteral("transDuration:tail"), QStringLiteral("addedTrans:head"),
                                       QStringLiteral("addTransBridgeDuration:bridge")}));
    // A null bridge or a null transition is refused.
    QVERIFY(!manager->addTransToBridge(nullptr, head));
    QVERIFY(!manager->addTransToBridge(b.bridge, nullptr));
}

void tst_QTLTransitionManager::addingToAMediaReplacesTheSide()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    // Under the default policy the audio block takes no transition, and a null block takes none
    // either.
    QVERIFY(!manager->addTransitionToMedia(f.audio, kSecond, 0, true));
    QVERIFY(!manager->addTransitionToMedia(nullptr, kSecond, 0, true));

    // The audio block keeps what it was given while its policy allowed it.
    f.audio->getTransitionController()->setSupportTransition(TL::PolicySupportAlways);
    // While the policy is PolicySupportAlways the audio block accepts one.
    QTransitionBlockChunk* kept = manager->addTransitionToMedia(f.audio, kSecond, 0, true);
    f.audio->getTransitionController()->setSupportTransition(TL::PolicySupportDefault);
    // Back on the default policy a new one is refused, but the one already there stays.
    QVERIFY(!manager->addTransitionToMedia(f.audio, 2 * kSecond, 0, true));
    QCOMPARE(f.audio->getTransitionController()->getTransition(true), kept);

    // A bridge holding only a head note on video1.
    Bridged b = bridge(manager, nullptr, f.video1, 0, kSecond);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
    // A second head on video1 replaces the first. It takes 4 s, video1 as parent and the
    // controller's head slot, and it raises video1's minimum duration to 4 s.
    QTransitionBlockChunk* replaced = manager->addTransitionToMedia(f.video1, 4 * kSecond, 0, true);
    QVERIFY(replaced);
    QCOMPARE(replaced->getTransitionDuration(), 4 * kSecond);
    QCOMPARE(replaced->getParentMediaChunk(), static_cast<QTLMediaChunk*>(f.video1));
    QCOMPARE(f.video1->getTransitionController()->getTransition(true), replaced);
    QCOMPARE(f.video1->getMinimumDuration(), 4 * kSecond);
    // The bridge lost its only note and went with it.
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
    QVERIFY(!replaced->getBridgeObject());
    manager->deleteTransition(replaced, true);
    manager->deleteTransition(kept, true);
    // Deleting kept empties the audio block's head slot.
    QVERIFY(!f.audio->getTransitionController()->getTransition(true));
}

void tst_QTLTransitionManager::deletingABridgeTakesBothNotes()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    Bridged b = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    SignalLog log(manager);
    log.names.insert(b.bridge, QStringLiteral("bridge"));
    bool notesAtSignal = false;
    // Connected after SignalLog, so both see the same emission. The lambda records whether the
    // bridge still held both notes when it was announced.
    connect(manager, &QTLTransitionManager::emitDeleteBridge, &log, [&](QTransitionBridgeChunk* gone) {
        notesAtSignal = gone->getTransitionNote(true) && gone->getTransitionNote(false);
    });

    manager->deleteTransBridge(b.bridge, false);
    // A single deleteBridge signal is sent while both notes are still attached. Afterwards neither
    // block holds its side and no bridge is listed.
    QCOMPARE(log.entries, QStringList{QStringLiteral("deleteBridge:bridge")});
    QVERIFY(notesAtSignal);
    QVERIFY(!f.video0->getTransitionController()->getTransition(false));
    QVERIFY(!f.video1->getTransitionController()->getTransition(true));
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
}

void tst_QTLTransitionManager::deletingTheSelectionTakesTheFirstBridge()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    f.video2->setBlockStartTime(20 * kSecond);
    f.audio->setBlockStartTime(40 * kSecond);
    QMediaBlockChunk* video3 = f.widget()->addTrackBlockChunk(f.track(1), 10 * kSecond, 30 * kSecond,
                                                              BlockMediaVideo, 0, 0);
    Bridged first = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    Bridged second = bridge(manager, f.video2, video3, kSecond, kSecond);
    // Checking both bridges with state 2 selects them, and the manager reports the first as the
    // selection.
    first.bridge->SetCheck(2);
    second.bridge->SetCheck(2);
    QCOMPARE(manager->getTransChunkSelectCount(), 2);
    QCOMPARE(manager->getTransitionSelected(), first.bridge);
    SignalLog log(manager);

    // Only the first selected bridge is deleted. The second becomes the selection, and a select
    // signal comes last.
    manager->deleteSelectTransChunk();
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
    QCOMPARE(manager->getTransitionSelected(), second.bridge);
    QCOMPARE(log.entries.last(), QStringLiteral("select:-"));
}

void tst_QTLTransitionManager::releasingABlockReleasesItsBridges()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    bridge(manager, f.video0, f.video1, kSecond, kSecond);
    // video1 also gets a tail transition with no bridge.
    QTransitionBlockChunk* lone = manager->addTransitionToMedia(f.video1, kSecond, 0, false);
    QVERIFY(lone);

    // Releasing video1 removes its bridge, the tail on video0 with it, and video1's lone tail as
    // well.
    manager->releaseMediaBridge(f.video1);
    QVERIFY(!f.video0->getTransitionController()->getTransition(false));
    QVERIFY(!f.video1->getTransitionController()->getTransition(true));
    QVERIFY(!f.video1->getTransitionController()->getTransition(false));
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
}

void tst_QTLTransitionManager::retrievedBridgeLeavesNoNoteBehindPointingAtIt()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    Bridged both = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    // A bridge still holding both notes is not retrieved.
    QVERIFY(!manager->retrieveDeleteBridge(both.bridge));
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);

    // Removing the head leaves the tail with bridge duration 0 and the bridge with one note.
    // retrieveDeleteBridge then takes the bridge away, clearing the tail's pointer and setting its
    // id to -1.
    manager->deleteTransition(both.head, false);
    QCOMPARE(both.tail->getBridgeDuration(), qint64(0));
    QVERIFY(manager->retrieveDeleteBridge(both.bridge));
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
    QVERIFY(!both.tail->getBridgeObject());
    QCOMPARE(both.tail->getBridgeId(), qint64(-1));
    // Found by no id, the note gets a bridge of its own.
    QTransitionBridgeChunk* fresh = manager->addTransitionBridge(both.tail);
    // The new bridge holds the tail as getTransitionNote(true) and is the only one listed.
    QVERIFY(fresh);
    QCOMPARE(fresh->getTransitionNote(true), both.tail);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
}

void tst_QTLTransitionManager::bridgesAreFoundAgainById()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    Bridged b = bridge(manager, f.video0, f.video1, kSecond, 2 * kSecond);
    // A registered bridge has an id of 0 or more, and -1 finds no bridge.
    QVERIFY(b.bridge->getBridgeId() >= 0);
    QCOMPARE(manager->findBridgeForId(b.bridge->getBridgeId()), b.bridge);
    QVERIFY(!manager->findBridgeForId(-1));
    QVERIFY(manager->createTransBridge() != nullptr);

    // A transition that dropped its pointer finds its bridge again by the id it kept.
    b.head->releaseBridge();
    // addTransitionBridge finds the bridge by the id the head kept and hooks it up again. The
    // durations stay 1 s on the head and 2 s on the tail, the other side's length in each case.
    QCOMPARE(manager->addTransitionBridge(b.head), b.bridge);
    QCOMPARE(b.head->getBridgeObject(), b.bridge);
    QCOMPARE(b.head->getBridgeDuration(), kSecond);
    QCOMPARE(b.tail->getBridgeDuration(), 2 * kSecond);
    // A null transition gets no bridge.
    QVERIFY(!manager->addTransitionBridge(nullptr));
    delete manager->createTransBridge();
}

void tst_QTLTransitionManager::clipboardJoinsTheCopiesOfOneBridge()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    Bridged b = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    // The live bridge's value. The handler below sees it and writes back the clipboard's own
    // value.
    b.bridge->setVariant(QStringLiteral("live"));
    QStringList copied;
    connect(manager, &QTLTransitionManager::emitTransitionBridgeCopyData, this,
            [&](QTransitionBridgeChunk* source, QVariant& value) {
                copied << value.toString();
                QCOMPARE(source, b.bridge);
                value = QStringLiteral("host copy");
            });

    f.video0->SetCheck(2);
    // With only video0 checked the tail is not copied and no copy signal is sent. Both blocks are
    // checked before the copies succeed.
    QVERIFY(!manager->copySelectBlockChunkTrans(b.tail));
    QVERIFY(copied.isEmpty());
    f.video1->SetCheck(2);
    // A null transition is not copied.
    QVERIFY(!manager->copySelectBlockChunkTrans(nullptr));

    // Copying both notes builds one clipboard bridge joining the two copies, on the same true and
    // false sides as the original.
    QTransitionBlockChunk* tailCopy = manager->copySelectBlockChunkTrans(b.tail);
    QTransitionBlockChunk* headCopy = manager->copySelectBlockChunkTrans(b.head);
    QVERIFY(tailCopy && headCopy);
    // The handler saw "live" both times, and the clipboard bridge keeps "host copy".
    QCOMPARE(copied, (QStringList{QStringLiteral("live"), QStringLiteral("live")}));
    QTransitionBridgeChunk* clip = tailCopy->getBridgeObject();
    QVERIFY(clip && clip != b.bridge);
    QCOMPARE(headCopy->getBridgeObject(), clip);
    QCOMPARE(clip->getTransitionNote(true), tailCopy);
    QCOMPARE(clip->getTransitionNote(false), headCopy);
    QCOMPARE(clip->getVariant().toString(), QStringLiteral("host copy"));
    // Clipboard bridges are found by findCopyBridgeForId and are not listed with the live ones, so
    // the count stays 1.
    QCOMPARE(manager->findCopyBridgeForId(clip->getBridgeId()), clip);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
    // Clearing the clipboard makes that id unknown again.
    manager->clearTransitionClipboard();
    QVERIFY(!manager->findCopyBridgeForId(clip->getBridgeId()));
}

void tst_QTLTransitionManager::bridgeEditsAreRecordedInAnOpenEvent()
{
    TimelineFixture f(true, false);
    QTLTransitionManager* manager = f.view()->transitionManager();
    QRNTLUndoManager* undo = f.widget()->undoManager();
    QUndoStack* stack = undo->undoStack();
    const int base = stack->count();

    // Without an open undo event, building and deleting a bridge leaves the stack unchanged.
    Bridged quiet = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    QCOMPARE(stack->count(), base);
    manager->deleteTransBridge(quiet.bridge, false);
    QCOMPARE(stack->count(), base);

    // Inside one begin/end pair, the bridge add and the bridge remove each become their own stack
    // entry, with the texts below.
    undo->beginUndoEvents(QStringLiteral("edit"));
    Bridged b = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    manager->deleteTransBridge(b.bridge, false);
    undo->endUndoEvents();
    QCOMPARE(stack->count(), base + 2);
    QCOMPARE(stack->text(base), QStringLiteral("Add Transition bridge"));
    QCOMPARE(stack->text(base + 1), QStringLiteral("remove Transition bridge"));

    // Under a current command the record becomes its child and replays with it.
    QUndoCommand parent(QStringLiteral("parent"));
    undo->beginUndoEvents(QStringLiteral("edit"));
    undo->setCurrtCommand(&parent);
    bridge(manager, f.video0, f.video1, kSecond, kSecond);
    undo->setCurrtCommand(nullptr);
    undo->endUndoEvents();
    // The stack keeps its size, and the local parent command holds the one record as its child.
    QCOMPARE(stack->count(), base + 2);
    QCOMPARE(parent.childCount(), 1);
    QCOMPARE(parent.child(0)->text(), QStringLiteral("Add Transition bridge"));
}

void tst_QTLTransitionManager::touchingNeighbour_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("head");
    QTest::addColumn<QString>("neighbour");

    // Each row names the block, the side and the block expected to touch it there. An empty name
    // stands for no neighbour.
    QTest::newRow("tail of the first") << "video0" << false << "video1";
    QTest::newRow("head of the second") << "video1" << true << "video0";
    QTest::newRow("head of the first") << "video0" << true << "";
    QTest::newRow("tail of the second") << "video1" << false << "";
    QTest::newRow("audio neighbour refuses") << "video2" << false << "";
    QTest::newRow("gap between") << "video2" << true << "";
}

void tst_QTLTransitionManager::touchingNeighbour()
{
    QFETCH(QString, block);
    QFETCH(bool, head);
    QFETCH(QString, neighbour);

    TimelineFixture f(true, false);
    f.audio->setBlockStartTime(15 * kSecond);
    const QHash<QString, QMediaBlockChunk*> blocks{
        {"video0", f.video0}, {"video1", f.video1}, {"video2", f.video2}, {"", nullptr}};
    QTLTransitionEventFilter* filter = f.view()->transitionFilter();
    // An empty name maps to nullptr in the hash, so rows without a neighbour expect null. A null
    // block and a block made outside the timeline also find none.
    QCOMPARE(filter->findBridgeChunkForLogic(blocks.value(block), head), blocks.value(neighbour));
    QVERIFY(!filter->findBridgeChunkForLogic(nullptr, head));
    QMediaBlockChunk loose;
    QVERIFY(!filter->findBridgeChunkForLogic(&loose, head));
}

void tst_QTLTransitionManager::roomOfABlockEnd()
{
    TimelineFixture f(true, false);
    QTLTransitionEventFilter* filter = f.view()->transitionFilter();
    // A 2 s head transition on video0.
    filter->transitionManager()->addTransitionToMedia(f.video0, 2 * kSecond, 0, true);
    // The tail end gets 8 s, 2 s less than the head end's 10 s, the length of the head transition
    // already there. A null block gets 0.
    QCOMPARE(filter->getTransMaxRangeForMediaChunk(f.video0, false), 8 * kSecond);
    QCOMPARE(filter->getTransMaxRangeForMediaChunk(f.video0, true), 10 * kSecond);
    QCOMPARE(filter->getTransMaxRangeForMediaChunk(nullptr, true), qint64(0));
}

void tst_QTLTransitionManager::unselectingSignalsOnlyAChange()
{
    TimelineFixture f(true, false);
    QTLTransitionEventFilter* filter = f.view()->transitionFilter();
    QTLTransitionManager* manager = filter->transitionManager();
    Bridged b = bridge(manager, f.video0, f.video1, kSecond, kSecond);
    QSignalSpy selection(manager, &QTLTransitionManager::emitTransSelectChange);

    // With nothing selected, deselecting sends no signal.
    filter->deSelectAllBlock();
    QCOMPARE(selection.count(), 0);
    // Checking the bridge selects it and signals once.
    QVERIFY(filter->changeTransBirdgeCheck(b.bridge, 2));
    QCOMPARE(selection.count(), 1);
    QCOMPARE(manager->getTransitionSelected(), b.bridge);
    // Resetting unchecks it and signals. A second reset, with nothing checked, sends nothing more.
    filter->resetTransCheckState();
    QCOMPARE(b.bridge->GetCheck(), 0);
    QCOMPARE(selection.count(), 2);
    filter->resetTransCheckState();
    QCOMPARE(selection.count(), 2);
}

void tst_QTLTransitionManager::replayOperationsRefuseNull()
{
    TimelineFixture f(true, false);
    QTLTransitionEventFilter* filter = f.view()->transitionFilter();
    QTLTransitionManager* manager = filter->transitionManager();
    QSignalSpy selection(manager, &QTLTransitionManager::emitTransSelectChange);
    QSignalSpy added(manager, &QTLTransitionManager::emitAddedBridge);

    // Null bridges are refused or ignored, with no selection or add signal.
    QVERIFY(!filter->changeTransBirdgeCheck(nullptr, 2));
    filter->addTransBirdgeRefresh(nullptr, true);
    filter->removeTransBirdgeRefresh(nullptr, true);
    QCOMPARE(selection.count(), 0);
    QCOMPARE(added.count(), 0);

    QTransitionBridgeChunk* fresh = manager->createTransBridge();
    // Adding with false registers and announces the bridge without touching the selection.
    filter->addTransBirdgeRefresh(fresh, false);
    QCOMPARE(added.count(), 1);
    QCOMPARE(selection.count(), 0);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
    // A bridge without notes goes as a whole.
    filter->removeTransBirdgeRefresh(fresh, true);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
    // Removing with true does send a selection signal.
    QCOMPARE(selection.count(), 1);
}

void tst_QTLTransitionManager::disconnectedBridgesAreDeleted()
{
    TimelineFixture f(true, false);
    QTLTransitionEventFilter* filter = f.view()->transitionFilter();
    QTLTransitionManager* manager = filter->transitionManager();
    bridge(manager, f.video0, f.video1, kSecond, kSecond);
    filter->deleteDisconnectBridge(true);
    // The bridge between the touching video0 and video1 stays.
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);

    // Moving video1 to 12 s leaves a gap, so the next pass deletes the bridge and both notes.
    f.video1->setBlockStartTime(12 * kSecond);
    filter->deleteDisconnectBridge(true);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
    QVERIFY(!f.video0->getTransitionController()->getTransition(false));
    QVERIFY(!f.video1->getTransitionController()->getTransition(true));
}

void tst_QTLTransitionManager::widgetTakesManagerAndTransitionsWithIt()
{
    auto f = std::make_unique<TimelineFixture>(true, false);
    // QPointer turns null once the manager is destroyed.
    QPointer<QTLTransitionManager> manager = f->view()->transitionManager();
    bridge(manager, f->video0, f->video1, kSecond, kSecond);
    // Two bridges are in place when the fixture goes: a full one and one with only a head on
    // video2.
    bridge(manager, nullptr, f->video2, 0, kSecond);
    f->view()->transitionFilter()->transitionManager()->copySelectBlockChunkTrans(nullptr);
    // Dropping the fixture destroys the manager too, as the null QPointer shows.
    f.reset();
    QVERIFY(manager.isNull());
}

// QTEST_MAIN supplies main(). The .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(tst_QTLTransitionManager)
#include "tst_QTLTransitionManager.moc"
