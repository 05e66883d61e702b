/*
 * Tests for QCombinerTrackManger, which places sub-blocks inside a combined block using percentage
 * ratios of that block's duration. The Combined fixture links a manager to a block of duration P.
 * Sub-blocks added through the manager go into track items under the manager's root, and each one
 * is linked back to the combined block. The sync calls convert between ratios and absolute times
 * in either direction, or re-point parents after tracks move. The deep-copy and edit-following
 * tests also need a live QTrackManager, which the manager reaches through a static getter.
 */
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// P is the combined block's duration, so a ratio of 20 means 20% of it, or 2000000.
const qint64 P = 10000000;

// The block is declared before the manager, so it is built first and destroyed last. This keeps
// the manager's pointer to it valid for the manager's whole life.
struct Combined
{
    QMediaBlockChunk block;
    QCombinerTrackManger manager;
    Combined()
    {
        block.setMediaType(blockMediaType(256));
        block.setBlockDuration(P);
        // The manager needs a combined block before it can add content or sync;
        // withoutCombinedBlock shows the null and false results when none is set.
        manager.setCombinerMediaChunk(&block);
    }
};

} // namespace

class tst_QCombinerTrackManger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTreeNode::useCorrectVersion(true); }
    void placement_data();
    void placement();
    void audioTrims_data();
    void audioTrims();
    void withoutCombinedBlock();
    void syncBothWays();
    void relink();
    void deepCopy();
    void trackManagerLink();
    void followsCombinedEdits();
};

void tst_QCombinerTrackManger::placement_data()
{
    QTest::addColumn<double>("startRatio");
    QTest::addColumn<double>("durationRatio");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<double>("storedStart");
    QTest::addColumn<double>("storedDuration");
    // A sub-block inside the bounds keeps its ratios: start 20% of P is 2000000 and duration 50%
    // is 5000000.
    QTest::newRow("inside") << 20.0 << 50.0 << qint64(1000) << qint64(2000000) << qint64(5000000) << 20.0 << 50.0;
    // A start of 80% plus a duration of 50% would run past the end, so the start is pulled back to
    // 50% and the sub-block ends exactly at P.
    QTest::newRow("past the end") << 80.0 << 50.0 << qint64(1000) << qint64(5000000) << qint64(5000000) << 50.0
                                  << 50.0;
    // A duration of 10% is 1000000, which is below the 3000000 minimum. It is raised to the
    // minimum and its stored ratio becomes 30.
    QTest::newRow("below the minimum")
        << 0.0 << 10.0 << qint64(3000000) << qint64(0) << qint64(3000000) << 0.0 << 30.0;
    // A duration of 150% does not fit at any start, so the start is clamped to 0 while the
    // duration stays at 15000000.
    QTest::newRow("longer than the block")
        << 10.0 << 150.0 << qint64(1000) << qint64(0) << qint64(15000000) << 0.0 << 150.0;
}

void tst_QCombinerTrackManger::placement()
{
    QFETCH(double, startRatio);
    QFETCH(double, durationRatio);
    QFETCH(qint64, minimum);
    QFETCH(qint64, start);
    QFETCH(qint64, duration);
    QFETCH(double, storedStart);
    QFETCH(double, storedDuration);
    Combined combined;
    QMediaBlockChunk sub;
    sub.setMediaType(BlockMediaPhoto);
    sub.setMinimumDuration(minimum);
    // changeMediaRatioToTime turns the ratios into absolute times against the combined block and
    // stores the ratios that result after clamping.
    combined.manager.changeMediaRatioToTime(&sub, startRatio, durationRatio);
    QCOMPARE(sub.getBlockStartTime(), start);
    QCOMPARE(sub.getBlockDuration(), duration);
    QCOMPARE(sub.getStartTimeRatio(), storedStart);
    QCOMPARE(sub.getDurationRatio(), storedDuration);
}

void tst_QCombinerTrackManger::audioTrims_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("durationRatio");
    QTest::addColumn<qint64>("rightTrim");
    QTest::addColumn<qint64>("append");
    // For audio, a duration of 50% (5000000) leaves no right trim and gives an append of 2000000.
    QTest::newRow("audio placed past its source") << int(BlockMediaAudio) << 50.0 << qint64(0) << qint64(2000000);
    // For audio, a duration of 20% (2000000) gives a right trim of 1000000 and no append.
    QTest::newRow("audio inside its source") << int(BlockMediaAudio) << 20.0 << qint64(1000000) << qint64(0);
    QTest::newRow("photo keeps its trims") << int(BlockMediaPhoto) << 50.0 << qint64(777) << qint64(333);
}

