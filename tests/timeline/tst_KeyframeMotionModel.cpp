/*
 * Exercises the keyframe and motion model of timeline media blocks without a GUI. It covers the
 * support policy for each media kind, stable time sorting, drag limits between neighbouring
 * keyframes, the copy rules for keyframes, motions and whole blocks, selection counts on removal,
 * and the accepted effect type list. Blocks come from makeBlock, and keyframes come from
 * addKeyframe, which hands each one to the block's keyframe controller. Effect data lives in
 * HostEffectData holders whose live instances are counted. cleanup runs after every test and fails
 * it if any holder is still alive, so each test must free whatever holders it creates.
 */
#include "HostEffectData.h"

#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "widgets/views/IBaseChunk.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Model times are microseconds, so 5 * kMs is 5,000 and 10 * kSecond is 10,000,000.
constexpr qint64 kMs = 1000;
constexpr qint64 kSecond = 1000000;

// The defaults give a video block at 0 with zero length; only dragLimits needs a real start and
// duration. The kind is an int so that data-driven rows can carry it.
std::unique_ptr<QMediaBlockChunk> makeBlock(int kind = BlockMediaVideo, qint64 start = 0, qint64 duration = 0)
{
    auto block = std::make_unique<QMediaBlockChunk>();
    block->setMediaType(blockMediaType(kind));
    block->setBlockStartTime(start);
    block->setBlockDuration(duration);
    return block;
}

// A negative data value leaves the keyframe without an effect holder. Otherwise the holder carries
// the value that HostEffectData::valueOf reads back. The raw pointer is returned so tests can
// check identity after the controller has taken the keyframe.
QKeyframeChunk* addKeyframe(QMediaBlockChunk* block, qint64 time, int data = -1)
{
    auto* keyframe = new QKeyframeChunk;
    keyframe->setKeyframeTime(time);
    if (data >= 0) {
        auto* holder = new HostEffectData(data);
        keyframe->setMediaDataController(holder);
        // The keyframe keeps its own hold on the holder, as later valueOf reads show. Dropping the
        // creating reference here therefore ties the holder's life to the keyframe, which the
        // alive() check in cleanup relies on.
        holder->release();
    }
    block->getKeyframeController()->addKeyframe(keyframe);
    return keyframe;
}

// Converts the controller's time-sorted view into typed pointers. The static_cast relies on a
// keyframe controller listing only QKeyframeChunk entries. The controller's own list order is left
// as it was, as sortIsStableBothWays checks.
std::vector<QKeyframeChunk*> sorted(QTLKeyframeController* controller, bool ascending)
{
    std::vector<IBaseChunk*> list;
    controller->getLocationSortList(list, ascending);
    std::vector<QKeyframeChunk*> keyframes;
    for (IBaseChunk* chunk : list)
        keyframes.push_back(static_cast<QKeyframeChunk*>(chunk));
    return keyframes;
}
}

class tst_KeyframeMotionModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, once that test's blocks and local chunks are gone, so a
    // leaked effect holder fails the test that leaked it.
    void cleanup() { QCOMPARE(HostEffectData::alive(), 0); }

    void supportFollowsPolicyAndKind_data();
    void supportFollowsPolicyAndKind();
    void sortIsStableBothWays();
    void sortWithoutListLeavesTheResult();
    void dragLimits_data();
    void dragLimits();
    void keyframeCopiesTakeTimeTypeAndClonedData();
    void compareInfoNeedsDataOnBothSides();
    void blockCopyCopiesKeyframesUnderThePolicy();
    void releaseAllDestroysAndCountsSelection();
    void acceptedTypes();
    void motionListInsertsAtIndex_data();
    void motionListInsertsAtIndex();
    void motionIndexOfAndEditButton();
    void motionCopyClonesDataOnce();
};

