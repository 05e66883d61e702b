/*
 * Qt Test cases for the timeline transition model. They cover a block's transition controller
 * (support policy, head and tail slots, paste records) and where a transition chunk sits in time
 * and pixels. They also cover bridges that join a tail note on a left block to a head note on a
 * right block, and the temporary drag bridge. The helpers return owned blocks and transitions, and
 * each transition keeps a raw pointer to its parent block. Calling setBridgeObject on a note is
 * what registers it on the bridge, so every bridge test wires its notes before asking the bridge
 * for mode, length or disconnection.
 */
#include "timeline/effects/QDragTransitionBridgeChunk.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QBaseMediaDataController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTimelinePrivate.h"

#include <QtTest>

#include <memory>

namespace {
// Times are in microseconds, so 10 * kSecond is ten seconds, and the 1000 used below is one
// millisecond.
constexpr qint64 kSecond = 1000000;

// Builds an unparented block of the given media kind over [start, start + duration). The kind is
// an int so data rows can pass arbitrary bit combinations through blockMediaType.
std::unique_ptr<QMediaBlockChunk> makeBlock(qint64 start, qint64 duration, int kind = BlockMediaVideo)
{
    auto block = std::make_unique<QMediaBlockChunk>();
    block->setMediaType(blockMediaType(kind));
    block->setBlockStartTime(start);
    block->setBlockDuration(duration);
    return block;
}

// The head flag picks the start of the parent block, and false picks its end. The parent is only
// pointed at, so the caller must keep the block alive at least as long as the transition.
std::unique_ptr<QTransitionBlockChunk> makeTransition(QTLMediaChunk* parent, qint64 duration, bool head)
{
    auto transition = std::make_unique<QTransitionBlockChunk>();
    transition->setParentMediaChunk(parent);
    transition->setTransitionDuration(duration);
    transition->setIsHeadTransition(head);
    return transition;
}

// Counts the clones and releases of the host data a bridge carries.
class CountedData : public QBaseMediaDataController
{
public:
    // Every instance, clones included, adds one to the shared counter for its lifetime, so the
    // counter always equals the number of live instances.
    explicit CountedData(int* alive)
        : QBaseMediaDataController(nullptr)
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~CountedData() override { --*m_alive; }
    // A clone shares the same counter, which lets a test see exactly how many copies a bridge copy
    // makes.
    QBaseMediaDataController* mediaClone() override { return new CountedData(m_alive); }

private:
    int* m_alive;
};
}

class tst_TransitionModel : public QObject
{
    Q_OBJECT

private slots:
    void supportFollowsPolicyAndKind_data();
    void supportFollowsPolicyAndKind();
    void pasteRecordsKeepOnePerSideAboveTheShortest();
    void placementIsRelativeToTheBlock_data();
    void placementIsRelativeToTheBlock();
    void transitionCopyLeavesTheBridgeBehind();
    void bridgeModeAndLength_data();
    void bridgeModeAndLength();
    void bridgeDisconnectsWhenBlocksStopTouching_data();
    void bridgeDisconnectsWhenBlocksStopTouching();
    void disconnectFixesNotesToTheBlockThatStays();
    void movingRightSideWithoutMoveTransitionRestsAsIs();
    void bridgeCopyTakesTheLongerSideAndClonesHostData();
    void dragGhostStartsAsPostfixAndResets();
};

// Rows name policy 1 default, 2 always and 0 never. Under policy 1 the kind acts as a bit mask: 2,
// 4, 6, 128 and 0 are refused, but 2|1 and 128|8 are accepted, so one accepted bit is enough.
// Policy 7 refuses even video.
void tst_TransitionModel::supportFollowsPolicyAndKind_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("supported");

    for (int kind : {2, 4, 6, 128, 0})
        QTest::addRow("default refuses kind %d", kind) << 1 << kind << false;
    for (int kind : {1, 8, 16, 32, 64, 256, 2 | 1, 128 | 8})
        QTest::addRow("default accepts kind %d", kind) << 1 << kind << true;
    QTest::newRow("always takes audio") << 2 << 2 << true;
    QTest::newRow("always takes kind 0") << 2 << 0 << true;
    QTest::newRow("never takes video") << 0 << 1 << false;
    QTest::newRow("unknown policy takes nothing") << 7 << 1 << false;
}

