/*
 * Tests mouse and key gestures on a bridged cut, driven through GestureDriver and the transition
 * event filter. Bridged joins track 0's two blocks with a 1 s overlap on each side and selects the
 * bridge. The tests then press, move and release over it to check the hit zones, cursor,
 * selection, mode changes by release zone, merged resize steps and the context release. Mode
 * changes can leave a different bridge object at the cut, so cutBridge finds the bridge through
 * the blocks' notes. checkUndoRedo compares snapshots around the last undo entry.
 */
#include "GestureDriver.h"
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
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

// Makes QTransitionBridgeChunk* known to Qt's meta-type system. initTestCase registers it at run
// time, which QSignalSpy needs for any signal argument of that type.
Q_DECLARE_METATYPE(QTransitionBridgeChunk*)

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// Track 0's blocks at 0-10 s and 10-20 s joined by an overlapping bridge of 1 s per side.
struct Bridged
{
    // The driver is built from f, so f must stay declared before drive: members are initialized in
    // declaration order.
    Bridged()
        : f(true, true, 2400, 300)
        , drive(f)
    {
        filter = f.view()->transitionFilter();
        QTLTransitionManager* manager = filter->transitionManager();
        bridge = manager->createTransBridge();
        tail = manager->addTransitionToMedia(f.video0, kSecond, kSecond, false);
        head = manager->addTransitionToMedia(f.video1, kSecond, kSecond, true);
        manager->createBridgeTrans(bridge, tail);
        manager->createBridgeTrans(bridge, head);
        manager->addTransBridge(bridge);
        // Selected, as every gesture on it leaves it.
        bridge->SetCheck(2);
    }

    // Maps a time on track 0 to a point, through the driver.
    QPoint at(qint64 time) { return drive.at(time, f.track(0)); }
    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    QTLTransitionManager* manager() { return filter->transitionManager(); }
    int bridges() { return manager()->BridgeChunks()->getChildrenCount(); }
    // The one bridge left at the cut, whatever its sides.
    QTransitionBridgeChunk* cutBridge()
    {
        for (bool head : {false, true}) {
            QMediaBlockChunk* block = head ? f.video1 : f.video0;
            if (QTransitionBlockChunk* t = block->getTransitionController()->getTransition(head))
                return t->getBridgeObject();
        }
        return nullptr;
    }

    TimelineFixture f;
    GestureDriver drive;
    QTLTransitionEventFilter* filter = nullptr;
    QTransitionBridgeChunk* bridge = nullptr;
    QTransitionBlockChunk* tail = nullptr;
    QTransitionBlockChunk* head = nullptr;
};

// Undo and redo of the last entry bring back exactly the states before and after it.
void checkUndoRedo(Bridged& b, const QStringList& before)
{
    // Takes the "after" snapshot itself, so call it right after the action that pushed the last
    // entry.
    const QStringList after = TimelineSnapshot::take(b.f.widget());
    b.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(b.f.widget()), before);
    b.stack()->redo();
    QCOMPARE(TimelineSnapshot::take(b.f.widget()), after);
}
}

class tst_TransitionGestures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QTransitionBridgeChunk*>(); }
    void hitZones_data();
    void hitZones();
    void pressSelectsOnlyTheBridge();
    void moveSetsTheModeByTheReleaseZone_data();
    void moveSetsTheModeByTheReleaseZone();
    void resizeIsOneMergedStep_data();
    void resizeIsOneMergedStep();
    void rightReleaseOpensTheMenu();
    void modeChangeRefusals();
    void deleteKeyRemovesTheSelectedBridge();
    void disconnectedBridgesGo();
};