void tst_KeyframeMotionModel::supportFollowsPolicyAndKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("supported");

    // Under Default the media kind decides: video and photo blocks support keyframes and motions,
    // while audio and text blocks do not. Always and Never override the kind.
    QTest::newRow("video, default") << int(BlockMediaVideo) << int(TL::PolicySupportDefault) << true;
    QTest::newRow("audio, default") << int(BlockMediaAudio) << int(TL::PolicySupportDefault) << false;
    QTest::newRow("text, default") << int(BlockMediaText) << int(TL::PolicySupportDefault) << false;
    QTest::newRow("photo, default") << int(BlockMediaPhoto) << int(TL::PolicySupportDefault) << true;
    QTest::newRow("audio, always") << int(BlockMediaAudio) << int(TL::PolicySupportAlways) << true;
    QTest::newRow("video, never") << int(BlockMediaVideo) << int(TL::PolicySupportNever) << false;
}

void tst_KeyframeMotionModel::supportFollowsPolicyAndKind()
{
    QFETCH(int, kind);
    QFETCH(int, policy);
    QFETCH(bool, supported);
    auto block = makeBlock(kind);
    // A fresh block starts with Default on both controllers, so the kind alone decides until a
    // policy is set.
    QCOMPARE(block->getKeyframeController()->getSupportKeyframe(), TL::PolicySupportDefault);
    QCOMPARE(block->getMotionController()->getSupportMotion(), TL::PolicySupportDefault);
    block->getKeyframeController()->setSupportKeyframe(TL::PolicySupport(policy));
    block->getMotionController()->setSupportMotion(TL::PolicySupport(policy));
    QCOMPARE(block->getKeyframeController()->isSupportKeyframe(), supported);
    QCOMPARE(block->getMotionController()->isSupportMotion(), supported);
}

void tst_KeyframeMotionModel::sortIsStableBothWays()
{
    auto block = makeBlock();
    // The keyframes are inserted out of order, with two sharing 5 ms, so the sort must both
    // reorder them and keep equal times in insertion order.
    QKeyframeChunk* first5 = addKeyframe(block.get(), 5 * kMs);
    QKeyframeChunk* at2 = addKeyframe(block.get(), 2 * kMs);
    QKeyframeChunk* second5 = addKeyframe(block.get(), 5 * kMs);
    QTLKeyframeController* controller = block->getKeyframeController();
    QCOMPARE(sorted(controller, true), (std::vector<QKeyframeChunk*>{at2, first5, second5}));
    // Descending order still puts first5 before second5: equal times keep insertion order in both
    // directions, rather than the ascending result simply being reversed.
    QCOMPARE(sorted(controller, false), (std::vector<QKeyframeChunk*>{first5, second5, at2}));
    // The list itself keeps insertion order.
    QCOMPARE(controller->indexAt(0), first5);
    QCOMPARE(controller->indexOf(second5), 2);
}

void tst_KeyframeMotionModel::sortWithoutListLeavesTheResult()
{
    auto block = makeBlock();
    QKeyframeChunk outsider;
    std::vector<IBaseChunk*> list{&outsider};
    block->getKeyframeController()->getLocationSortList(list, true);
    // The outsider is still in the vector, so sorting an empty controller does not clear the list
    // it is given.
    QCOMPARE(list.size(), size_t(1));
    // While the list is empty, indexOf yields 0 for a chunk the controller does not hold.
    // motionIndexOfAndEditButton shows -1 once there are entries.
    QCOMPARE(block->getKeyframeController()->indexOf(&outsider), 0);
    QCOMPARE(block->getKeyframeController()->count(), 0);
}