void tst_QCombinerTrackManger::audioTrims()
{
    QFETCH(int, type);
    QFETCH(double, durationRatio);
    QFETCH(qint64, rightTrim);
    QFETCH(qint64, append);
    Combined combined;
    QMediaBlockChunk* sub = combined.manager.addMediaChunk(blockMediaType(type), 4000000, 0, durationRatio, 1000000);
    // A photo's trims are set by hand and then the photo is placed again, so the test checks that
    // placing leaves them unchanged.
    if (type == BlockMediaPhoto) {
        sub->setTrimRightTimeLeng(777);
        sub->setBlockRightAppendLeng(333);
        combined.manager.changeMediaRatioToTime(sub, 0, durationRatio);
    }
    QCOMPARE(sub->getTrimRightTimeLeng(), rightTrim);
    QCOMPARE(sub->getBlockRightAppendLeng(), append);
    QCOMPARE(sub->getCombinerParent(), &combined.block);
    // The manager's root holds one track per added sub-block here. Both the track and the
    // sub-block point at the combined block.
    QTrackItemChunk* root = combined.manager.currtTrackItems();
    QCOMPARE(root->getChildrenCount(), 1);
    auto* track = static_cast<QTrackItemChunk*>(root->getChildren(0u));
    QCOMPARE(track->getCombinerMedia(), &combined.block);
    QCOMPARE(track->getChildren(0u), sub);
}

void tst_QCombinerTrackManger::withoutCombinedBlock()
{
    QCombinerTrackManger manager;
    QCOMPARE(manager.currtTrackItems(), nullptr);
    // Without a combined block, every call returns null or false instead of acting.
    QCOMPARE(manager.addMediaChunk(BlockMediaAudio, 10, 0, 50, 0), nullptr);
    QVERIFY(!manager.syncRatioToTime());
    QVERIFY(!manager.syncTimeToRatio());
    QVERIFY(!manager.syncMediaParentObject());
    // creatRotioBlockChunk is static and works without a manager. The caller owns the block it
    // returns and deletes it.
    QMediaBlockChunk* plain = QCombinerTrackManger::creatRotioBlockChunk(BlockMediaAudio, 0, 500);
    QCOMPARE(plain->getTrimLeftTimeLeng(), qint64(0));
    delete plain;
}

void tst_QCombinerTrackManger::syncBothWays()
{
    Combined combined;
    QMediaBlockChunk* a = combined.manager.addMediaChunk(BlockMediaPhoto, 0, 10, 30, 0);
    QMediaBlockChunk* b = combined.manager.addMediaChunk(BlockMediaPhoto, 0, 50, 25, 0);
    // A 30% duration of P gives a source duration of 3000000.
    QCOMPARE(a->getSourceDuration(), qint64(3000000));
    // Edited in absolute times, then the ratios follow.
    b->setBlockStartTime(6000000);
    QVERIFY(combined.manager.syncTimeToRatio());
    // Moving b's start to 6000000 and syncing gives 6000000 / P, a start ratio of 60.
    QCOMPARE(b->getStartTimeRatio(), 60.0);
    // The combined block stretched to twice its length: the content follows.
    combined.block.setBlockDuration(2 * P);
    QVERIFY(combined.manager.syncRatioToTime());
    // After P doubles to 20000000, a's ratios (10 and 30) give 2000000 and 6000000, and b's ratios
    // (60 and 25) give 12000000 and 5000000.
    QCOMPARE(a->getBlockStartTime(), qint64(2000000));
    QCOMPARE(a->getBlockDuration(), qint64(6000000));
    QCOMPARE(b->getBlockStartTime(), qint64(12000000));
    QCOMPARE(b->getBlockDuration(), qint64(5000000));
}

void tst_QCombinerTrackManger::relink()
{
    Combined from;
    Combined to;
    QMediaBlockChunk* sub = from.manager.addMediaChunk(BlockMediaPhoto, 0, 0, 10, 0);
    QTrackItemChunk* root = from.manager.currtTrackItems();
    auto* track = static_cast<QTrackItemChunk*>(root->getChildren(0u));
    // The track is detached with false and then reused below, so the removal must not destroy it.
    root->removeChildNote(track, false);
    to.manager.currtTrackItems()->addChildren(track);
    // syncMediaParentObject points every track under this manager's root, and every sub-block in
    // those tracks, at this manager's combined block.
    QVERIFY(to.manager.syncMediaParentObject());
    QCOMPARE(track->getCombinerMedia(), &to.block);
    QCOMPARE(sub->getCombinerParent(), &to.block);
}

