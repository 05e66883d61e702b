/*
 * Tests dragging a transition onto the timeline and the bridge queries of
 * QTLTransitionEventFilter. Drops builds a fixture and answers each drag-add request from the
 * filter with a fixed length. It then sends drag enter, move, leave and drop events straight to
 * the filter and reads the ghost transitions the filter puts on blocks. The other tests build
 * bridges by hand through QTLTransitionManager in a fixed order: create the bridge, attach each
 * note with createBridgeTrans, then register it with addTransBridge. They then check the filter's
 * hit tests, length clamping, file bridges and neighbour lookups, and check undo by comparing
 * TimelineSnapshot lists taken before and after.
 */
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QDragTransitionBridgeChunk.h"
#include "timeline/effects/QFileTransitionBridgeChunk.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;
// The filter accepts a drag only under this MIME format. hostRefusalIgnoresTheWholeDrag shows that
// the same "fade" payload sent as plain text is refused.
const char kFormat[] = "image/x-timeLine-transition";

// A host that answers every transition drag with a fixed length.
struct Drops
{
    // Wide enough to show both blocks of track 0 and the cut between them.
    explicit Drops(qint64 hostLength)
        : f(true, true, 2400, 300)
    {
        // All the handlers below are called on this filter directly. They bypass the view except
        // in dropWithRecordingOffLeavesTheStackAlone.
        filter = f.view()->transitionFilter();
        // Each drag-add request gets its length from here. A hostLength of 0 makes the filter
        // refuse every step of the drag, as hostRefusalIgnoresTheWholeDrag checks. The filter is
        // the connection's context, so the lambda is dropped along with it.
        QObject::connect(filter, &QTLTransitionEventFilter::emitDragAddTransition, filter, [this, hostLength] {
            filter->dragBridgeChunk()->setTransitionDuration(hostLength);
        });
        // The format key decides acceptance. The payload bytes are only what a real drag would
        // carry.
        mime.setData(QString::fromLatin1(kFormat), QByteArray("fade"));
    }

    // Maps a track index and a timeline time to a point in the view, through the fixture.
    QPoint at(int trackIndex, qint64 time) { return f.pointAt(trackIndex, time); }

    // Each helper builds a fresh event on the stack over the shared mime data. It returns whether
    // the filter took the event.
    bool enter(QPoint pos)
    {
        QDragEnterEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dragEnterEvent(&event);
    }
    bool move(QPoint pos)
    {
        QDragMoveEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dragMoveEvent(&event);
    }
    bool drop(QPoint pos)
    {
        QDropEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dropEvent(&event);
    }

    // head picks the block's head ghost, otherwise its tail ghost. Having no ghost reads as 0, so
    // the tests compare lengths against 0 to mean "no ghost shown".
    static qint64 ghost(QMediaBlockChunk* block, bool head)
    {
        QTransitionBlockChunk* shown = block->getTransitionController()->getDragTransition(head);
        return shown ? shown->getTransitionDuration() : 0;
    }
    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    QTLTransitionManager* manager() { return filter->transitionManager(); }

    TimelineFixture f;
    QTLTransitionEventFilter* filter = nullptr;
    // Kept as a member because every event built by the helpers points at it for its whole life.
    QMimeData mime;
};
}

class tst_TransitionDrops : public QObject
{
    Q_OBJECT

private slots:
    void ghostPlacement_data();
    void ghostPlacement();
    void hostRefusalIgnoresTheWholeDrag();
    void lockedTracksTakeNoGhost();
    void dropReplacesTheCutsBridgesInOneStep();
    void dropWithRecordingOffLeavesTheStackAlone();
    void fileBridgeRefusesShortRooms_data();
    void fileBridgeRefusesShortRooms();
    void fileBridgeBuildsAPairedBridge();
    void bridgeLengthIsClampedPerSide_data();
    void bridgeLengthIsClampedPerSide();
    void neighbourQueries();
    void hitTest_data();
    void hitTest();
};