void tst_KeyframeMotionModel::dragLimits_data()
{
    // The bounds are timeline times: the play start of 10 s plus the keyframe time, kept 1 ms
    // inside each neighbour. The middle keyframe at 2 s gets 10 s + 1 s + 1 ms = 11,001,000 and 10
    // s + 4 s - 1 ms = 13,999,000. The first keyframe has no left neighbour, so its low bound is
    // the play start. The last has no right neighbour, so its high bound is 10 s + 5 s.
    QTest::addColumn<int>("which");
    QTest::addColumn<qint64>("trimStart");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");

    // Keyframes at 1, 2 and 4 s of a block playing 5 s from 10 s.
    QTest::newRow("middle: 1 ms inside both neighbours") << 1 << qint64(0) << true << qint64(11001000)
                                                         << qint64(13999000);
    QTest::newRow("first: from the play start") << 0 << qint64(0) << true << 10 * kSecond << qint64(11999000);
    QTest::newRow("last: to the play end") << 2 << qint64(0) << true << qint64(12001000) << 15 * kSecond;
    // A 1 s left trim moves each keyframe's timeline position back by 1 s, giving 10,001,000 and
    // 12,999,000 for the middle keyframe.
    QTest::newRow("trimmed by 1 s: the times shift left") << 1 << kSecond << true << qint64(10001000)
                                                          << qint64(12999000);
    // For a keyframe the controller does not hold, the call returns false and leaves both outputs
    // at the -7 the test preloads.
    QTest::newRow("a keyframe of no list") << -1 << qint64(0) << false << qint64(-7) << qint64(-7);
}

void tst_KeyframeMotionModel::dragLimits()
{
    QFETCH(int, which);
    QFETCH(qint64, trimStart);
    QFETCH(bool, found);
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    auto block = makeBlock(BlockMediaVideo, 10 * kSecond, 5 * kSecond);
    block->setSourceDoration(20 * kSecond);
    block->setTrimLeftTimeLeng(trimStart);
    // The keyframes are added out of time order, so the bounds must come from neighbours in time,
    // not from neighbours in the list.
    QKeyframeChunk* keyframes[] = {addKeyframe(block.get(), 4 * kSecond), addKeyframe(block.get(), 1 * kSecond),
                                   addKeyframe(block.get(), 2 * kSecond)};
    // In time order: 1 s, 2 s, 4 s.
    QKeyframeChunk* byTime[] = {keyframes[1], keyframes[2], keyframes[0]};
    QKeyframeChunk stranger;
    qint64 gotLow = -7;
    qint64 gotHigh = -7;
    // Guards the rows: if the trim did not reach getPlayTrimStartTime unchanged, every expected
    // bound would be off by the trim.
    QCOMPARE(block->getPlayTrimStartTime(), trimStart);
    QCOMPARE(block->getKeyframeController()->getKeyFrameSection(which < 0 ? &stranger : byTime[which], gotLow, gotHigh),
             found);
    QCOMPARE(gotLow, low);
    QCOMPARE(gotHigh, high);
}

void tst_KeyframeMotionModel::keyframeCopiesTakeTimeTypeAndClonedData()
{
    QKeyframeChunk source;
    source.setKeyframeTime(7 * kMs);
    source.setEffectMediaType(3);
    source.SetCheck(2);
    auto* data = new HostEffectData(42);
    source.setMediaDataController(data);
    data->release();

    // The copy constructor takes the time and the media type, reports the keyframe effect type and
    // resets the check state to 0, even though the source was checked.
    QKeyframeChunk copy(source);
    QCOMPARE(copy.getEffectType(), BlockEffectKeyframe);
    QCOMPARE(copy.getKeyframeTime(), 7 * kMs);
    QCOMPARE(copy.getEffectMediaType(), 3);
    QCOMPARE(copy.GetCheck(), 0);
    // A separate holder with the same value, and two live holders, show that the data was cloned
    // rather than shared.
    QVERIFY(copy.getMediaDataController() != source.getMediaDataController());
    QCOMPARE(HostEffectData::valueOf(copy.getMediaDataController()), 42);
    QCOMPARE(HostEffectData::alive(), 2);

    // Assigning from a keyframe without data keeps the target's own.
    QKeyframeChunk bare;
    bare.setKeyframeTime(9 * kMs);
    copy = bare;
    QCOMPARE(copy.getKeyframeTime(), 9 * kMs);
    QCOMPARE(HostEffectData::valueOf(copy.getMediaDataController()), 42);

    // The base holder clones to nothing: the copy ends up without data.
    QKeyframeChunk based;
    auto* plain = new QBaseKeyframeInfo(nullptr);
    based.setMediaDataController(plain);
    plain->release();
    copy = based;
    QCOMPARE(copy.getMediaDataController(), nullptr);
}

