/*
 * Tests for QEffectController, the per-block holder of head and tail effects, and for
 * QTLAudioController. Each QMediaBlockChunk hands out its own controllers. Head and tail
 * QEffectHeadTailChunk objects sit in one slot each and are listed as children of an effect-chunks
 * node, which is created on demand and released by releaseDatas. Removing or replacing an effect
 * detaches it without deleting it, so several tests take ownership with std::unique_ptr first.
 * Effect durations are kept both as absolute times and as ratios of the owning block's duration,
 * and two sync calls convert between them.
 */
#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"

#include <QtTest>

#include <memory>

class tst_QEffectController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void effectBlock();
    void headTailSupport_data();
    void headTailSupport();
    void headCreatedOnce();
    void replacingDetachesWithoutDeleting();
    void removeOnlyFromOwnSlot();
    void headTailList();
    void ratioAndTime();
    void copyEffects();
    void copyOntoAudioBlockKeepsNothing();
    void releaseDatas();
    void dragSlots();
    void audioController();
};

void tst_QEffectController::initTestCase() { QTreeNode::useCorrectVersion(true); }

// A new effect is a head effect of the head-tail type with a minimum duration of 1. resetHeadTail
// clears its media type and effect duration back to 0.
void tst_QEffectController::effectBlock()
{
    QEffectHeadTailChunk effect;
    QCOMPARE(effect.getMediaType(), BlockMediaHeadTail);
    QVERIFY(effect.stretchEnable());
    QVERIFY(!effect.getHaveAudioEnable());
    QVERIFY(!effect.getHaveVideoEnable());
    QCOMPARE(effect.getEffectType(), BlockEffectHeadTail);
    QVERIFY(effect.getIsHeadHeadTail());
    QCOMPARE(effect.getMinimumDuration(), qint64(1));
    QCOMPARE(effect.getParentMediaChunk(), nullptr);
    QCOMPARE(effect.getEffectMediaType(), 0);
    effect.setBlockDuration(5);
    effect.resetHeadTail();
    QCOMPARE(int(effect.getMediaType()), 0);
    QCOMPARE(effect.getEffectDuration(), qint64(0));
}

void tst_QEffectController::headTailSupport_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("supported");
    QTest::newRow("audio") << int(BlockMediaAudio) << false;
    QTest::newRow("video") << int(BlockMediaVideo) << true;
    QTest::newRow("text") << int(BlockMediaText) << true;
    // Kind 6, named as audio with another bit set, is supported, unlike plain audio.
    QTest::newRow("audio with another bit") << 6 << true;
}

void tst_QEffectController::headTailSupport()
{
    QFETCH(int, kind);
    QFETCH(bool, supported);
    QMediaBlockChunk block;
    block.setMediaType(static_cast<blockMediaType>(kind));
    QEffectController* effects = block.getEffectController();
    QCOMPARE(effects->isSupportHeadTail(), supported);
    // When head-tail effects are not supported, no head is created and the controller stays empty
    // with no effect-chunks node.
    QEffectHeadTailChunk* head = effects->addHeadTailHead(1000000);
    QCOMPARE(head != nullptr, supported);
    QCOMPARE(effects->isEmpty(), !supported);
    QCOMPARE(effects->getEffectChunks() != nullptr, supported);

    // The unique_ptr owns the effect until the controller accepts it. Ownership is released only
    // when the controller has taken it; otherwise the pointer deletes the effect.
    auto outside = std::make_unique<QEffectHeadTailChunk>();
    outside->setIsHeadHeadTail(false);
    effects->addHeadTailChunk(outside.get());
    QCOMPARE(effects->getHeadTail(false) == outside.get(), supported);
    if (supported)
        outside.release();

    // A controller that does not belong to a block supports nothing, and its add calls return
    // null.
    QEffectController lonely;
    QVERIFY(!lonely.isSupportHeadTail());
    QCOMPARE(lonely.addHeadTailLast(5), nullptr);
}

void tst_QEffectController::headCreatedOnce()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    QEffectController* effects = block.getEffectController();
    QEffectHeadTailChunk* head = effects->addHeadTailHead(2000000);
    QVERIFY(head);
    QVERIFY(head->getIsHeadHeadTail());
    QCOMPARE(head->getParentMediaChunk(), &block);
    // Adding a head a second time returns the existing head and only updates its duration, so the
    // node still has one child.
    QCOMPARE(effects->addHeadTailHead(3000000), head);
    QCOMPARE(head->getBlockDuration(), qint64(3000000));
    QCOMPARE(effects->getEffectChunks()->getChildrenCount(), 1);

    QEffectHeadTailChunk* tail = effects->addHeadTailLast(1000000);
    QVERIFY(tail && tail != head);
    QVERIFY(!tail->getIsHeadHeadTail());
    QCOMPARE(effects->getEffectChunks()->getChildrenCount(), 2);
}