void tst_QCombinerTrackManger::deepCopy()
{
    // getTrackManger returns this stack-held manager. Its signal fills in each copied block's
    // variant, standing in for a deep copy of that variant.
    QTrackManager trackManager; // the host answers copies through it
    QCOMPARE(QCombinerTrackManger::getTrackManger(), &trackManager);
    connect(&trackManager, &QTrackManager::emitBlockChunkCopyData,
            [](QMediaBlockChunk*, QVariant& value) { value = QStringLiteral("deep"); });
    Combined source;
    QMediaBlockChunk* original = source.manager.addMediaChunk(BlockMediaPhoto, 0, 10, 20, 0);
    Combined target;
    target.manager.addMediaChunk(BlockMediaPhoto, 0, 0, 5, 0);
    QCombinerTrackManger::copyCombinerAllMediaData(&target.block, &source.block);
    QTrackItemChunk* root = target.manager.currtTrackItems();
    // The copy adds the source's track after the target's existing one, so the target ends up with
    // two tracks and the copy is at index 1.
    QCOMPARE(root->getChildrenCount(), 2);
    auto* copied = static_cast<QMediaBlockChunk*>(root->getChildren(1u)->getChildren(0u));
    QVERIFY(copied != original);
    QCOMPARE(copied->getBlockStartTime(), original->getBlockStartTime());
    QCOMPARE(copied->getCombinerParent(), &target.block);
    QCOMPARE(static_cast<QTrackItemChunk*>(root->getChildren(1u))->getCombinerMedia(), &target.block);
    QCOMPARE(copied->getVariant().toString(), QStringLiteral("deep"));
    original->setBlockStartTime(1);
    // Changing the original afterwards leaves the copy unchanged, so the copy owns its own data.
    QVERIFY(copied->getBlockStartTime() != 1);

    target.block.getCombinerController()->resetAllData();
    // Resetting the combined block's controller removes every track from the manager's root.
    QCOMPARE(root->getChildrenCount(), 0);
}

void tst_QCombinerTrackManger::trackManagerLink()
{
    // No track manager exists at this point, because deepCopy's manager lived on its stack and has
    // already been destroyed.
    QCOMPARE(QCombinerTrackManger::getTrackManger(), nullptr);
    auto* first = new QTrackManager;
    QCOMPARE(QCombinerTrackManger::getTrackManger(), first);
    QTrackManager second;
    // The static getter keeps returning the first manager created, even while a second one exists.
    QCOMPARE(QCombinerTrackManger::getTrackManger(), first);
    first->addRef();
    // addRef and release balance each other, so the link remains. The final release drops the
    // count to its end, and the getter then returns null.
    first->release();
    QCOMPARE(QCombinerTrackManger::getTrackManger(), first);
    first->release();
    QCOMPARE(QCombinerTrackManger::getTrackManger(), nullptr);
}

void tst_QCombinerTrackManger::followsCombinedEdits()
{
    QTrackManager trackManager;
    QTrackItemChunk* track = trackManager.creatTrackItem();
    trackManager.insertTrack(track, 0);
    // The combined block is created through the track manager, so edits made to it reach the
    // manager.
    QMediaBlockChunk* block = trackManager.creatAddBlockChunk(track, P, 0, blockMediaType(256), 0, 0);
    QCombinerTrackManger combiner;
    combiner.setCombinerMediaChunk(block);
    QMediaBlockChunk* sub = combiner.addMediaChunk(BlockMediaPhoto, 0, 50, 50, 0);
    QList<QMediaBlockChunk*> operated;
    connect(&trackManager, &QTrackManager::emitBlockOperatedChange,
            [&operated](QMediaBlockChunk* edited, int) { operated << edited; });
    block->setBlockDuration(P / 2);
    trackManager.blockMoveOperated(block, QTrackManager::BlockEndEdge);
    // Halving the block's duration to P / 2 and reporting an end-edge move puts the sub-block's
    // 50% start at P / 4.
    QCOMPARE(sub->getBlockStartTime(), P / 4);
    // The manager signals the sub-block first and then the combined block.
    QCOMPARE(operated, (QList<QMediaBlockChunk*>{sub, block}));
}

// QTEST_MAIN generates main(). The .moc include supplies the meta-object code for the test class
// declared in this file.
QTEST_MAIN(tst_QCombinerTrackManger)
#include "tst_QCombinerTrackManger.moc"