void tst_KeyframeMotionModel::compareInfoNeedsDataOnBothSides()
{
    auto block = makeBlock();
    QKeyframeChunk* a = addKeyframe(block.get(), 0, 1);
    QKeyframeChunk* b = addKeyframe(block.get(), 10 * kMs, 1);
    QKeyframeChunk* c = addKeyframe(block.get(), 20 * kMs, 2);
    QKeyframeChunk* none = addKeyframe(block.get(), 30 * kMs);
    // Both keyframes carry 1, so they match; 1 against 2 does not.
    QVERIFY(a->compareInfo(*b));
    QVERIFY(!a->compareInfo(*c));
    // When either side has no holder, the comparison passes in both directions. Only two holders
    // with different values make compareInfo false.
    QVERIFY(none->compareInfo(*c));
    QVERIFY(c->compareInfo(*none));
}

void tst_KeyframeMotionModel::blockCopyCopiesKeyframesUnderThePolicy()
{
    auto source = makeBlock();
    addKeyframe(source.get(), 3 * kMs, 5)->SetCheck(2);
    addKeyframe(source.get(), 1 * kMs, 6);

    auto video = makeBlock();
    addKeyframe(video.get(), 8 * kMs, 9);
    // copyBlockData replaces the target's keyframes: the 8 ms keyframe is gone and the count is
    // the source's 2. Entry 0 is the 3 ms keyframe, so the copy keeps the source's list order
    // instead of sorting by time.
    video->copyBlockData(*source);
    QTLKeyframeController* copied = video->getKeyframeController();
    QCOMPARE(copied->count(), 2);
    QCOMPARE(copied->indexAt(0)->getKeyframeTime(), 3 * kMs);
    QCOMPARE(HostEffectData::valueOf(copied->indexAt(0)->getMediaDataController()), 5);
    // Each copy is re-parented to the target block. Its check state is reset, so the target's
    // selection count stays 0 even though the source's 3 ms keyframe was checked.
    QCOMPARE(copied->indexAt(0)->getParentMediaChunk(), static_cast<QTLMediaChunk*>(video.get()));
    QCOMPARE(copied->indexAt(0)->GetCheck(), 0);
    QCOMPARE(copied->keyframeNotes()->getCheckCount(), 0);

    // An audio-only block takes the policy but keeps its keyframes.
    auto audio = makeBlock(BlockMediaAudio);
    addKeyframe(audio.get(), 8 * kMs, 9);
    source->getKeyframeController()->setSupportKeyframe(TL::PolicySupportDefault);
    audio->getKeyframeController()->setSupportKeyframe(TL::PolicySupportAlways);
    // The source's policy is Default, which the policy table marks as unsupported for audio. After
    // the copy, the audio block reports that policy and still holds only its own 8 ms keyframe.
    audio->getKeyframeController()->copyKeyframeData(source->getKeyframeController());
    QCOMPARE(audio->getKeyframeController()->getSupportKeyframe(), TL::PolicySupportDefault);
    QCOMPARE(audio->getKeyframeController()->count(), 1);
    QCOMPARE(audio->getKeyframeController()->indexAt(0)->getKeyframeTime(), 8 * kMs);
}