void tst_TransitionModel::supportFollowsPolicyAndKind()
{
    QFETCH(int, policy);
    QFETCH(int, kind);
    QFETCH(bool, supported);

    auto block = makeBlock(0, 10 * kSecond, kind);
    QTLTransitionController* controller = block->getTransitionController();
    // A fresh block's controller starts at the default policy before the row's policy is applied.
    QCOMPARE(controller->getSupportTransition(), TL::PolicySupportDefault);
    controller->setSupportTransition(TL::PolicySupport(policy));
    QCOMPARE(controller->isSupportTransition(), supported);

    // A refused block keeps its slots as they were.
    QTransitionBlockChunk transition;
    // On a refused block this call leaves the head slot empty, so the slot and the list both stay
    // empty.
    controller->setTransition(&transition, true);
    QCOMPARE(controller->getTransition(true), supported ? &transition : nullptr);
    QList<QTransitionBlockChunk*> list;
    controller->getTransitionList(list);
    QCOMPARE(list.size(), supported ? 1 : 0);
    // Removal clears the head slot whether or not it was filled.
    controller->removeTransition(true);
    QVERIFY(!controller->getTransition(true));

    // A controller with no block refuses under every policy, including the always row.
    QTLTransitionController orphan(nullptr);
    orphan.setSupportTransition(TL::PolicySupport(policy));
    QVERIFY(!orphan.isSupportTransition());
}

// Paste records are kept at most one per side, and a new record for a side replaces the old one. A
// duration of exactly 1000 is dropped while 1001 is kept.
void tst_TransitionModel::pasteRecordsKeepOnePerSideAboveTheShortest()
{
    QTLTransitionController controller(nullptr);
    // The same record is reused, so later adds carry earlier field values; bridgeDuration is set
    // only on the last head record.
    TLMediaTransInfo info;
    info.isHead = true;
    info.transitionDuration = 1000;
    controller.addTempTransInfo(info);
    QCOMPARE(controller.tempTransInfoCount(), 0);

    info.transitionDuration = 1001;
    controller.addTempTransInfo(info);
    info.isHead = false;
    info.transitionDuration = 3000;
    controller.addTempTransInfo(info);
    info.isHead = true;
    info.transitionDuration = 5000;
    info.bridgeDuration = 700;
    controller.addTempTransInfo(info);
    // After the 1001 head, the 3000 tail and the 5000 head that replaces the 1001 one, two records
    // remain.
    QCOMPARE(controller.tempTransInfoCount(), 2);

    QList<TLMediaTransInfo> list;
    controller.getTempTransInfoList(list);
    QCOMPARE(list.size(), 2);
    // The tail comes first and the replacing head second.
    QCOMPARE(list.at(0).isHead, false);
    QCOMPARE(list.at(1).transitionDuration, qint64(5000));

    TLMediaTransInfo head;
    QVERIFY(controller.getTempTransInfo(head, true));
    QCOMPARE(head.transitionDuration, qint64(5000));
    QCOMPARE(head.bridgeDuration, qint64(700));
    // Removing a side succeeds once; a second removal and a later lookup both report false.
    QVERIFY(controller.removeTempTransInfo(true));
    QVERIFY(!controller.removeTempTransInfo(true));
    QVERIFY(!controller.getTempTransInfo(head, true));
    controller.clearTempTransInfo();
    QCOMPARE(controller.tempTransInfoCount(), 0);
}

// At 100 px/s, a block at 5 s lasting 10 s covers pixels 500 to 1500.
void tst_TransitionModel::placementIsRelativeToTheBlock_data()
{
    // For the 2 s tail the start is 10 s − 2 s = 8 s from the block's own start, so x = 8 × 100 =
    // 800 px and the length is 200 px. A 1 ms tail would start at 999.9 px but is held at 998, and
    // its length is raised from 0.1 to 4.
    QTest::addColumn<bool>("head");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("length");

    QTest::newRow("tail of 2 s") << false << 2 * kSecond << 8 * kSecond << 800 << 200;
    QTest::newRow("head of 2 s") << true << 2 * kSecond << qint64(0) << 0 << 200;
    // A tail never starts within 2 px of its block's end; no transition is under 4 px.
    QTest::newRow("tail of 1 ms") << false << qint64(1000) << 10 * kSecond - 1000 << 998 << 4;
    QTest::newRow("head of 1 ms") << true << qint64(1000) << qint64(0) << 0 << 4;
}