// Traces with a 2 s host length: the edge is min(2.5 s, 1 s, 1 s) = 1 s, covering 9 s to 10 s. At
// 7 s the pointer is before the edge, so the first block's tail gets the whole 2 s. At 9.5 s each
// side gets 2 s / 2 = 1 s.
void tst_TransitionDrops::ghostPlacement_data()
{
    QTest::addColumn<qint64>("hostLength");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("tailOfFirst");
    QTest::addColumn<qint64>("headOfSecond");

    // Blocks at 0-10 s and 10-20 s touch; the edge is min(10 s / 4, length / 2, 1 s).
    QTest::newRow("right half, before the edge: tail only") << 2 * kSecond << 7 * kSecond << 2 * kSecond << qint64(0);
    QTest::newRow("within the edge: both sides, half the host length") << 2 * kSecond << qint64(9500000) << kSecond
                                                                         << kSecond;
    // A 30 s request at 6 s is cut to the 10 s the first block has, and stays on the tail only.
    QTest::newRow("long host length is cut to the room") << 30 * kSecond << 6 * kSecond << 10 * kSecond << qint64(0);
    // At 10.2 s the pointer is inside the second block, so only that block's head is offered, with
    // the full 2 s.
    QTest::newRow("left half of the second block: head only, never both") << 2 * kSecond << qint64(10200000)
                                                                           << qint64(0) << 2 * kSecond;
}

void tst_TransitionDrops::ghostPlacement()
{
    QFETCH(qint64, hostLength);
    QFETCH(qint64, time);
    QFETCH(qint64, tailOfFirst);
    QFETCH(qint64, headOfSecond);

    Drops d(hostLength);
    const QPoint pos = d.at(0, time);
    // Enter and then move, as a real drag does. The ghosts are read only after the move.
    QVERIFY(d.enter(pos));
    QVERIFY(d.move(pos));
    QCOMPARE(Drops::ghost(d.f.video0, false), tailOfFirst);
    QCOMPARE(Drops::ghost(d.f.video1, true), headOfSecond);
    // The outer sides of the two blocks take no ghost in any row.
    QCOMPARE(Drops::ghost(d.f.video0, true), qint64(0));
    QCOMPARE(Drops::ghost(d.f.video1, false), qint64(0));

    // A leave takes every ghost away and changes nothing.
    QDragLeaveEvent leave;
    QVERIFY(d.filter->dragLeaveEvent(&leave));
    QCOMPARE(Drops::ghost(d.f.video0, false), qint64(0));
    QCOMPARE(Drops::ghost(d.f.video1, true), qint64(0));
    // Leaving commits nothing: the manager still holds no bridge.
    QCOMPARE(d.manager()->BridgeChunks()->getChildrenCount(), 0);
}

void tst_TransitionDrops::hostRefusalIgnoresTheWholeDrag()
{
    Drops d(0);
    const QPoint pos = d.at(0, 7 * kSecond);
    // A host answer of 0 makes every handler return false, including leave and drop, so the event
    // goes on to the view.
    QVERIFY(!d.enter(pos));
    QVERIFY(!d.move(pos));
    QDragLeaveEvent leave;
    QVERIFY(!d.filter->dragLeaveEvent(&leave));
    QVERIFY(!d.drop(pos));

    // A second host with a valid length still refuses this drag, because the mime data lacks
    // kFormat.
    QMimeData other;
    other.setText(QStringLiteral("fade"));
    Drops host(kSecond);
    QDragEnterEvent event(pos, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!host.filter->dragEnterEvent(&event));
}