void tst_KeyframeMotionModel::releaseAllDestroysAndCountsSelection()
{
    auto block = makeBlock();
    // Checking a held keyframe updates the keyframeNotes count at once, and removing a checked
    // keyframe lowers it.
    addKeyframe(block.get(), 1 * kMs, 1)->SetCheck(2);
    QKeyframeChunk* second = addKeyframe(block.get(), 2 * kMs, 2);
    QTLKeyframeController* controller = block->getKeyframeController();
    QCOMPARE(controller->keyframeNotes()->getCheckCount(), 1);
    second->SetCheck(2);
    QCOMPARE(controller->keyframeNotes()->getCheckCount(), 2);
    // A second removal of the same keyframe fails. Removal clears the parent without deleting the
    // keyframe, so the test deletes it itself to bring alive() back to zero.
    QVERIFY(controller->removeKeyframe(second));
    QVERIFY(!controller->removeKeyframe(second));
    QCOMPARE(controller->keyframeNotes()->getCheckCount(), 1);
    QCOMPARE(second->getParent(), nullptr);
    delete second;
    // releaseAll destroys the remaining keyframe together with its holder, so no HostEffectData is
    // left.
    controller->releaseAll();
    QCOMPARE(controller->count(), 0);
    QCOMPARE(HostEffectData::alive(), 0);
}

void tst_KeyframeMotionModel::acceptedTypes()
{
    QTLEffectAcceptTypeMgr types;
    QVERIFY(types.isEmpty());
    QVERIFY(!types.findType(3));
    QCOMPARE(types.count(), 0);
    // Ids are not deduplicated: 3 is stored twice, so after one removal it is still found and the
    // count is 2 (3 and 7). Removing an absent id changes nothing.
    types.addType(3);
    types.addType(3);
    types.addType(7);
    types.removeType(3);
    QVERIFY(types.findType(3));
    QCOMPARE(types.count(), 2);
    types.removeType(12);
    QCOMPARE(types.count(), 2);

    // Copying replaces the target's ids, it does not merge them.
    QTLEffectAcceptTypeMgr target;
    target.addType(99);
    types.copyListToMgr(&target);
    QVERIFY(!target.findType(99));
    QCOMPARE(target.count(), 2);
    // A null target leaves types untouched; its two ids still reach the copy constructed next.
    types.copyListToMgr(nullptr);
    const QTLEffectAcceptTypeMgr copy(types);
    QCOMPARE(copy.count(), 2);
    target.reset();
    QVERIFY(target.isEmpty());

    // The list travels with a block copy.
    auto source = makeBlock();
    // The accepted list lives on the motion controller. copyBlockData replaces the block's 5 with
    // the source's 4.
    source->getMotionController()->effectAccepteTypeMgr()->addType(4);
    auto block = makeBlock();
    block->getMotionController()->effectAccepteTypeMgr()->addType(5);
    block->copyBlockData(*source);
    QVERIFY(block->getMotionController()->effectAccepteTypeMgr()->findType(4));
    QVERIFY(!block->getMotionController()->effectAccepteTypeMgr()->findType(5));
}

void tst_KeyframeMotionModel::motionListInsertsAtIndex_data()
{
    // insertMotion receives index after two motions have been added; position is where the
    // inserted motion ends up.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("position");

    QTest::newRow("past the end appends") << 5 << 2;
    QTest::newRow("at the end appends") << 2 << 2;
    QTest::newRow("negative appends") << -1 << 2;
    QTest::newRow("at 0 becomes first") << 0 << 0;
    QTest::newRow("at 1 goes between") << 1 << 1;
}

void tst_KeyframeMotionModel::motionListInsertsAtIndex()
{
    QFETCH(int, index);
    QFETCH(int, position);
    auto block = makeBlock();
    QTLMotionController* motions = block->getMotionController();
    // These motions live on the stack and are declared after block, so they are destroyed before
    // it. Clearing the controller first leaves it holding no pointers to them.
    QMotionBlockChunk first;
    QMotionBlockChunk second;
    QMotionBlockChunk inserted;
    motions->addMotion(&first);
    motions->addMotion(&second);
    motions->insertMotion(&inserted, index);
    QCOMPARE(motions->count(), 3);
    QCOMPARE(motions->indexOf(&inserted), position);
    // Insertion points the motion at the block that owns the controller.
    QCOMPARE(inserted.getParentMediaChunk(), static_cast<QTLMediaChunk*>(block.get()));
    // The controller does not own its motions.
    motions->clear();
    QCOMPARE(motions->count(), 0);
    QCOMPARE(inserted.getParent(), nullptr);
}