void tst_QEffectController::replacingDetachesWithoutDeleting()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    QEffectController* effects = block.getEffectController();
    // Replacing the tail detaches the old one without deleting it, so the old tail is held here to
    // be freed later.
    std::unique_ptr<QEffectHeadTailChunk> old(effects->addHeadTailLast(1000000));
    auto* fresh = new QEffectHeadTailChunk;
    fresh->setIsHeadHeadTail(false);
    effects->addHeadTailChunk(fresh);
    QCOMPARE(effects->getHeadTail(false), fresh);
    QCOMPARE(effects->getEffectChunks()->indexOf(old.get()), -1);
    QCOMPARE(effects->getEffectChunks()->indexOf(fresh), 0);
    QCOMPARE(fresh->getParentMediaChunk(), &block);
    // Adding the effect that already holds its slot leaves it there once.
    effects->addHeadTailChunk(fresh);
    QCOMPARE(effects->getEffectChunks()->getChildrenCount(), 1);
    // The old tail is still readable after the replacement, which shows it was not deleted.
    QCOMPARE(old->getBlockDuration(), qint64(1000000));
}

void tst_QEffectController::removeOnlyFromOwnSlot()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    QEffectController* effects = block.getEffectController();
    QEffectHeadTailChunk* head = effects->addHeadTailHead(1000000);
    QEffectHeadTailChunk stranger;
    // A remove call ignores an effect that is not in a slot and ignores null, leaving the head in
    // place.
    effects->removeHeadTailChunk(&stranger);
    effects->removeHeadTailChunk(nullptr);
    QCOMPARE(effects->getHeadTail(true), head);
    QCOMPARE(effects->getEffectChunks()->getChildrenCount(), 1);

    // Removal does not delete the effect, so ownership is taken before removing.
    std::unique_ptr<QEffectHeadTailChunk> removed(head);
    effects->removeHeadTailChunk(head);
    QCOMPARE(effects->getHeadTail(true), nullptr);
    QVERIFY(effects->isEmpty());
    QCOMPARE(removed->getBlockDuration(), qint64(1000000));

    std::unique_ptr<QEffectHeadTailChunk> tail(effects->addHeadTailLast(7));
    effects->removeHeadTailLast();
    QCOMPARE(effects->getHeadTail(false), nullptr);
    QVERIFY(effects->isEmpty());
}

void tst_QEffectController::headTailList()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    QEffectController* effects = block.getEffectController();
    std::vector<QEffectHeadTailChunk*> list;
    // The list is empty when there are no effects. The head comes before the tail even though the
    // tail was added first.
    effects->getHeadTailList(list);
    QVERIFY(list.empty());
    QEffectHeadTailChunk* tail = effects->addHeadTailLast(5);
    effects->getHeadTailList(list);
    QCOMPARE(list, (std::vector<QEffectHeadTailChunk*>{tail}));
    QEffectHeadTailChunk* head = effects->addHeadTailHead(5);
    list.clear();
    effects->getHeadTailList(list);
    QCOMPARE(list, (std::vector<QEffectHeadTailChunk*>{head, tail}));
}

void tst_QEffectController::ratioAndTime()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    block.setBlockDuration(8000000);
    QEffectController* effects = block.getEffectController();
    QEffectHeadTailChunk* head = effects->addHeadTailHead(2000000);
    QEffectHeadTailChunk* tail = effects->addHeadTailLast(1000000);
    // The ratios are taken from the block's 8000000 duration: 2000000 gives 25 and 1000000 gives
    // 12.5.
    QVERIFY(effects->syncEffectTimeToRatio());
    QCOMPARE(head->getDurationRatio(), 25.0);
    QCOMPARE(tail->getDurationRatio(), 12.5);

    block.setBlockDuration(4000000);
    tail->setMinimumDuration(600000);
    // With the block at 4000000, the head's 25% becomes 1000000. The tail's 12.5% would be 500000,
    // which is below its 600000 minimum, so it is raised to the minimum and its ratio becomes
    // 600000 / 4000000 = 15.
    QVERIFY(effects->syncEffectRatioToTime());
    QCOMPARE(head->getBlockDuration(), qint64(1000000));
    // Raised to its minimum, with the ratio following.
    QCOMPARE(tail->getBlockDuration(), qint64(600000));
    QCOMPARE(tail->getDurationRatio(), 15.0);

    QEffectController lonely;
    // Without a block there is nothing to convert against, so the sync returns false.
    QVERIFY(!lonely.syncEffectRatioToTime());
}