void tst_TransitionDrops::lockedTracksTakeNoGhost()
{
    Drops d(2 * kSecond);
    const QPoint overFirst = d.at(0, 7 * kSecond);
    const QPoint overSecond = d.at(1, 7 * kSecond);
    QTrackView* view = d.f.view();
    const int firstRow = view->indexAt(overFirst).row();
    const int secondRow = view->indexAt(overSecond).row();
    // fineAcceptTrans returns the row of the track that accepts a transition for a point, or -1
    // when none does. With nothing locked it is the row under the pointer.
    QCOMPARE(d.filter->fineAcceptTrans(overFirst), firstRow);

    // The pointer over a locked track: the nearest track that accepts is offered instead,
    // but the ghost goes only on the track under the pointer.
    d.f.track(0)->setTrackLocked(true);
    QVERIFY(!d.filter->checkTrackAcceptTrans(d.f.track(0)));
    // With track 0 locked, the next accepting track, track 1, is offered instead.
    QCOMPARE(d.filter->fineAcceptTrans(overFirst), secondRow);
    // The drag itself is still taken, yet no ghost lands on the locked track's block, and
    // dragTransToTrack refuses the point.
    QVERIFY(d.enter(overFirst));
    QVERIFY(d.move(overFirst));
    QCOMPARE(Drops::ghost(d.f.video0, false), qint64(0));
    QVERIFY(!d.filter->dragTransToTrack(overFirst));

    d.f.track(1)->setTrackLocked(true);
    // With both tracks locked, no track accepts and the result is -1.
    QCOMPARE(d.filter->fineAcceptTrans(overFirst), -1);
}

void tst_TransitionDrops::dropReplacesTheCutsBridgesInOneStep()
{
    Drops d(2 * kSecond);
    // An earlier 0.5 s tail-only bridge on the first block stands at the cut.
    QTLTransitionManager* manager = d.manager();
    // A tail-only bridge: 0.5 s on the first block, with 0 as the length of the other side.
    QTransitionBridgeChunk* old = manager->createTransBridge();
    manager->createBridgeTrans(old, manager->addTransitionToMedia(d.f.video0, kSecond / 2, 0, false));
    manager->addTransBridge(old);
    // Taken before the drag, so that the undo below must bring back the old tail-only bridge too.
    const QStringList before = TimelineSnapshot::take(d.f.widget());
    const int entries = d.stack()->count();

    // 9.8 s lies inside the 9 s to 10 s edge, so both sides of the cut are offered.
    const QPoint pos = d.at(0, qint64(9800000));
    QVERIFY(d.enter(pos));
    QVERIFY(d.move(pos));
    // With only the tail there, each side gets the tail's length.
    QCOMPARE(Drops::ghost(d.f.video0, false), kSecond / 2);
    QCOMPARE(Drops::ghost(d.f.video1, true), kSecond / 2);
    QVERIFY(d.drop(pos));

    // The drop is one undo entry. It removes the old bridge, leaving exactly one bridge, which is
    // selected and joins the two blocks with 0.5 s on each side.
    QCOMPARE(d.stack()->count(), entries + 1);
    QCOMPARE(d.stack()->text(entries), QStringLiteral("drag add transition medias"));
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
    QTransitionBridgeChunk* bridge = manager->getTransitionSelected();
    QVERIFY(bridge);
    QCOMPARE(bridge->GetCheck(), 2);
    QCOMPARE(bridge->getTransitionNote(true)->getParentMediaChunk(), d.f.video0);
    QCOMPARE(bridge->getTransitionNote(false)->getParentMediaChunk(), d.f.video1);
    QCOMPARE(bridge->getTransitionNote(true)->getTransitionDuration(), kSecond / 2);
    QCOMPARE(bridge->getTransitionNote(false)->getTransitionDuration(), kSecond / 2);
    // Dropping clears the ghosts.
    QCOMPARE(Drops::ghost(d.f.video0, false), qint64(0));
    const QStringList after = TimelineSnapshot::take(d.f.widget());

    // Undo and redo must restore the exact snapshots from before and after the drop.
    d.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(d.f.widget()), before);
    d.stack()->redo();
    QCOMPARE(TimelineSnapshot::take(d.f.widget()), after);
}