void tst_KeyframeMotionModel::motionIndexOfAndEditButton()
{
    auto block = makeBlock();
    QTLMotionController* motions = block->getMotionController();
    QMotionBlockChunk builtIn;
    builtIn.setIsBuiltIn(true);
    QMotionBlockChunk foreign;
    // With an empty list, indexOf yields 0 for a motion the controller does not hold. With one
    // entry, the same lookup yields -1.
    QCOMPARE(motions->indexOf(&foreign), 0);
    QCOMPARE(motions->indexAt(0), nullptr);
    // The edit button stays hidden while only the built-in motion is present, and appears once a
    // motion that is not built in is added.
    QVERIFY(!motions->isShowEditBtn());
    motions->addMotion(&builtIn);
    QCOMPARE(motions->indexOf(&foreign), -1);
    QVERIFY(!motions->isShowEditBtn());
    QMotionBlockChunk added;
    motions->addMotion(&added);
    QVERIFY(motions->isShowEditBtn());
    // Removal succeeds once; repeating it, or passing null, returns false.
    QVERIFY(motions->removeMotion(&added));
    QVERIFY(!motions->removeMotion(&added));
    QVERIFY(!motions->removeMotion(nullptr));
    // Removal hands the motion back without forgetting its block.
    QCOMPARE(added.getParentMediaChunk(), static_cast<QTLMediaChunk*>(block.get()));
    // Detaches builtIn before the stack motions go out of scope ahead of block.
    motions->clear();
}

void tst_KeyframeMotionModel::motionCopyClonesDataOnce()
{
    QMotionBlockChunk source;
    source.setMotionStartTime(2 * kSecond);
    source.setMotionDurtion(3 * kSecond);
    source.setEffectMediaType(6);
    source.setIsBuiltIn(true);
    source.setStartDrag(true);
    source.setVariant(QStringLiteral("zoom"));
    int setting = 0;
    source.setMediaSettingData(&setting);
    auto* data = new HostEffectData(11);
    source.setMediaDataController(data);
    data->release();

    QMotionBlockChunk copy;
    auto* own = new HostEffectData(12);
    copy.setMediaDataController(own);
    own->release();
    // copyMotionData takes the start, duration, media type, built-in flag and variant. It does not
    // take the drag flag or the setting-data pointer, and the effect type stays motion. The
    // source's holder is cloned, and the copy's own holder carrying 12 is released.
    copy.copyMotionData(source);
    QCOMPARE(copy.getMotionStartTime(), 2 * kSecond);
    QCOMPARE(copy.getMotionDurtion(), 3 * kSecond);
    QCOMPARE(copy.getEffectMediaType(), 6);
    QVERIFY(copy.getIsBuiltIn());
    QVERIFY(!copy.getStartDrag());
    QCOMPARE(copy.getVariant().toString(), QStringLiteral("zoom"));
    QCOMPARE(copy.getMediaSettingData(), nullptr);
    QCOMPARE(copy.getEffectType(), BlockEffectMotion);
    QCOMPARE(HostEffectData::valueOf(copy.getMediaDataController()), 11);
    // The copy's old holder is gone; the clone is held once.
    QCOMPARE(HostEffectData::alive(), 2);

    // From a motion without data the copy keeps its own.
    QMotionBlockChunk bare;
    copy.copyMotionData(bare);
    QCOMPARE(HostEffectData::valueOf(copy.getMediaDataController()), 11);
}

// A GUI-less main is enough, because no widget is created in these tests.
QTEST_GUILESS_MAIN(tst_KeyframeMotionModel)
#include "tst_KeyframeMotionModel.moc"
