#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMediaBlockEvent.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

// Declared here and registered in initTestCase so values of this pointer type can be held in
// QVariant.
Q_DECLARE_METATYPE(QTrackItemChunk*)

namespace {

const qint64 kSecond = TimelineFixture::kSecond;

// Ghost-move mode on an empty fixture; track 0 gets blocks at the given (start, duration)s.
struct GhostFixture : TimelineFixture
{
    // Blocks are given as (start, duration) pairs in whole seconds. Each block's source length is
    // set to its placed length, and list keeps the blocks in the order given.
    explicit GhostFixture(const QList<QPair<int, int> >& blocks, bool abut = false)
        : TimelineFixture(false, true, 4000, 300)
    {
        view()->setBlockOperateMode(QTrackView::BlockOperateGhost);
        view()->setBlockAbutSortEnable(abut);
        for (const auto& b : blocks) {
            QMediaBlockChunk* block
                = widget()->addTrackBlockChunk(track(0), b.second * kSecond, b.first * kSecond, BlockMediaVideo, 0, 0);
            block->setSourceDoration(block->getBlockDuration());
            list << block;
        }
        // Called only after every block is on the track.
        track(0)->saveMediaTempSortID();
    }
    QTLMediaBlockEvent* gestures() { return view()->blockEvent(); }
    QUndoStack* stack() { return widget()->undoManager()->undoStack(); }
    // Starts and durations of track 0 in time order, in seconds.
    QList<QPair<qint64, qint64> > layout()
    {
        QList<QPair<qint64, qint64> > times;
        for (int i = 0; i < track(0)->getChildrenCount(); ++i) {
            auto* block = static_cast<QMediaBlockChunk*>(track(0)->getChildren(i));
            times << qMakePair(block->getBlockStartTime() / kSecond, block->getBlockDuration() / kSecond);
        }
        std::sort(times.begin(), times.end());
        return times;
    }
    // Only the given block is selected before the move starts, so the returned ghost stands for
    // that block alone.
    QMediaBlockChunk* ghostOf(QMediaBlockChunk* block)
    {
        block->SetCheck(2);
        gestures()->startMoveChunkInit();
        return static_cast<QMediaBlockChunk*>(block->getFakebodyChunk());
    }

    QList<QMediaBlockChunk*> list;
};

typedef QList<QPair<qint64, qint64> > Layout;

} // namespace

class tst_TimelineGhostMove : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QTrackItemChunk*>(); }
    void ghostsStandInForSelection();
    void ghostOntoMiddleCutsAndPushes();
    void releaseWithoutChange();
    void abutMoveWithoutNewOrder();
    void abutReorderLaysTrackGapFree();
    void dropOfNewBlocksAddsThem();
    void abutDeleteClosesGaps();
    void destroyedDuringGhostMove();
};

void tst_TimelineGhostMove::ghostsStandInForSelection()
{
    GhostFixture fixture({{0, 10}, {30, 5}});
    // The ghost refers back to the real block, sits in the same track and holds the selection in
    // its place.
    QMediaBlockChunk* ghost = fixture.ghostOf(fixture.list.at(1));
    QVERIFY(ghost);
    QCOMPARE(ghost->getRealBodyChunk(), static_cast<QBaseTrackChunk*>(fixture.list.at(1)));
    QCOMPARE(ghost->getParent(), static_cast<QTreeNode*>(fixture.track(0)));
    QCOMPARE(ghost->GetCheck(), 2);
    QCOMPARE(fixture.list.at(1)->GetCheck(), 0);
    QCOMPARE(fixture.gestures()->getMoveFakeBlockChunks().size(), size_t(1));
    // A second call while ghosts exist makes no more.
    fixture.gestures()->startMoveChunkInit();
    QCOMPARE(fixture.gestures()->getMoveFakeBlockChunks().size(), size_t(1));
}

// A 5 s ghost dropped at 5 s into the block 0-10 s: the block is cut there and the right
// piece and every later block move right past the ghost.
void tst_TimelineGhostMove::ghostOntoMiddleCutsAndPushes()
{
    GhostFixture fixture({{0, 10}, {10, 10}, {30, 5}});
    QMediaBlockChunk* moved = fixture.list.at(2);
    QMediaBlockChunk* ghost = fixture.ghostOf(moved);
    const int commands = fixture.stack()->count();
    ghost->setBlockStartTime(5 * kSecond);

    fixture.gestures()->endMoveChunkSet(false);

    QCOMPARE(fixture.layout(), (Layout{{0, 5}, {5, 5}, {10, 5}, {15, 10}}));
    QCOMPARE(moved->getBlockStartTime(), 5 * kSecond);
    QCOMPARE(moved->GetCheck(), 2);
    QVERIFY(!moved->getFakebodyChunk());
    QVERIFY(fixture.gestures()->getMoveFakeBlockChunks().empty());
    // The whole move, cut and push included, is pushed as one command.
    QCOMPARE(fixture.stack()->count(), commands + 1);
    QCOMPARE(fixture.stack()->text(commands), QStringLiteral("endMoveChunkSet"));
    // The cut keeps each piece's source range.
    for (int i = 0; i < fixture.track(0)->getChildrenCount(); ++i) {
        auto* block = static_cast<QMediaBlockChunk*>(fixture.track(0)->getChildren(i));
        if (block != moved && block != fixture.list.at(1))
            QCOMPARE(block->getBlockDuration() + block->getTrimLeftTimeLeng() + block->getTrimRightTimeLeng(),
                     10 * kSecond);
    }
}