// The 4 px band from 900 px to 904 px resizes the tail, and 905 px moves the bridge. At 899 px
// nothing is hit. At 199 px past the edge, that is 1099 px, the point is in the head's band before
// the head's end at 1100 px. At 1101 px it is past the head.
void tst_TransitionGestures::hitZones_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("splitCursor");

    // Pixels from the tail transition's inner edge at 9 s (900 px); the cut is at 1000 px.
    QTest::newRow("inner edge: resize band") << 0 << true << int(QTLTransitionEventFilter::TMS_ResizeTail) << true;
    QTest::newRow("end of the 4 px band") << 4 << true << int(QTLTransitionEventFilter::TMS_ResizeTail) << true;
    QTest::newRow("past the band: move") << 5 << true << int(QTLTransitionEventFilter::TMS_Move) << false;
    QTest::newRow("before the transition") << -1 << false << 0 << false;
    QTest::newRow("head band of the next block") << 199 << true << int(QTLTransitionEventFilter::TMS_ResizeHead)
                                                 << true;
    QTest::newRow("past the head") << 201 << false << 0 << false;
}

void tst_TransitionGestures::hitZones()
{
    QFETCH(int, dx);
    QFETCH(bool, hit);
    QFETCH(int, state);
    QFETCH(bool, splitCursor);

    Bridged b;
    const QPoint pos = b.at(9 * kSecond) + QPoint(dx, 0);
    QTransitionBlockChunk* found = nullptr;
    QTLTransitionEventFilter::TansMoveState operation = QTLTransitionEventFilter::TMS_None;
    QCOMPARE(b.filter->fineOpearteChunk(pos, &found, operation), hit);
    QCOMPARE(int(operation), state);
    QCOMPARE(found != nullptr, hit);

    // Hovering shows the split cursor over the band only.
    b.drive.move(pos, Qt::NoModifier, Qt::NoButton);
    // The check needs both the cursor attribute and the split shape, so a port still on its
    // default cursor counts as no split cursor.
    QCOMPARE(b.drive.port()->testAttribute(Qt::WA_SetCursor) && b.drive.port()->cursor().shape() == Qt::SplitHCursor,
             splitCursor);
}

void tst_TransitionGestures::pressSelectsOnlyTheBridge()
{
    Bridged b;
    // Starts with a block selected instead of the bridge, so the click must move the selection
    // over to the bridge.
    b.bridge->SetCheck(0);
    b.f.video0->SetCheck(2);
    QSignalSpy selection(b.manager(), &QTLTransitionManager::emitTransSelectChange);
    // 9.5 s is in the middle of the tail, away from the resize band.
    b.drive.click(b.at(qint64(9500000)));
    QCOMPARE(b.bridge->GetCheck(), 2);
    QCOMPARE(b.f.video0->GetCheck(), 0);
    QCOMPARE(selection.count(), 1);
    // Pressing the selected bridge again announces nothing.
    b.drive.click(b.at(qint64(9500000)));
    QCOMPARE(selection.count(), 1);

    // A press on empty track space unselects it and goes on to the view.
    QMouseEvent press(QEvent::MouseButtonPress, b.at(3 * kSecond), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Both handlers return false, so the view still gets the press. The release unselects the
    // bridge and announces it with a second signal.
    QVERIFY(!b.filter->mousePress(&press));
    QMouseEvent release(QEvent::MouseButtonRelease, b.at(3 * kSecond), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!b.filter->mouseRelease(&release));
    QCOMPARE(b.bridge->GetCheck(), 0);
    QCOMPARE(selection.count(), 2);
}

void tst_TransitionGestures::moveSetsTheModeByTheReleaseZone_data()
{
    QTest::addColumn<qint64>("releaseAt");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("tailLength");
    QTest::addColumn<qint64>("headLength");

    // A 2 s bridge at the 10 s cut: the zone is min(1 s, room / 2) = 1 s before the cut.
    QTest::newRow("before the zone: prefix") << qint64(8900000) << int(QTransitionBridgeChunk::TM_Prefix)
                                             << 2 * kSecond << qint64(0);
    QTest::newRow("after the cut: postfix") << qint64(10100000) << int(QTransitionBridgeChunk::TM_Postfix)
                                            << qint64(0) << 2 * kSecond;
    // A release at 9.2 s stays in the zone, so the overlap is left as it was and no entry is
    // pushed.
    QTest::newRow("in the zone: overlap, as it was") << qint64(9200000) << int(QTransitionBridgeChunk::TM_Overlap)
                                                     << kSecond << kSecond;
}

void tst_TransitionGestures::moveSetsTheModeByTheReleaseZone()
{
    QFETCH(qint64, releaseAt);
    QFETCH(int, mode);
    QFETCH(qint64, tailLength);
    QFETCH(qint64, headLength);

    Bridged b;
    const QStringList before = TimelineSnapshot::take(b.f.widget());
    const int entries = b.stack()->count();
    b.drive.press(b.at(qint64(9500000)));
    b.drive.move(b.at(releaseAt));
    // The bridge is flagged as moving only while the drag runs.
    QVERIFY(b.bridge->getIsMoving());
    b.drive.release(b.at(releaseAt));

    QTransitionBridgeChunk* bridge = b.cutBridge();
    QVERIFY(bridge);
    QCOMPARE(int(bridge->transitionMode()), mode);
    QVERIFY(!bridge->getIsMoving());
    QVERIFY(!bridge->getDrawHide());
    QTransitionBlockChunk* tail = b.f.video0->getTransitionController()->getTransition(false);
    QTransitionBlockChunk* head = b.f.video1->getTransitionController()->getTransition(true);
    QCOMPARE(tail ? tail->getTransitionDuration() : 0, tailLength);
    QCOMPARE(head ? head->getTransitionDuration() : 0, headLength);
    QCOMPARE(b.bridges(), 1);
    // An overlap release is not an edit, so there is no entry to undo.
    if (mode == int(QTransitionBridgeChunk::TM_Overlap)) {
        QCOMPARE(b.stack()->count(), entries);
        return;
    }
    QCOMPARE(b.stack()->count(), entries + 1);
    checkUndoRedo(b, before);
}

void tst_TransitionGestures::resizeIsOneMergedStep_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<qint64>("length");

    // Dragging the tail's inner edge left lengthens both sides of the overlap.
    QTest::newRow("50 px right") << 50 << qint64(500000);
    QTest::newRow("below the shortest") << 200 << qint64(1000);
    QTest::newRow("beyond the room") << -1200 << 10 * kSecond;
}