void tst_TransitionModel::placementIsRelativeToTheBlock()
{
    QFETCH(bool, head);
    QFETCH(qint64, duration);
    QFETCH(qint64, start);
    QFETCH(int, x);
    QFETCH(int, length);

    QTimelinePrivate info;
    // The pixel scale is 100 px per second, which all expected x and length values assume.
    info.setSecondPixelLen(100);
    auto block = makeBlock(5 * kSecond, 10 * kSecond);
    auto transition = makeTransition(block.get(), duration, head);
    QCOMPARE(transition->getBlockStartTime(), start);
    QCOMPARE(transition->getTransitionDuration(), duration);
    // The x is relative to the block: the 2 s tail gives 800, not the absolute 500 + 800.
    QCOMPARE(transition->getVisibleStartX(&info, false), x);
    QCOMPARE(transition->getVisibleLength(&info, false), length);
    QCOMPARE(transition->getEffectType(), BlockEffectTransition);
    // One millisecond is the minimum duration, matching the 1000 threshold in the paste records.
    QCOMPARE(transition->getMinimumDuration(), qint64(1000));

    // With no parent block, start, x and length are all 0 on either side.
    QTransitionBlockChunk detached;
    detached.setIsHeadTransition(head);
    detached.setTransitionDuration(duration);
    QCOMPARE(detached.getBlockStartTime(), qint64(0));
    QCOMPARE(detached.getVisibleStartX(&info, false), 0);
    QCOMPARE(detached.getVisibleLength(&info, false), 0);
}

// The copy takes name, side, durations, variant and effect media type, but not the bridge pointer,
// the bridge id (reset to -1) or the fixed parent.
void tst_TransitionModel::transitionCopyLeavesTheBridgeBehind()
{
    auto block = makeBlock(0, 10 * kSecond);
    auto source = makeTransition(block.get(), 3 * kSecond, false);
    source->setBlockName("Dissolve");
    source->setBridgeDuration(2 * kSecond);
    source->setVariant(QStringLiteral("host"));
    source->setEffectMediaType(9);
    QTransitionBridgeChunk bridge;
    bridge.setBridgeId(42);
    // Joining copies the bridge's id 42 into the transition.
    source->setBridgeObject(&bridge);
    source->setFixedMediaParent(block.get());

    QTransitionBlockChunk copy;
    copy.copyTranstionData(*source);
    QCOMPARE(copy.getBlockName(), std::string("Dissolve"));
    QCOMPARE(copy.getIsHeadTransition(), false);
    QCOMPARE(copy.getTransitionDuration(), 3 * kSecond);
    QCOMPARE(copy.getBridgeDuration(), 2 * kSecond);
    QCOMPARE(copy.getVariant().toString(), QStringLiteral("host"));
    QCOMPARE(copy.getEffectMediaType(), 9);
    QVERIFY(!copy.getBridgeObject());
    QCOMPARE(copy.getBridgeId(), qint64(-1));
    QVERIFY(!copy.getFixdMediaParent());

    // Joining registers the tail as the left note; releasing keeps the id to find it again.
    QCOMPARE(bridge.getTransitionNote(true), source.get());
    QCOMPARE(source->getBridgeId(), qint64(42));
    // Releasing drops the pointer but keeps the id, so the note can find the bridge again.
    source->releaseBridge();
    QVERIFY(!source->getBridgeObject());
    QCOMPARE(source->getBridgeId(), qint64(42));
}