void tst_QEffectController::copyEffects()
{
    QMediaBlockChunk source;
    source.setMediaType(BlockMediaVideo);
    QEffectHeadTailChunk* head = source.getEffectController()->addHeadTailHead(2000000);
    head->setBlockName("fade in");
    head->setDurationRatio(20.0);
    head->setEffectMediaType(4);
    head->setAttribute(40, true);
    QMediaBlockChunk target;
    target.setMediaType(BlockMediaVideo);
    QEffectHeadTailChunk* kept = target.getEffectController()->addHeadTailHead(1);

    // The copy writes the source head's duration, name, ratio, media type and attributes into the
    // target's existing head instead of replacing that object.
    target.getEffectController()->copyEffectCtrlData(*source.getEffectController());
    // The slot's own effect takes the data; no tail appears where the source had none.
    QCOMPARE(target.getEffectController()->getHeadTail(true), kept);
    QCOMPARE(kept->getBlockDuration(), qint64(2000000));
    QCOMPARE(kept->getBlockName(), std::string("fade in"));
    QCOMPARE(kept->getDurationRatio(), 20.0);
    QCOMPARE(kept->getEffectMediaType(), 4);
    QVERIFY(kept->getAttribute(40));
    QCOMPARE(target.getEffectController()->getHeadTail(false), nullptr);
    QCOMPARE(target.getEffectController()->getEffectChunks()->getChildrenCount(), 1);
}

void tst_QEffectController::copyOntoAudioBlockKeepsNothing()
{
    QMediaBlockChunk source;
    source.setMediaType(BlockMediaVideo);
    source.getEffectController()->addHeadTailHead(2000000);
    source.getEffectController()->addHeadTailLast(2000000);
    QMediaBlockChunk target;
    target.setMediaType(BlockMediaAudio);
    // The audio target does not support head-tail effects, so the copy leaves it with no head, no
    // tail and no node.
    target.getEffectController()->copyEffectCtrlData(*source.getEffectController());
    QCOMPARE(target.getEffectController()->getHeadTail(true), nullptr);
    QCOMPARE(target.getEffectController()->getHeadTail(false), nullptr);
    QVERIFY(target.getEffectController()->isEmpty());
}

void tst_QEffectController::releaseDatas()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    QEffectController* effects = block.getEffectController();
    effects->addHeadTailHead(1);
    effects->addHeadTailLast(1);
    effects->addEffestItem(new QEffectHeadTailChunk);
    effects->addEffestItem(nullptr);
    // The count is 3: head, tail and the extra item. The null item is not added.
    QCOMPARE(effects->getEffectChunks()->getChildrenCount(), 3);
    // releaseDatas drops the node and both slots. A later add creates them again.
    effects->releaseDatas();
    QCOMPARE(effects->getEffectChunks(), nullptr);
    QCOMPARE(effects->getHeadTail(true), nullptr);
    QCOMPARE(effects->getHeadTail(false), nullptr);
    effects->addHeadTailHead(1);
    QVERIFY(!effects->isEmpty());
}

void tst_QEffectController::dragSlots()
{
    QEffectController effects;
    QEffectHeadTailChunk a;
    QEffectHeadTailChunk b;
    effects.setDragHeadTailChunk(&a, true);
    effects.setDragHeadTailChunk(&b, false);
    QCOMPARE(effects.getDragHeadTailChunk(true), &a);
    QCOMPARE(effects.getDragHeadTailChunk(false), &b);
    // The drag slots are kept apart from the head and tail slots, so filling them does not make
    // the controller non-empty.
    QVERIFY(effects.isEmpty());
    QVERIFY(!effects.getRatioChangeEnable());
}

void tst_QEffectController::audioController()
{
    QMediaBlockChunk block;
    QTLAudioController* audio = block.getAudioController();
    // A new audio controller reports volume 0.5 and zero fades, both for its current values and
    // for its press values.
    QCOMPARE(audio->getAudioVolume(false), 0.5);
    QCOMPARE(audio->getAudioVolume(true), 0.5);
    QCOMPARE(audio->getFadeInTime(false), qint64(0));
    QCOMPARE(audio->getFadeOutTime(false), qint64(0));
    QVERIFY(!audio->getAudioMute());
    QVERIFY(!audio->getActiveVolume());
    QVERIFY(!audio->getFadeShow());
    QCOMPARE(audio->getMediaRefreshObject(), nullptr);

    audio->setAudioVolume(1.0);
    audio->setFadeInTime(100);
    audio->setFadeOutTime(200);
    // Values set before savePressValue change only the current values. The press values still
    // report the defaults until they are saved.
    QCOMPARE(audio->getAudioVolume(true), 0.5);
    QCOMPARE(audio->getFadeInTime(true), qint64(0));
    audio->savePressValue();
    audio->setAudioVolume(0.25);
    // After saving, the press values keep 1.0, 100 and 200 while the current volume moves on to
    // 0.25.
    QCOMPARE(audio->getAudioVolume(true), 1.0);
    QCOMPARE(audio->getAudioVolume(false), 0.25);
    QCOMPARE(audio->getFadeInTime(true), qint64(100));
    QCOMPARE(audio->getFadeOutTime(true), qint64(200));
}

// QTEST_MAIN generates main(). The .moc include supplies the meta-object code for the test class
// declared in this file.
QTEST_MAIN(tst_QEffectController)
#include "tst_QEffectController.moc"