void tst_TransitionDrops::dropWithRecordingOffLeavesTheStackAlone()
{
    Drops d(2 * kSecond);
    // With recording off, the drop still edits the timeline but pushes no entry.
    d.f.widget()->undoManager()->setUndoEnable(false);
    const int entries = d.stack()->count();
    // This drag goes the way a real one does: through the track view's viewport.
    const QPoint pos = d.at(0, 7 * kSecond);
    QWidget* viewport = d.f.view()->viewport();
    QDragEnterEvent enter(pos, Qt::CopyAction, &d.mime, Qt::LeftButton, Qt::NoModifier);
    // Sent through the viewport rather than to the filter, so acceptance is read from the event.
    // It shows the view passes drags on to the filter.
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos, Qt::CopyAction, &d.mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(Drops::ghost(d.f.video0, false), 2 * kSecond);
    QDropEvent drop(pos, Qt::CopyAction, &d.mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(d.manager()->BridgeChunks()->getChildrenCount(), 1);
    QCOMPARE(d.f.video0->getTransitionController()->getTransition(false)->getTransitionDuration(), 2 * kSecond);
    QCOMPARE(d.stack()->count(), entries);
}

// The shortest room a file bridge accepts is 1000 units: 999 is refused and 1000 is built. With a
// paired neighbour, the neighbour's length must meet the same bound.
void tst_TransitionDrops::fileBridgeRefusesShortRooms_data()
{
    QTest::addColumn<qint64>("blockLength");
    QTest::addColumn<qint64>("neighbourLength");
    QTest::addColumn<bool>("built");

    QTest::newRow("room of 999 us") << qint64(999) << qint64(0) << false;
    QTest::newRow("room of 1000 us") << qint64(1000) << qint64(0) << true;
    QTest::newRow("paired neighbour under 1000 us") << 4 * kSecond << qint64(999) << false;
    QTest::newRow("paired neighbour of 1000 us") << 4 * kSecond << qint64(1000) << true;
}

void tst_TransitionDrops::fileBridgeRefusesShortRooms()
{
    QFETCH(qint64, blockLength);
    QFETCH(qint64, neighbourLength);
    QFETCH(bool, built);

    // The new block starts at 40 s. A neighbour, when there is one, starts exactly at its end, so
    // the two touch.
    TimelineFixture f(false, false);
    QRNTimeLineWgt* wgt = f.widget();
    QMediaBlockChunk* block = wgt->addTrackBlockChunk(f.track(0), blockLength, 40 * kSecond, BlockMediaVideo, 0, 0);
    QVERIFY(block);
    qint64 paired = 0;
    if (neighbourLength > 0) {
        QVERIFY(wgt->addTrackBlockChunk(f.track(0), neighbourLength, 40 * kSecond + blockLength, BlockMediaVideo, 0, 0));
        paired = 1;
    }
    QTLTransitionEventFilter* filter = f.view()->transitionFilter();
    // Asks for a 1 s tail on the block, paired with the touching neighbour when paired is 1.
    QFileTransitionBridgeChunk* file = filter->createFileBridgeChunk(block, false, kSecond, paired);
    QCOMPARE(file != nullptr, built);
    if (file) {
        // For example, the "paired neighbour of 1000 us" row gives min(1 s, 4 s, 1000) = 1000, and
        // the "room of 1000 us" row gives min(1 s, 1000, 1 s) = 1000.
        QCOMPARE(file->getTransitionNote(true)->getTransitionDuration(),
                 std::min({kSecond, blockLength, neighbourLength > 0 ? neighbourLength : kSecond}));
        QCOMPARE(file->getTransitionNote(false) != nullptr, paired != 0);
    }
    // Releasing null reports false. A built file bridge is released successfully.
    QVERIFY(!filter->releaseFileBridgeChunk(nullptr));
    QVERIFY(!file || filter->releaseFileBridgeChunk(file));
}

void tst_TransitionDrops::fileBridgeBuildsAPairedBridge()
{
    Drops d(kSecond);
    const QStringList before = TimelineSnapshot::take(d.f.widget());
    // A 3 s head on the second block, paired with the first block's tail across the cut at 10 s.
    QFileTransitionBridgeChunk* file = d.filter->createFileBridgeChunk(d.f.video1, true, 3 * kSecond, 1);
    QVERIFY(file);
    const int entries = d.stack()->count();
    // Committing the file bridge pushes one entry. Releasing the file chunk afterwards leaves the
    // committed bridge in place.
    QTransitionBridgeChunk* bridge = d.filter->addFileBridgeChunk(file);
    QVERIFY(d.filter->releaseFileBridgeChunk(file));
    QVERIFY(bridge);
    QCOMPARE(d.stack()->count(), entries + 1);
    QCOMPARE(d.stack()->text(entries), QStringLiteral("file->code add bridge medias"));
    QCOMPARE(d.f.video0->getTransitionController()->getTransition(false)->getBridgeObject(), bridge);
    QCOMPARE(d.f.video1->getTransitionController()->getTransition(true)->getTransitionDuration(), 3 * kSecond);
    // The selection is left alone.
    QVERIFY(!d.manager()->getTransitionSelected());
    d.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(d.f.widget()), before);
}