// A side counts only if its duration is above zero; a 0 note behaves like an absent one. Both
// sides give overlap of 1 s + 0.5 s = 1.5 s, one side gives prefix or postfix with that side's
// length, and neither gives none with 0.
void tst_TransitionModel::bridgeModeAndLength_data()
{
    QTest::addColumn<qint64>("left"); // -1: no note
    QTest::addColumn<qint64>("right");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("duration");

    QTest::newRow("overlap") << kSecond << kSecond / 2 << int(QTransitionBridgeChunk::TM_Overlap) << 3 * kSecond / 2;
    QTest::newRow("prefix, right empty") << kSecond << qint64(0) << int(QTransitionBridgeChunk::TM_Prefix) << kSecond;
    QTest::newRow("prefix, right absent") << kSecond << qint64(-1) << int(QTransitionBridgeChunk::TM_Prefix)
                                          << kSecond;
    QTest::newRow("postfix, left absent") << qint64(-1) << kSecond / 2 << int(QTransitionBridgeChunk::TM_Postfix)
                                          << kSecond / 2;
    QTest::newRow("postfix, left empty") << qint64(0) << kSecond / 2 << int(QTransitionBridgeChunk::TM_Postfix)
                                         << kSecond / 2;
    QTest::newRow("both empty") << qint64(0) << qint64(0) << int(QTransitionBridgeChunk::TM_None) << qint64(0);
    QTest::newRow("no notes") << qint64(-1) << qint64(-1) << int(QTransitionBridgeChunk::TM_None) << qint64(0);
}

void tst_TransitionModel::bridgeModeAndLength()
{
    QFETCH(qint64, left);
    QFETCH(qint64, right);
    QFETCH(int, mode);
    QFETCH(qint64, duration);

    QTimelinePrivate info;
    info.setSecondPixelLen(100);
    // The two blocks touch exactly at 10 s, left then right.
    auto leftBlock = makeBlock(0, 10 * kSecond);
    auto rightBlock = makeBlock(10 * kSecond, 10 * kSecond);
    QTransitionBridgeChunk bridge;
    // A bridge reports the transition media type without any setup.
    QCOMPARE(bridge.getMediaType(), BlockMediaTransition);
    std::unique_ptr<QTransitionBlockChunk> tail, head;
    if (left >= 0) {
        tail = makeTransition(leftBlock.get(), left, false);
        tail->setBridgeObject(&bridge);
    }
    if (right >= 0) {
        head = makeTransition(rightBlock.get(), right, true);
        head->setBridgeObject(&bridge);
    }
    // The true side of a bridge is the left (tail) note, and false is the right (head) note.
    QCOMPARE(bridge.getTransitionNote(true), tail.get());
    QCOMPARE(bridge.getTransitionNote(false), head.get());
    QCOMPARE(int(bridge.transitionMode()), mode);
    QCOMPARE(bridge.getBlockDuration(), duration);
    // The bridge starts where its left note starts (relative to the left block).
    QCOMPARE(bridge.getBlockStartTime(), tail ? 10 * kSecond - left : qint64(0));
    // The test checks only that the combined pixel length is the sum of the two per-side lengths,
    // for every mode.
    const int sides = bridge.getTransitionVisibleLength(&info, true, false) +
                      bridge.getTransitionVisibleLength(&info, false, false);
    QCOMPARE(bridge.getTransVisibleLenght(&info, true), sides);
}

// The right block must start exactly at 10 s, where the left one ends, and sit on the same track.
// A 1 µs gap or a 1 µs overlap both count as disconnected. With only the tail joined, the bridge
// is never reported disconnected, even with a 10 s gap.
void tst_TransitionModel::bridgeDisconnectsWhenBlocksStopTouching_data()
{
    QTest::addColumn<qint64>("rightStart");
    QTest::addColumn<bool>("sameTrack");
    QTest::addColumn<bool>("bothNotes");
    QTest::addColumn<bool>("disconnected");

    QTest::newRow("touching") << 10 * kSecond << true << true << false;
    QTest::newRow("one microsecond apart") << 10 * kSecond + 1 << true << true << true;
    QTest::newRow("overlapping") << 10 * kSecond - 1 << true << true << true;
    QTest::newRow("other track") << 10 * kSecond << false << true << true;
    QTest::newRow("one note only") << 20 * kSecond << true << false << false;
}

