/*
 * Tests how splitting a block and ripple-deleting it act on the transition bridges attached to it,
 * and how undo puts them back. Chain builds three touching blocks on track 0, with overlapping
 * bridges at both cuts of the middle block. Each test selects the middle block, runs one edit
 * through the track view, and checks the bridges and notes that remain. It then steps undo, redo
 * and undo again, comparing TimelineSnapshot lists and rechecking the links with verifyConsistent.
 */
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// Track 0 holds three touching blocks (0-10, 10-20 and 20-30 s), the middle one bridged to
// both neighbours: a 1 s overlap at 10 s and a 2 s overlap at 20 s.
struct Chain
{
    Chain()
        : f(true, false)
    {
        // Ten seconds long, starting at 20 s, so it touches the end of video1.
        third = f.widget()->addTrackBlockChunk(f.track(0), 10 * kSecond, 20 * kSecond, BlockMediaVideo, 0, 0);
        link(f.video0, f.video1, kSecond);
        link(f.video1, third, 2 * kSecond);
        f.manager()->checkStateChanged();
    }

    // Gives both blocks a note of the same length. Each note's bridge length is the other side's
    // length, which is the pairing that verifyConsistent checks.
    void link(QMediaBlockChunk* left, QMediaBlockChunk* right, qint64 length)
    {
        QTLTransitionManager* manager = f.view()->transitionManager();
        QTransitionBridgeChunk* bridge = manager->createTransBridge();
        manager->createBridgeTrans(bridge, manager->addTransitionToMedia(left, length, length, false));
        manager->createBridgeTrans(bridge, manager->addTransitionToMedia(right, length, length, true));
        manager->addTransBridge(bridge);
    }

    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    QStringList snapshot() { return TimelineSnapshot::take(f.widget()); }

    TimelineFixture f;
    QMediaBlockChunk* third = nullptr;
};

// Every bridge's notes point back at it from blocks that hold them and touch; a bridge of two
// notes has equal sides that know each other's length.
void verifyConsistent(QTLTransitionManager* manager)
{
    for (QTreeNode* node : manager->BridgeChunks()->getChildrenList()) {
        auto* bridge = static_cast<QTransitionBridgeChunk*>(node);
        QTransitionBlockChunk* left = bridge->getTransitionNote(true);
        QTransitionBlockChunk* right = bridge->getTransitionNote(false);
        QVERIFY(left || right);
        for (QTransitionBlockChunk* note : {left, right}) {
            if (!note)
                continue;
            QCOMPARE(note->getBridgeObject(), bridge);
            auto* block = dynamic_cast<QMediaBlockChunk*>(note->getParentMediaChunk());
            QVERIFY(block && block->getParent());
            QCOMPARE(block->getTransitionController()->getTransition(note->getIsHeadTransition()), note);
        }
        if (left && right) {
            // For a bridge with two notes, the bridge must still count as connected, meaning its
            // blocks still touch.
            QVERIFY(!QTransitionBridgeChunk::checkBridgeDisconnect(bridge));
            QCOMPARE(left->getTransitionDuration(), right->getTransitionDuration());
            QCOMPARE(left->getBridgeDuration(), right->getTransitionDuration());
            QCOMPARE(right->getBridgeDuration(), left->getTransitionDuration());
        }
    }
}
}

class tst_TransitionEdits : public QObject
{
    Q_OBJECT

private slots:
    void splitMovesTheTailToTheRightPiece();
    void rippleDeleteReleasesAndUndoRebuildsBridges();
};

void tst_TransitionEdits::splitMovesTheTailToTheRightPiece()
{
    Chain c;
    QTLTransitionManager* manager = c.f.view()->transitionManager();
    // Selects the middle block, which the cut and the delete below act on.
    c.f.video1->SetCheck(2);
    const QStringList before = c.snapshot();
    // Saved so the test can check that the split hands this same bridge object to the new right
    // piece.
    QTransitionBridgeChunk* atTwenty = c.third->getTransitionController()->getTransition(true)->getBridgeObject();

    // Cuts at 15 s. The piece found by its 15 s start time must carry the 2 s tail at 20 s, while
    // the left part keeps only its 1 s head, so the count of bridges stays at 2.
    c.f.view()->cutApartSelectChunkForTime(15 * kSecond);
    QMediaBlockChunk* piece = nullptr;
    for (QTreeNode* node : c.f.track(0)->getChildrenList()) {
        auto* block = static_cast<QMediaBlockChunk*>(node);
        if (block->getBlockStartTime() == 15 * kSecond)
            piece = block;
    }
    QVERIFY(piece);
    QTransitionBlockChunk* tail = piece->getTransitionController()->getTransition(false);
    QVERIFY(tail);
    QCOMPARE(tail->getTransitionDuration(), 2 * kSecond);
    QCOMPARE(tail->getBridgeObject(), atTwenty);
    QVERIFY(!c.f.video1->getTransitionController()->getTransition(false));
    QCOMPARE(c.f.video1->getTransitionController()->getTransition(true)->getTransitionDuration(), kSecond);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 2);
    verifyConsistent(manager);
    const QStringList after = c.snapshot();

    // Undo, redo and undo again, to check that redoing the split does not spoil the later undo.
    c.stack()->undo();
    QCOMPARE(c.snapshot(), before);
    verifyConsistent(manager);
    c.stack()->redo();
    QCOMPARE(c.snapshot(), after);
    verifyConsistent(manager);
    c.stack()->undo();
    QCOMPARE(c.snapshot(), before);
}

void tst_TransitionEdits::rippleDeleteReleasesAndUndoRebuildsBridges()
{
    Chain c;
    QTLTransitionManager* manager = c.f.view()->transitionManager();
    c.f.video1->SetCheck(2);
    const QStringList before = c.snapshot();

    // Removes the middle block and closes the gap, so the third block moves to 10 s. Both bridges
    // lose a side and are released.
    c.f.view()->rippleDeleteAllSelectBlock();
    QCOMPARE(c.third->getBlockStartTime(), 10 * kSecond);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 0);
    QVERIFY(!c.f.video0->getTransitionController()->getTransition(false));
    QVERIFY(!c.third->getTransitionController()->getTransition(true));
    const QStringList after = c.snapshot();

    // Undo must rebuild both bridges with their links intact. The snapshot is compared again after
    // a redo and a second undo.
    c.stack()->undo();
    QCOMPARE(c.snapshot(), before);
    QCOMPARE(manager->BridgeChunks()->getChildrenCount(), 2);
    verifyConsistent(manager);
    c.stack()->redo();
    QCOMPARE(c.snapshot(), after);
    c.stack()->undo();
    QCOMPARE(c.snapshot(), before);
    verifyConsistent(manager);
}

QTEST_MAIN(tst_TransitionEdits)
#include "tst_TransitionEdits.moc"