// Traces for the overlap rows: 3000001 halves to 1500000 a side, for a 3 s total. A request of 500
// is raised to 1000 a side, for 2000. A request of 30 s is cut to each block's 10 s, for 20 s. A
// prefix bridge keeps the whole length on the tail, up to the 10 s room.
void tst_TransitionDrops::bridgeLengthIsClampedPerSide_data()
{
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("result");

    // The 0-10 s and 10-20 s blocks, bridged with 1 s a side (overlap) or a 1 s tail (prefix).
    QTest::newRow("overlap: halved, total returned") << true << 6 * kSecond << 6 * kSecond;
    QTest::newRow("overlap: odd total") << true << qint64(3000001) << 3 * kSecond;
    QTest::newRow("overlap: below the minimum") << true << qint64(500) << qint64(2000);
    QTest::newRow("overlap: beyond a side's room") << true << 30 * kSecond << 20 * kSecond;
    QTest::newRow("prefix: whole length on one side") << false << 4 * kSecond << 4 * kSecond;
    QTest::newRow("prefix: beyond the room") << false << 12 * kSecond << 10 * kSecond;
}

void tst_TransitionDrops::bridgeLengthIsClampedPerSide()
{
    QFETCH(bool, overlap);
    QFETCH(qint64, length);
    QFETCH(qint64, result);

    Drops d(kSecond);
    QTLTransitionManager* manager = d.manager();
    QTransitionBridgeChunk* bridge = manager->createTransBridge();
    // The third argument is the other side's length: 1 s for an overlap, 0 for a tail-only prefix.
    manager->createBridgeTrans(bridge, manager->addTransitionToMedia(d.f.video0, kSecond, overlap ? kSecond : 0, false));
    if (overlap)
        manager->createBridgeTrans(bridge, manager->addTransitionToMedia(d.f.video1, kSecond, kSecond, true));
    manager->addTransBridge(bridge);
    const qint64 total = bridge->getBlockDuration();
    const int entries = d.stack()->count();

    // The present total changes and records nothing.
    QCOMPARE(d.filter->changeBridgeDuration(bridge, bridge->getBlockDuration()), bridge->getBlockDuration());
    QCOMPARE(d.stack()->count(), entries);
    QCOMPARE(d.filter->changeBridgeDuration(nullptr, length), qint64(0));

    QCOMPARE(d.filter->changeBridgeDuration(bridge, length), result);
    QCOMPARE(bridge->getBlockDuration(), result);
    QCOMPARE(d.stack()->count(), entries + 1);
    // Undo restores the lengths (and selects the bridge it acted on).
    d.stack()->undo();
    // After the undo, the bridge is read back from the manager's list, not through the old
    // pointer, before its length is compared with the saved total.
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 1);
    QCOMPARE(static_cast<QTransitionBridgeChunk*>(manager->BridgeChunks()->getChildrenList().front())->getBlockDuration(),
             total);
}