void tst_TransitionModel::bridgeDisconnectsWhenBlocksStopTouching()
{
    QFETCH(qint64, rightStart);
    QFETCH(bool, sameTrack);
    QFETCH(bool, bothNotes);
    QFETCH(bool, disconnected);

    QTrackItemChunk track1, track2;
    auto left = makeBlock(0, 10 * kSecond);
    auto right = makeBlock(rightStart, 10 * kSecond);
    track1.addChildren(left.get());
    (sameTrack ? track1 : track2).addChildren(right.get());
    QTransitionBridgeChunk bridge;
    auto tail = makeTransition(left.get(), kSecond, false);
    auto head = makeTransition(right.get(), kSecond, true);
    tail->setBridgeObject(&bridge);
    if (bothNotes)
        head->setBridgeObject(&bridge);
    const bool result = QTransitionBridgeChunk::checkBridgeDisconnect(&bridge);
    // Children are removed before QCOMPARE, because a failing QCOMPARE returns from the function
    // and would skip the removal.
    track1.removeAllchildren();
    track2.removeAllchildren();
    QCOMPARE(result, disconnected);
    // A null bridge reports false rather than disconnected.
    QVERIFY(!QTransitionBridgeChunk::checkBridgeDisconnect(nullptr));
}

// The blocks have a 2 s gap. The block given SetCheck(2) counts as the one that moved, and after
// takeBridgeDisconnect both notes are fixed to the other block. Each loop pass builds fresh
// objects.
void tst_TransitionModel::disconnectFixesNotesToTheBlockThatStays()
{
    for (bool leftDragged : {true, false}) {
        auto left = makeBlock(0, 10 * kSecond);
        auto right = makeBlock(12 * kSecond, 10 * kSecond);
        (leftDragged ? left : right)->SetCheck(2);
        QTransitionBridgeChunk bridge;
        auto tail = makeTransition(left.get(), kSecond, false);
        auto head = makeTransition(right.get(), kSecond, true);
        tail->setBridgeObject(&bridge);
        head->setBridgeObject(&bridge);
        QTransitionBridgeChunk::takeBridgeDisconnect(&bridge);
        QTLMediaChunk* stays = leftDragged ? right.get() : left.get();
        QCOMPARE(tail->getFixdMediaParent(), stays);
        QCOMPARE(head->getFixdMediaParent(), stays);
    }
}

// While moving, the left side reads the 3 s move chunk (300 px) instead of the 1 s resting tail.
// The right side has no move chunk and shows its resting 2 s head (200 px), giving 500 px in
// total.
void tst_TransitionModel::movingRightSideWithoutMoveTransitionRestsAsIs()
{
    QTimelinePrivate info;
    info.setSecondPixelLen(100);
    auto left = makeBlock(0, 10 * kSecond);
    auto right = makeBlock(10 * kSecond, 10 * kSecond);
    QTransitionBridgeChunk bridge;
    auto tail = makeTransition(left.get(), kSecond, false);
    auto head = makeTransition(right.get(), 2 * kSecond, true);
    tail->setBridgeObject(&bridge);
    head->setBridgeObject(&bridge);
    auto moveLeft = makeTransition(left.get(), 3 * kSecond, false);
    bridge.setMoveTransitionChunk(moveLeft.get(), nullptr);
    bridge.setIsMoving(true);

    QCOMPARE(bridge.getTransitionVisibleLength(&info, true, true), 300);
    QCOMPARE(bridge.getTransitionVisibleLength(&info, false, true), 200);
    QCOMPARE(bridge.getTransVisibleLenght(&info, true), 500);
    // The moving mode is prefix although the resting head lasts 2 s, so the mode follows the move
    // chunks.
    QCOMPARE(int(bridge.transitionMode(true)), int(QTransitionBridgeChunk::TM_Prefix));

    bridge.setTransitionNote(nullptr, false);
    // Without a right note, the right side shows nothing even while moving.
    QCOMPARE(bridge.getTransitionVisibleLength(&info, false, true), 0);
    // An empty move side shows nothing.
    moveLeft->setTransitionDuration(0);
    QCOMPARE(bridge.getTransitionVisibleLength(&info, true, true), 0);
}