void tst_TransitionGestures::resizeIsOneMergedStep()
{
    QFETCH(int, dx);
    QFETCH(qint64, length);

    Bridged b;
    const QStringList before = TimelineSnapshot::take(b.f.widget());
    const int entries = b.stack()->count();
    const QPoint start = b.at(9 * kSecond) + QPoint(1, 0);
    b.drive.press(start);
    // Four steps in a single drag must merge into one undo entry.
    for (int step = 1; step <= 4; ++step)
        b.drive.move(start + QPoint(dx * step / 4, 0));
    // The tip shows the whole bridge's length while the drag runs.
    QBlockTipsWgt* tip = b.f.view()->blockResizeTipsWgt();
    QVERIFY(tip && tip->isVisible());
    // The tip shows the whole bridge, which is twice the length of one side.
    QCOMPARE(tip->shownText(), QObject::tr("Duration: ") + b.f.view()->TimelineInfo()->timeConvertSting(2 * length));
    b.drive.release(start + QPoint(dx, 0));
    QVERIFY(!tip->isVisible());
    QCOMPARE(b.tail->getTransitionDuration(), length);
    QCOMPARE(b.head->getTransitionDuration(), length);
    QCOMPARE(b.stack()->count(), entries + 1);
    checkUndoRedo(b, before);

    // The next drag, at the edge where this one left it, is an entry of its own.
    const QPoint edge = b.at(10 * kSecond - length) + QPoint(1, 0);
    b.drive.press(edge);
    b.drive.move(edge + QPoint(10, 0));
    b.drive.release(edge + QPoint(10, 0));
    QCOMPARE(b.stack()->count(), entries + 2);
}