void tst_TransitionDrops::neighbourQueries()
{
    Drops d(kSecond);
    QTLTransitionManager* manager = d.manager();
    // A 1 s tail on the first block, which touches the second, and a 2 s head on the lone
    // block of track 1 (5-15 s), which has no neighbour at its head.
    QTransitionBridgeChunk* touching = manager->createTransBridge();
    QTransitionBlockChunk* tail = manager->addTransitionToMedia(d.f.video0, kSecond, 0, false);
    manager->createBridgeTrans(touching, tail);
    manager->addTransBridge(touching);
    QTransitionBridgeChunk* lone = manager->createTransBridge();
    QTransitionBlockChunk* head = manager->addTransitionToMedia(d.f.video2, 2 * kSecond, 0, true);
    manager->createBridgeTrans(lone, head);
    manager->addTransBridge(lone);

    // The tail's block touches video1, so the neighbour is found, the transition may move, and the
    // bridge's mode may change. The maximum range is 10 s, which is the length of each block here.
    QCOMPARE(d.filter->findBridgeChunk(tail), d.f.video1);
    QVERIFY(d.filter->transitionMoveEnable(tail));
    QVERIFY(d.filter->changeBrigdeModeEnable(touching));
    QCOMPARE(d.filter->getTransMaxRange(tail), 10 * kSecond);

    // The lone head has no block before it, so each query refuses it.
    QVERIFY(!d.filter->findBridgeChunk(head));
    QVERIFY(!d.filter->transitionMoveEnable(head));
    QVERIFY(!d.filter->changeBrigdeModeEnable(lone));

    // Null inputs give false, or 0 for the range.
    QVERIFY(!d.filter->transitionMoveEnable(nullptr));
    QVERIFY(!d.filter->changeBrigdeModeEnable(nullptr));
    QCOMPARE(d.filter->getTransMaxRange(nullptr), qint64(0));
}

// At 100 px per second, the tail's inner edge is at 900 px and the head's inner edge at 1100 px.
// The resize bands are the 4 px inside those edges: 900-904 px gives state 3, and 1096-1100 px
// gives state 2. Other points on a transition give state 1.
void tst_TransitionDrops::hitTest_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("atRowTop");
    QTest::addColumn<int>("hit"); // 0 none, 1 the first block's tail, 2 the second block's head
    QTest::addColumn<int>("state");

    // A 1 s overlap at 10 s: the tail spans 900-1000 px, the head 1000-1100 px.
    QTest::newRow("inside the block, away from transitions") << 500 << false << 0 << 0;
    QTest::newRow("tail, middle: move") << 950 << false << 1 << 1;
    QTest::newRow("tail, inner 4 px band: resize") << 904 << false << 1 << 3;
    QTest::newRow("tail, just past the band") << 905 << false << 1 << 1;
    QTest::newRow("head, middle: move") << 1050 << false << 2 << 1;
    QTest::newRow("head, inner 4 px band: resize") << 1096 << false << 2 << 2;
    // At the row's top edge, the same x is outside the band where transitions are drawn.
    QTest::newRow("above the transition band") << 950 << true << 0 << 0;
}

void tst_TransitionDrops::hitTest()
{
    QFETCH(int, x);
    QFETCH(bool, atRowTop);
    QFETCH(int, hit);
    QFETCH(int, state);

    Drops d(kSecond);
    QTLTransitionManager* manager = d.manager();
    QTransitionBridgeChunk* bridge = manager->createTransBridge();
    QTransitionBlockChunk* tail = manager->addTransitionToMedia(d.f.video0, kSecond, kSecond, false);
    QTransitionBlockChunk* head = manager->addTransitionToMedia(d.f.video1, kSecond, kSecond, true);
    manager->createBridgeTrans(bridge, tail);
    manager->createBridgeTrans(bridge, head);
    manager->addTransBridge(bridge);

    // Starts at track 0's point so that y lies in that row, then replaces only x.
    QPoint pos = d.at(0, 0);
    pos.setX(x);
    if (atRowTop) {
        QTrackView* view = d.f.view();
        pos.setY(view->visualRect(view->indexAt(pos)).top());
    }
    QTransitionBlockChunk* found = nullptr;
    QTLTransitionEventFilter::TansMoveState got = QTLTransitionEventFilter::TMS_None;
    // Returns whether a transition was hit, and fills in the chunk and the drag state it would
    // start.
    QCOMPARE(d.filter->fineOpearteChunk(pos, &found, got), hit != 0);
    QTransitionBlockChunk* expected = hit == 1 ? tail : hit == 2 ? head : nullptr;
    QCOMPARE(found, expected);
    QCOMPARE(int(got), state);
    // The plain point lookup must find the same chunk as the operation hit test.
    d.filter->getTransitionForPoint(pos, &found);
    QCOMPARE(found, expected);
}

// Generates main(), which creates the application and runs every private slot of this class as a
// test.
QTEST_MAIN(tst_TransitionDrops)
#include "tst_TransitionDrops.moc"