void tst_TimelineGhostMove::releaseWithoutChange()
{
    GhostFixture fixture({{0, 10}, {30, 5}});
    fixture.ghostOf(fixture.list.at(1));
    const int commands = fixture.stack()->count();
    fixture.gestures()->endMoveChunkSet(false);
    // Ending a move that changed nothing pushes no command, and selection returns to the real
    // block.
    QCOMPARE(fixture.stack()->count(), commands);
    QCOMPARE(fixture.layout(), (Layout{{0, 10}, {30, 5}}));
    QCOMPARE(fixture.list.at(1)->GetCheck(), 2);
    QVERIFY(!fixture.list.at(1)->getFakebodyChunk());
}

void tst_TimelineGhostMove::abutMoveWithoutNewOrder()
{
    // With abut sorting, moving the second block to 12 s keeps the order. No change is reported,
    // and the block stays packed at 10 s.
    GhostFixture fixture({{0, 10}, {10, 10}}, true);
    QMediaBlockChunk* ghost = fixture.ghostOf(fixture.list.at(1));
    ghost->setBlockStartTime(12 * kSecond);
    QVERIFY(!fixture.gestures()->isOperateChunkLocationChange());
    const int commands = fixture.stack()->count();
    fixture.gestures()->endMoveChunkSet(false);
    QCOMPARE(fixture.stack()->count(), commands);
    QCOMPARE(fixture.layout(), (Layout{{0, 10}, {10, 10}}));
}

void tst_TimelineGhostMove::abutReorderLaysTrackGapFree()
{
    GhostFixture fixture({{0, 10}, {10, 10}, {20, 10}}, true);
    QMediaBlockChunk* moved = fixture.list.at(2);
    QMediaBlockChunk* ghost = fixture.ghostOf(moved);
    QSignalSpy sorted(fixture.manager(), &QTrackManager::emitTrackMediaSortChange);
    // Moving the third ghost to 5 s puts it before the second block. The track is then laid out
    // gap-free in the new order: 0, 10 and 20 s.
    ghost->setBlockStartTime(5 * kSecond);
    QVERIFY(fixture.gestures()->isOperateChunkLocationChange());

    fixture.gestures()->endMoveChunkSet(false);

    QCOMPARE(fixture.list.at(0)->getBlockStartTime(), qint64(0));
    QCOMPARE(moved->getBlockStartTime(), 10 * kSecond);
    QCOMPARE(fixture.list.at(1)->getBlockStartTime(), 20 * kSecond);
    // The sort-change signal fires once for the reorder.
    QCOMPARE(sorted.count(), 1);
}

// A block dragged in under ghost-move mode stands as a ghost until the drop adds it.
void tst_TimelineGhostMove::dropOfNewBlocksAddsThem()
{
    GhostFixture fixture({{0, 10}});
    QRNTimeLineWgt* wgt = fixture.widget();
    QMediaBlockChunk* made = nullptr;
    // Stands in for the widget's reaction to a drop by making a 3 s audio block that has no parent
    // yet.
    QObject::connect(fixture.view(), &QTrackView::emitDropAddChunk, [&](QMimeData*) {
        made = wgt->addDragFileBlockChunk(3 * kSecond, BlockMediaAudio);
        made->setSourceDoration(3 * kSecond);
    });
    QMimeData mime;
    mime.setData(QStringLiteral("image/x-timeLine-block"), "3");
    QTrackView* view = fixture.view();
    QTimelinePrivate* info = view->TimelineInfo();
    // x is the visible position of 20 s; y is the centre of view row 2, which is track 0.
    const QPoint pos(info->timeConvertVisiblePos(20 * kSecond), view->visualRect(view->model()->index(2, 0)).center().y());

    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(made && !made->getParent());
    QCOMPARE(fixture.gestures()->getMoveFakeBlockChunks().size(), size_t(1));
    // During the drag, the track holds the existing block plus the ghost.
    QCOMPARE(fixture.track(0)->getChildrenCount(), 2);

    const int commands = fixture.stack()->count();
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(made->getParent(), static_cast<QTreeNode*>(fixture.track(0)));
    QCOMPARE(made->getBlockStartTime(), 20 * kSecond);
    // The count stays at 2 because the new block takes the ghost's place.
    QCOMPARE(fixture.track(0)->getChildrenCount(), 2);
    QVERIFY(fixture.gestures()->getMoveFakeBlockChunks().empty());
    // More than one command may be pushed; the first one is the move's.
    QVERIFY(fixture.stack()->count() > commands);
    QCOMPARE(fixture.stack()->text(commands), QStringLiteral("endMoveChunkSet"));
}

void tst_TimelineGhostMove::abutDeleteClosesGaps()
{
    GhostFixture fixture({{0, 10}, {10, 5}, {15, 10}}, true);
    fixture.list.at(1)->SetCheck(2);
    // In abut mode, deleting the middle 5 s block moves the 15-25 s block to 10-20 s, and undo
    // restores both.
    fixture.view()->deleteAllSelectBlock();
    QCOMPARE(fixture.layout(), (Layout{{0, 10}, {10, 10}}));
    fixture.stack()->undo();
    QCOMPARE(fixture.layout(), (Layout{{0, 10}, {10, 5}, {15, 10}}));
}

void tst_TimelineGhostMove::destroyedDuringGhostMove()
{
    // Allocated on the heap so the fixture can be destroyed while the ghost is still in the track;
    // the test passes if teardown completes.
    auto* fixture = new GhostFixture({{0, 10}, {30, 5}});
    QMediaBlockChunk* ghost = fixture->ghostOf(fixture->list.at(1));
    ghost->setBlockStartTime(12 * kSecond);
    QCOMPARE(fixture->track(0)->getChildrenCount(), 3);
    delete fixture;
}

QTEST_MAIN(tst_TimelineGhostMove)
#include "tst_TimelineGhostMove.moc"