void tst_TransitionGestures::rightReleaseOpensTheMenu()
{
    Bridged b;
    const QPoint over = b.at(qint64(9500000));
    QMouseEvent press(QEvent::MouseButtonPress, over, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // A right press over the bridge is taken. Its right release there is taken too.
    QVERIFY(b.filter->mousePress(&press));
    QMouseEvent release(QEvent::MouseButtonRelease, over, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(b.filter->mouseRelease(&release));
    QMouseEvent left(QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Left releases, and right releases away from the bridge, go on to the view.
    QVERIFY(!b.filter->mouseRelease(&left));
    QMouseEvent elsewhere(QEvent::MouseButtonRelease, b.at(3 * kSecond), Qt::RightButton, Qt::NoButton,
                          Qt::NoModifier);
    QVERIFY(!b.filter->mouseRelease(&elsewhere));
}

void tst_TransitionGestures::modeChangeRefusals()
{
    Bridged b;
    QSignalSpy changed(b.filter, &QTLTransitionEventFilter::emitBrigdeModeChanged);
    const QStringList before = TimelineSnapshot::take(b.f.widget());
    // Asking for the mode the bridge already has is refused and announces nothing.
    QVERIFY(!b.filter->changeBrigdeMode(b.bridge, QTransitionBridgeChunk::TM_Overlap));
    QCOMPARE(changed.count(), 0);
    // Mode value 4 is accepted and announced, yet the snapshot stays the same.
    QVERIFY(b.filter->changeBrigdeMode(b.bridge, static_cast<QTransitionBridgeChunk::TransitionMode>(4)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(TimelineSnapshot::take(b.f.widget()), before);
    QVERIFY(!b.filter->changeBrigdeMode(nullptr, QTransitionBridgeChunk::TM_Prefix));

    // Prefix then back to overlap: half the 2 s total on each side again.
    const int entries = b.stack()->count();
    // Each mode change is its own entry. The bridge is looked up again after the first change
    // because it may be a different object.
    QVERIFY(b.filter->changeBrigdeMode(b.bridge, QTransitionBridgeChunk::TM_Prefix));
    QTransitionBridgeChunk* bridge = b.cutBridge();
    QCOMPARE(int(bridge->transitionMode()), int(QTransitionBridgeChunk::TM_Prefix));
    QVERIFY(b.filter->changeBrigdeMode(bridge, QTransitionBridgeChunk::TM_Overlap));
    QCOMPARE(int(b.cutBridge()->transitionMode()), int(QTransitionBridgeChunk::TM_Overlap));
    // Back in overlap mode, the 2 s total is split into 1 s on each side again.
    QCOMPARE(b.cutBridge()->getBlockDuration(), 2 * kSecond);
    QCOMPARE(b.stack()->count(), entries + 2);
    b.stack()->undo();
    b.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(b.f.widget()), before);
}

void tst_TransitionGestures::deleteKeyRemovesTheSelectedBridge()
{
    Bridged b;
    // Unselected first, so it is the click that selects the bridge before the key press.
    b.bridge->SetCheck(0);
    b.drive.click(b.at(qint64(9500000)));
    // Taken after the click, so undo must return to the selected state, not to the state before
    // the click.
    const QStringList selected = TimelineSnapshot::take(b.f.widget());
    const int entries = b.stack()->count();
    // The cutter switches the timeline's keys off; an editor has them.
    b.f.widget()->setTLShortcutEnabled(true);
    QTest::keyClick(b.f.view(), Qt::Key_Delete);
    QCOMPARE(b.bridges(), 0);
    QVERIFY(!b.f.video0->getTransitionController()->getTransition(false));
    QCOMPARE(b.stack()->count(), entries + 1);
    b.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(b.f.widget()), selected);
}

void tst_TransitionGestures::disconnectedBridgesGo()
{
    Bridged b;
    // Moving the second block to 12 s opens a 2 s gap at the cut.
    b.f.video1->setBlockStartTime(12 * kSecond);
    // Removes every bridge whose blocks no longer touch, along with the notes on both blocks.
    b.filter->deleteDisconnectBridge(true);
    QCOMPARE(b.bridges(), 0);
    QVERIFY(!b.f.video0->getTransitionController()->getTransition(false));
    QVERIFY(!b.f.video1->getTransitionController()->getTransition(true));
}

QTEST_MAIN(tst_TransitionGestures)
#include "tst_TransitionGestures.moc"