void tst_TransitionModel::bridgeCopyTakesTheLongerSideAndClonesHostData()
{
    // The counter starts at zero, becomes 1 for the source's host data, and rises by one for each
    // clone.
    int alive = 0;
    auto left = makeBlock(0, 10 * kSecond);
    auto right = makeBlock(10 * kSecond, 10 * kSecond);
    QTransitionBridgeChunk source;
    source.setBlockName("Wipe");
    source.setVariant(QStringLiteral("bridge data"));
    auto* data = new CountedData(&alive);
    source.setMediaDataController(data);
    // The counter still reads 1 at the end, so the source bridge keeps that instance alive after
    // this release.
    data->release();
    // The zero-length tail makes the left side empty, so the copy takes its note data from the
    // right side.
    auto tail = makeTransition(left.get(), 0, false);
    auto head = makeTransition(right.get(), kSecond / 2, true);
    tail->setBlockName("empty side");
    head->setBlockName("Wipe right");
    tail->setBridgeObject(&source);
    head->setBridgeObject(&source);

    {
        QTransitionBridgeChunk target;
        QTransitionBlockChunk targetTail, targetHead;
        targetTail.setIsHeadTransition(false);
        targetTail.setBridgeObject(&target);
        targetHead.setBridgeObject(&target);
        // With true, the bridge's own data is copied and the host data is cloned (a second live
        // instance). Both target notes are copied as well.
        target.copyTranstionBridgeData(source, true);
        QCOMPARE(target.getBlockName(), std::string("Wipe"));
        QCOMPARE(target.getVariant().toString(), QStringLiteral("bridge data"));
        QVERIFY(target.getMediaDataController());
        QVERIFY(target.getMediaDataController() != source.getMediaDataController());
        QCOMPARE(alive, 2);
        // The source's left note is empty: both notes take the right note's data, and keep their sides.
        QCOMPARE(targetTail.getBlockName(), std::string("Wipe right"));
        QCOMPARE(targetHead.getBlockName(), std::string("Wipe right"));
        QCOMPARE(targetTail.getTransitionDuration(), kSecond / 2);
        QCOMPARE(targetTail.getIsHeadTransition(), false);
        QCOMPARE(targetHead.getIsHeadTransition(), true);

        QTransitionBridgeChunk bare;
        // With false, only the bridge's own fields are copied, but the host data is still cloned,
        // making a third instance.
        bare.copyTranstionBridgeData(source, false);
        QCOMPARE(alive, 3);
    }
    // Leaving the scope destroys target and bare along with their clones, which leaves only the
    // source's instance.
    QCOMPARE(alive, 1);
}

// The drag bridge builds its own two notes: a 0 tail and a 1 µs head, which makes it postfix. Its
// block duration stays 0 until set directly.
void tst_TransitionModel::dragGhostStartsAsPostfixAndResets()
{
    QDragTransitionBridgeChunk ghost;
    QVERIFY(ghost.getIsTempDrag());
    QTransitionBlockChunk* left = ghost.getTransitionNote(true);
    QTransitionBlockChunk* right = ghost.getTransitionNote(false);
    QVERIFY(left && right);
    QCOMPARE(left->getIsHeadTransition(), false);
    QCOMPARE(right->getIsHeadTransition(), true);
    QCOMPARE(left->getBridgeObject(), &ghost);
    QCOMPARE(left->getTransitionDuration(), qint64(0));
    QCOMPARE(right->getTransitionDuration(), qint64(1));
    QCOMPARE(int(ghost.transitionMode()), int(QTransitionBridgeChunk::TM_Postfix));
    QCOMPARE(ghost.getBlockDuration(), qint64(0));
    ghost.setTransitionDuration(3 * kSecond);
    QCOMPARE(ghost.getBlockDuration(), 3 * kSecond);

    // Shown on two blocks, then taken off them.
    auto leftBlock = makeBlock(0, 10 * kSecond);
    auto rightBlock = makeBlock(10 * kSecond, 10 * kSecond);
    left->setParentMediaChunk(leftBlock.get());
    right->setParentMediaChunk(rightBlock.get());
    // Each note is installed as a drag transition on its block's controller, on the matching side.
    leftBlock->getTransitionController()->setDragTransition(left, false);
    rightBlock->getTransitionController()->setDragTransition(right, true);
    // resetTrans clears both controllers' drag slots and detaches the notes from their blocks.
    ghost.resetTrans();
    QVERIFY(!leftBlock->getTransitionController()->getDragTransition(false));
    QVERIFY(!rightBlock->getTransitionController()->getDragTransition(true));
    QVERIFY(!left->getParentMediaChunk());
    // resetBridge sets the head note back to 0 and sets the bridge's duration back to 0.
    ghost.resetBridge();
    QCOMPARE(right->getTransitionDuration(), qint64(0));
    QCOMPARE(ghost.getBlockDuration(), qint64(0));
}

// Runs the test class under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_TransitionModel)
#include "tst_TransitionModel.moc"
