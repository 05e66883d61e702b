/*
 * Exercises QMediaBlockChunk through its public accessors. It covers the defaults of a new block,
 * trim and play times with and without speed sections, and minimum durations checked against an
 * expected JSON table. It also covers which kinds count as ratio speed, controllers made on first
 * use, reference counting of a host data controller, and what copyBlockData carries over or leaves
 * out. HostText supplies host-owned media data and counts live instances, deletions and references
 * so that ownership can be checked. init resets the global speed switch and those counters before
 * every test, and fillSource fills a source block for the two copy tests.
 */
#include "TimelineExpected.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/model/QBaseMediaDataController.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QtTest>

#include <memory>

namespace {
// The host's data: a text it owns, counted so that a test sees every copy and deletion.
class HostText : public QBaseMediaDataController
{
public:
    // Heap-allocates a QString from the text and hands it to the base as the media data; the
    // destructor below is what frees it.
    explicit HostText(const QString& text)
        : QBaseMediaDataController(new QString(text))
    {
        // alive counts instances that exist right now: it rises here and falls in the destructor.
        ++alive;
    }
    ~HostText() override
    {
        // Lets tests see destruction: alive falls and deleted rises, so a test can check that a
        // controller went away exactly once.
        --alive;
        ++deleted;
        // The QString was allocated in the constructor, so each instance frees its own string
        // through text().
        delete text();
    }
    // Casts the base's untyped media data back to the QString made in the constructor.
    QString* text() { return static_cast<QString*>(mediaData()); }
    // A clone is a new HostText over a copy of the current text, so an edit to one never reaches
    // the other, as copyChangesIndependently checks; like any new instance it starts with refs 1.
    QBaseMediaDataController* mediaClone() override { return new HostText(*text()); }
    // Mirrors each reference taken in refs before passing it on to the base's own count.
    void addRef() override
    {
        ++refs;
        QBaseMediaDataController::addRef();
    }
    // refs is decremented before delegating, so the mirror is updated before the base handles the
    // release.
    void release() override
    {
        --refs;
        QBaseMediaDataController::release();
    }

    // Starts at 1 for the reference the creator holds; a block that adopts the controller raises
    // it to 2.
    int refs = 1;
    // Shared across all instances and reset to zero by init before each test.
    static int alive;
    static int deleted;
};
int HostText::alive = 0;
int HostText::deleted = 0;
}

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class tst_QMediaBlockChunk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newBlock();
    void trimViewWithoutSections_data();
    void trimViewWithoutSections();
    void speedControllerFollowsSwitch();
    void trimViewThroughSections();
    void minimumDuration_data();
    void minimumDuration();
    void ratioSpeed_data();
    void ratioSpeed();
    void controllersOnFirstUse();
    void dataControllerReleasedOnce();
    void copyBlockData();
    void copyChangesIndependently();
    void copyAudioOnlyWithBackground_data();
    void copyAudioOnlyWithBackground();
};

// Called once before all tests, so every tree node made in any test sees the same setting.
void tst_QMediaBlockChunk::initTestCase() { QTreeNode::useCorrectVersion(true); }

// The speed-edit switch and the HostText counters are global, so each test starts with speed off
// and zero counts, whatever the previous test left behind.
void tst_QMediaBlockChunk::init()
{
    QTLBasePrivateCommonApi::setEitdSpeedEnable(false);
    HostText::alive = 0;
    HostText::deleted = 0;
}

// A default block has duration ratio 100 and start ratio 0, group indexes of -1 and the refresh
// flag set, with every optional pointer and flag empty. The speed controller stays null because
// init turned the switch off.
void tst_QMediaBlockChunk::newBlock()
{
    QMediaBlockChunk block;
    QCOMPARE(block.getDurationRatio(), 100.0);
    QCOMPARE(block.getStartTimeRatio(), 0.0);
    QCOMPARE(block.getGroupIndex(), -1);
    QCOMPARE(block.getGroupTempIndex(), -1);
    QVERIFY(block.getIsNeedRefreshMediaData());
    QCOMPARE(block.getMediaDataController(), nullptr);
    QCOMPARE(block.getMediaData(), nullptr);
    QCOMPARE(block.getSpeedRateController(), nullptr);
    QCOMPARE(block.getVideoRefreshObject(), nullptr);
    QCOMPARE(block.getCombinerParent(), nullptr);
    QVERIFY(!block.getVariant().isValid());
    QVERIFY(!block.getEditingSign());
    QVERIFY(!block.getFixedMedia());
    QVERIFY(!block.getBoolValue("RNTL_MEDIA_REVERSE_KEY"));
}

// Each row gives a media kind and the trim start and right values the block must report: photo and
// combined blocks report zero trims, while audio and video keep what was set.
void tst_QMediaBlockChunk::trimViewWithoutSections_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("trimStart");
    QTest::addColumn<qint64>("trimRight");
    QTest::newRow("audio keeps its trims") << int(BlockMediaAudio) << qint64(1000000) << qint64(2000000);
    QTest::newRow("video keeps its trims") << int(BlockMediaVideo) << qint64(1000000) << qint64(2000000);
    QTest::newRow("photo is stretchable") << int(BlockMediaPhoto) << qint64(0) << qint64(0);
    QTest::newRow("combined is stretchable") << int(BlockMediaCombined) << qint64(0) << qint64(0);
}

// With no speed sections, the trim duration is the block duration (3000000) whatever the trims
// are. The play getters always show the raw trims, and only the trim start and right getters
// depend on the kind.
void tst_QMediaBlockChunk::trimViewWithoutSections()
{
    QFETCH(int, kind);
    QFETCH(qint64, trimStart);
    QFETCH(qint64, trimRight);
    QMediaBlockChunk block;
    block.setMediaType(static_cast<blockMediaType>(kind));
    block.setBlockStartTime(7000000);
    block.setBlockDuration(3000000);
    block.setTrimLeftTimeLeng(1000000);
    block.setTrimRightTimeLeng(2000000);
    QCOMPARE(block.getTrimDuration(), qint64(3000000));
    QCOMPARE(block.getTrimStartTime(), trimStart);
    QCOMPARE(block.getTrimRightTime(), trimRight);
    QCOMPARE(block.getPlayStartTime(), qint64(7000000));
    QCOMPARE(block.getPlayDuration(), qint64(3000000));
    QCOMPARE(block.getPlayTrimDuration(), qint64(3000000));
    QCOMPARE(block.getPlayTrimStartTime(), qint64(1000000));
    QCOMPARE(block.getPlayTrimRightTime(), qint64(2000000));
    QCOMPARE(block.getSpeedRateController(), nullptr);
}

// The speed controller is made lazily: it is null while the switch is off, created on the first
// call after the switch is on, and returned again on later calls.
void tst_QMediaBlockChunk::speedControllerFollowsSwitch()
{
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaAudio);
    block.setBlockDuration(3000000);
    QCOMPARE(block.getTrimDuration(), qint64(3000000));
    QCOMPARE(block.getSpeedRateController(), nullptr);

    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    QVERIFY(QTLBasePrivateCommonApi::getEditSpeedEnable());
    QTLSpeedRateController* made = block.getSpeedRateController();
    QVERIFY(made);
    QCOMPARE(block.getSpeedRateController(), made);

    // Once made, the block keeps it when the switch goes off again.
    QTLBasePrivateCommonApi::setEitdSpeedEnable(false);
    QCOMPARE(block.getSpeedRateController(), made);
}

// Once a speed controller exists, the trim getters read its source trim values instead of the
// block's own, so this photo block reports 500000 rather than zero for its trim start.
void tst_QMediaBlockChunk::trimViewThroughSections()
{
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaPhoto);
    block.setBlockDuration(4000000);
    block.setTrimLeftTimeLeng(1000000);
    // With sections the source trims answer, stretchable or not.
    QTLSpeedRateController* speed = block.getSpeedRateController();
    // Before any source trim is set, the trim duration still equals the block duration of 4000000.
    QCOMPARE(block.getTrimDuration(), qint64(4000000));
    speed->setSrcTrimStartTime(500000);
    speed->setSrcTrimDuration(2000000);
    speed->setSrcTrimRightTime(250000);
    QCOMPARE(block.getTrimStartTime(), qint64(500000));
    QCOMPARE(block.getTrimDuration(), qint64(2000000));
    QCOMPARE(block.getTrimRightTime(), qint64(250000));
}

// Rows come from the "minimum" table of the expected JSON, each holding the inputs and four
// expected results; the row name lists the inputs so that a failing row can be found.
void tst_QMediaBlockChunk::minimumDuration_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("head");
    QTest::addColumn<qint64>("tail");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<bool>("ratioChange");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("noEffectTrue");
    QTest::addColumn<qint64>("noEffectFalse");
    QTest::addColumn<qint64>("noTrans");
    for (const QJsonValue& row : timelineExpected("minimum")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("stored %lld, head %lld, tail %lld%s%s", jsonTime(o["stored"]), jsonTime(o["head"]),
                      jsonTime(o["tail"]), o["combined"].toBool() ? ", combined" : "",
                      o["ratioChange"].toBool() ? ", ratio change" : "")
            << jsonTime(o["stored"]) << jsonTime(o["head"]) << jsonTime(o["tail"]) << o["combined"].toBool()
            << o["ratioChange"].toBool() << jsonTime(o["minimum"]) << jsonTime(o["noEffectTrue"])
            << jsonTime(o["noEffectFalse"]) << jsonTime(o["noTrans"]);
    }
}

// Builds a video block with a stored minimum, optional head and tail effects, an optional combiner
// parent and a ratio-change setting, then compares four minimum getters with the row. QTEST reads
// each expected value by column name.
void tst_QMediaBlockChunk::minimumDuration()
{
    QFETCH(qint64, stored);
    QFETCH(qint64, head);
    QFETCH(qint64, tail);
    QFETCH(bool, combined);
    QFETCH(bool, ratioChange);
    // parent is declared before block, so it is destroyed after block and outlives the pointer
    // block holds to it.
    QMediaBlockChunk parent;
    QMediaBlockChunk block;
    block.setMediaType(BlockMediaVideo);
    block.setMinimumDuration(stored);
    // A head or tail of zero means the row has none, so no effect is added; when one is added, the
    // call must return the new effect.
    if (head > 0)
        QVERIFY(block.getEffectController()->addHeadTailHead(head));
    if (tail > 0)
        QVERIFY(block.getEffectController()->addHeadTailLast(tail));
    if (combined)
        block.setCombinerParent(&parent);
    block.getEffectController()->setRatioChangeEnable(ratioChange);

    QTEST(block.getMinimumDuration(), "minimum");
    QTEST(block.getMinimumDurationNoEffect(true), "noEffectTrue");
    QTEST(block.getMinimumDurationNoEffect(false), "noEffectFalse");
    QTEST(block.getMinimumDurationNoTrans(), "noTrans");
}

// Ratio speed is expected only for audio or video blocks inside a combiner. A photo, the raw kind
// 3 and a top-level block all report false.
void tst_QMediaBlockChunk::ratioSpeed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<bool>("ratio");
    QTest::newRow("audio sub-block") << int(BlockMediaAudio) << true << true;
    QTest::newRow("video sub-block") << int(BlockMediaVideo) << true << true;
    QTest::newRow("photo sub-block") << int(BlockMediaPhoto) << true << false;
    QTest::newRow("audio and video bits") << 3 << true << false;
    QTest::newRow("top-level audio") << int(BlockMediaAudio) << false << false;
}

void tst_QMediaBlockChunk::ratioSpeed()
{
    QFETCH(int, kind);
    QFETCH(bool, combined);
    QFETCH(bool, ratio);
    // parent outlives block, which may point at it as its combiner parent.
    QMediaBlockChunk parent;
    QMediaBlockChunk block;
    block.setMediaType(static_cast<blockMediaType>(kind));
    if (combined)
        block.setCombinerParent(&parent);
    QCOMPARE(block.getIsRatioSpeed(), ratio);
    // A plain QTLMediaChunk never reports ratio speed, whatever its kind.
    QTLMediaChunk plain;
    plain.setMediaType(static_cast<blockMediaType>(kind));
    QVERIFY(!plain.getIsRatioSpeed());
}

// Each controller getter creates its controller on the first call and returns the same pointer
// afterwards; the effect and combiner controllers also point back at the block.
void tst_QMediaBlockChunk::controllersOnFirstUse()
{
    QMediaBlockChunk block;
    QEffectController* effects = block.getEffectController();
    QVERIFY(effects);
    QCOMPARE(effects->getMediaChunk(), &block);
    QCOMPARE(block.getEffectController(), effects);
    QTLAudioController* audio = block.getAudioController();
    QVERIFY(audio);
    QCOMPARE(block.getAudioController(), audio);
    QTLTransitionController* transitions = block.getTransitionController();
    QVERIFY(transitions);
    QCOMPARE(block.getTransitionController(), transitions);
    QTLMotionController* motions = block.getMotionController();
    QVERIFY(motions);
    QCOMPARE(block.getMotionController(), motions);
    QTLCombinerController* combiner = block.getCombinerController();
    QVERIFY(combiner);
    QCOMPARE(combiner->getParentChunk(), &block);
    QCOMPARE(block.getCombinerController(), combiner);
    QTLMediaSignController* signs = block.getSignController();
    QVERIFY(signs);
    QCOMPARE(block.getSignController(), signs);
    QTLKeyframeController* keyframes = block.getKeyframeController();
    QVERIFY(keyframes);
    QCOMPARE(block.getKeyframeController(), keyframes);
}

// Checks the reference protocol: adopting a controller takes one reference, adopting the same one
// again takes none, and replacing a controller releases the old one.
void tst_QMediaBlockChunk::dataControllerReleasedOnce()
{
    auto* data = new HostText(QStringLiteral("keyframes"));
    {
        QMediaBlockChunk block;
        // refs goes from 1 to 2: the test's own reference plus the block's.
        block.setMediaDataController(data);
        QCOMPARE(data->refs, 2);
        QCOMPARE(block.getMediaData(), static_cast<void*>(data->text()));
        // Dropping the test's reference leaves the block as the sole owner, and the object stays
        // alive.
        data->release();
        QCOMPARE(HostText::alive, 1);
        // Giving the block what it holds already changes nothing.
        block.setMediaDataController(data);
        // A count of 1 shows that no extra reference was taken, so the block's single release at
        // destruction is enough to free it.
        QCOMPARE(data->refs, 1);
    }
    // Destroying the block released its reference, and the controller was deleted exactly once.
    QCOMPARE(HostText::alive, 0);
    QCOMPARE(HostText::deleted, 1);

    auto* first = new HostText(QStringLiteral("a"));
    auto* second = new HostText(QStringLiteral("b"));
    {
        QMediaBlockChunk block;
        block.setMediaDataController(first);
        // Setting second releases first, so first keeps only the test's reference while second has
        // two.
        block.setMediaDataController(second);
        QCOMPARE(first->refs, 1);
        QCOMPARE(second->refs, 2);
        // first is freed here by its last release; second lives on through the block until the
        // scope ends.
        first->release();
        second->release();
        QCOMPARE(HostText::alive, 1);
    }
    QCOMPARE(HostText::alive, 0);
}

namespace {
// Sets every field that copyBlockData is checked for, including those that must not be copied,
// using host only as a pointer for the object fields. It needs the speed switch on, because
// getSpeedRateController returns null while the switch is off.
void fillSource(QMediaBlockChunk& source, int* host)
{
    source.setWatermarkEnable(true);
    source.setAudioBgEnable(true);
    source.setBlockName("take 1");
    source.setBlockSpeed(500);
    source.setBlockStartTime(2000000);
    source.setBlockDuration(3000000);
    source.setBlockRightAppendLeng(100000);
    source.setBoolValue("RNTL_MEDIA_REVERSE_KEY", true);
    QImage icon(400, 200, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    source.setBlockIcon(icon, false);
    source.setMediaType(BlockMediaVideo);
    source.setTempRow(3);
    source.setTrimLeftTimeLeng(1000000);
    source.setTrimRightTimeLeng(2000000);
    source.setVariant(QStringLiteral("host value"));
    source.setSourceDoration(6100000);
    source.setLoopFileDuration(7000000);
    source.setAttribute(5, true);
    source.setAttribute(100, true);
    source.setDurationRatio(40.0);
    source.setStartTimeRatio(30.0);
    source.setGroupIndex(2);
    source.setGroupTempIndex(1);
    source.setMediaUniqueID(9);
    source.SetCheck(2);
    source.setFixedMedia(true);
    source.setWatermarkObject(host);
    source.setAudioBgObject(host);
    source.setPlayObject(host);
    source.setMediaSettingData(host);
    source.setIsNeedRefreshMediaData(false);
    source.getAudioController()->setAudioVolume(0.8);
    source.getAudioController()->setFadeInTime(300000);
    source.getAudioController()->setFadeOutTime(400000);
    source.getTransitionController()->setSupportTransition(TL::PolicySupportAlways);
    source.getMotionController()->setSupportMotion(TL::PolicySupportNever);
    QEffectHeadTailChunk* head = source.getEffectController()->addHeadTailHead(500000);
    head->setVariant(QStringLiteral("fade"));
    source.getEffectController()->addHeadTailLast(250000);
    // The block takes its own reference, so dropping the creator's reference leaves refs at 1,
    // with the block as the sole owner.
    source.setMediaDataController(new HostText(QStringLiteral("keyframes")));
    source.getMediaDataController()->release();
    // Two speed sections; the source trims set below are then read back through the speed
    // controller.
    QList<QTLSpeedRateInfo> sections{{2000000, 4000000}, {4100000, 2100000}};
    source.getSpeedRateController()->setMultiSpeedRate(sections);
    source.getSpeedRateController()->setSrcTrimStartTime(500000);
    source.getSpeedRateController()->setSrcTrimDuration(1500000);
    source.getSpeedRateController()->setSrcTrimRightTime(4100000);
}
}

// Copies a filled source into a new block and checks each field. Head and tail effects become new
// objects parented to the copy. The data controller is cloned, so each side holds one reference,
// and two HostText objects live until the scope ends.
void tst_QMediaBlockChunk::copyBlockData()
{
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    int host = 0;
    {
        QMediaBlockChunk source;
        fillSource(source, &host);
        QMediaBlockChunk copy;
        copy.copyBlockData(source);

        QVERIFY(copy.getWatermarkEnable());
        QVERIFY(copy.getAudioBgEnable());
        QCOMPARE(copy.getBlockName(), std::string("take 1"));
        QCOMPARE(copy.getBlockSpeed(), 500u);
        QCOMPARE(copy.getBlockStartTime(), qint64(2000000));
        // The sort value follows the block start time: 2000000 as a double.
        QCOMPARE(copy.getSortValue(), 2000000.0);
        QCOMPARE(copy.getBlockDuration(), qint64(3000000));
        QCOMPARE(copy.getBlockRightAppendLeng(), qint64(100000));
        QVERIFY(copy.getBoolValue("RNTL_MEDIA_REVERSE_KEY"));
        QCOMPARE(copy.getBlockIcon().size(), QSize(400, 200));
        QCOMPARE(copy.getMediaType(), BlockMediaVideo);
        // A video block is not stretchable and reports both audio and video.
        QVERIFY(!copy.stretchEnable());
        QVERIFY(copy.getHaveAudioEnable());
        QVERIFY(copy.getHaveVideoEnable());
        QCOMPARE(copy.getTempRow(), 3);
        QCOMPARE(copy.getTrimLeftTimeLeng(), qint64(1000000));
        QCOMPARE(copy.getTrimRightTimeLeng(), qint64(2000000));
        QCOMPARE(copy.getVariant().toString(), QStringLiteral("host value"));
        QCOMPARE(copy.getSourceDuration(), qint64(6100000));
        QCOMPARE(copy.getLoopFileDuration(), qint64(7000000));
        QVERIFY(copy.getAttribute(5));
        QVERIFY(copy.getAttribute(100));
        QCOMPARE(copy.getDurationRatio(), 40.0);
        QCOMPARE(copy.getStartTimeRatio(), 30.0);
        QCOMPARE(copy.getGroupIndex(), 2);
        QCOMPARE(copy.getGroupTempIndex(), 1);
        QCOMPARE(copy.getMediaUniqueID(), 9);
        QCOMPARE(copy.getAudioController()->getAudioVolume(false), 0.8);
        QCOMPARE(copy.getAudioController()->getFadeInTime(false), qint64(300000));
        QCOMPARE(copy.getAudioController()->getFadeOutTime(false), qint64(400000));
        QCOMPARE(copy.getTransitionController()->getSupportTransition(), TL::PolicySupportAlways);
        QCOMPARE(copy.getMotionController()->getSupportMotion(), TL::PolicySupportNever);

        // getHeadTail(true) gives the head effect and getHeadTail(false) the tail.
        QEffectHeadTailChunk* head = copy.getEffectController()->getHeadTail(true);
        QEffectHeadTailChunk* tail = copy.getEffectController()->getHeadTail(false);
        QVERIFY(head && tail);
        // The head is a separate object carrying the same duration and variant, with the copy as
        // its parent.
        QVERIFY(head != source.getEffectController()->getHeadTail(true));
        QCOMPARE(head->getBlockDuration(), qint64(500000));
        QCOMPARE(head->getVariant().toString(), QStringLiteral("fade"));
        QCOMPARE(head->getParentMediaChunk(), &copy);
        QVERIFY(!tail->getIsHeadHeadTail());
        QCOMPARE(tail->getBlockDuration(), qint64(250000));
        // Exactly the two copied effects, with nothing added on top of them.
        QCOMPARE(copy.getEffectController()->getEffectChunks()->getChildrenCount(), 2);

        QTLSpeedRateController* speed = copy.getSpeedRateController();
        QCOMPARE(speed->getMultiSpeedRate(), source.getSpeedRateController()->getMultiSpeedRate());
        QCOMPARE(speed->getSrcTrimStartTime(), qint64(500000));
        QCOMPARE(speed->getSrcTrimDuration(), qint64(1500000));
        QCOMPARE(speed->getSrcTrimRightTime(), qint64(4100000));

        auto* data = static_cast<HostText*>(copy.getMediaDataController());
        // The copy holds a clone made through mediaClone rather than the source's own controller.
        QVERIFY(data && data != source.getMediaDataController());
        QCOMPARE(*data->text(), QStringLiteral("keyframes"));
        // Each side holds exactly one reference to its own controller.
        QCOMPARE(data->refs, 1);
        QCOMPARE(static_cast<HostText*>(source.getMediaDataController())->refs, 1);

        // Not copied: selection, the fixed flag, the host's objects, the refresh flag.
        QCOMPARE(copy.GetCheck(), 0);
        QVERIFY(!copy.getFixedMedia());
        QCOMPARE(copy.getWatermarkObject(), nullptr);
        QCOMPARE(copy.getAudioBgObject(), nullptr);
        QCOMPARE(copy.getPlayObject(), nullptr);
        QCOMPARE(copy.getMediaSettingData(), nullptr);
        QVERIFY(copy.getIsNeedRefreshMediaData());
        // The source's controller plus the copy's clone.
        QCOMPARE(HostText::alive, 2);
    }
    QCOMPARE(HostText::alive, 0);
    // Both controllers were deleted when the two blocks left scope.
    QCOMPARE(HostText::deleted, 2);
}

// Changes every kind of copied field on the copy, then checks that the source kept its values,
// which shows the copy shares no state with it.
void tst_QMediaBlockChunk::copyChangesIndependently()
{
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    int host = 0;
    QMediaBlockChunk source;
    fillSource(source, &host);
    const QList<QTLSpeedRateInfo> sourceSections = source.getSpeedRateController()->getMultiSpeedRate();
    // Held on the heap so that the copy can be destroyed first while the source lives on.
    auto copy = std::make_unique<QMediaBlockChunk>();
    copy->copyBlockData(source);

    copy->setBlockName("other");
    copy->setBlockStartTime(1);
    copy->setAttribute(5, false);
    copy->setVariant(QStringLiteral("changed"));
    copy->getEffectController()->getHeadTail(true)->setBlockDuration(1);
    copy->getEffectController()->getHeadTail(true)->setVariant(QStringLiteral("changed"));
    QList<QTLSpeedRateInfo> one{{6100000, 6000000}};
    copy->getSpeedRateController()->setMultiSpeedRate(one);
    copy->getSpeedRateController()->setSrcTrimStartTime(0);
    *static_cast<HostText*>(copy->getMediaDataController())->text() = QStringLiteral("changed");
    copy->getAudioController()->setAudioVolume(0.1);

    QCOMPARE(source.getBlockName(), std::string("take 1"));
    QCOMPARE(source.getBlockStartTime(), qint64(2000000));
    QVERIFY(source.getAttribute(5));
    QCOMPARE(source.getVariant().toString(), QStringLiteral("host value"));
    QCOMPARE(source.getEffectController()->getHeadTail(true)->getBlockDuration(), qint64(500000));
    QCOMPARE(source.getEffectController()->getHeadTail(true)->getVariant().toString(), QStringLiteral("fade"));
    QCOMPARE(source.getSpeedRateController()->getMultiSpeedRate(), sourceSections);
    QCOMPARE(source.getSpeedRateController()->getSrcTrimStartTime(), qint64(500000));
    QCOMPARE(*static_cast<HostText*>(source.getMediaDataController())->text(), QStringLiteral("keyframes"));
    QCOMPARE(source.getAudioController()->getAudioVolume(false), 0.8);

    // The copy goes first; the source still has everything it owns.
    copy.reset();
    // Only the source's controller remains; the copy's clone was deleted together with the copy.
    QCOMPARE(HostText::alive, 1);
    QCOMPARE(source.getEffectController()->getEffectChunks()->getChildrenCount(), 2);
    QCOMPARE(*static_cast<HostText*>(source.getMediaDataController())->text(), QStringLiteral("keyframes"));
}

// Audio settings travel only when the source has background audio enabled; the target's own flag
// before the copy makes no difference.
void tst_QMediaBlockChunk::copyAudioOnlyWithBackground_data()
{
    QTest::addColumn<bool>("sourceBackground");
    QTest::addColumn<bool>("targetBackground");
    QTest::addColumn<bool>("copied");
    QTest::newRow("source has it") << true << false << true;
    QTest::newRow("both have it") << true << true << true;
    QTest::newRow("source lacks it") << false << true << false;
    QTest::newRow("neither has it") << false << false << false;
}

void tst_QMediaBlockChunk::copyAudioOnlyWithBackground()
{
    QFETCH(bool, sourceBackground);
    QFETCH(bool, targetBackground);
    QFETCH(bool, copied);
    QMediaBlockChunk source;
    source.setMediaType(BlockMediaAudio);
    source.setAudioBgEnable(sourceBackground);
    source.getAudioController()->setAudioVolume(1.0);
    source.getAudioController()->setFadeInTime(200000);
    source.getAudioController()->setFadeOutTime(300000);
    QMediaBlockChunk copy;
    copy.setAudioBgEnable(targetBackground);
    copy.copyBlockData(source);
    // The flag itself is copied first, so the source's flag decides.
    QCOMPARE(copy.getAudioBgEnable(), sourceBackground);
    // When nothing is copied, the copy keeps the audio controller defaults: volume 0.5 and zero
    // fades.
    QCOMPARE(copy.getAudioController()->getAudioVolume(false), copied ? 1.0 : 0.5);
    QCOMPARE(copy.getAudioController()->getFadeInTime(false), copied ? qint64(200000) : qint64(0));
    QCOMPARE(copy.getAudioController()->getFadeOutTime(false), copied ? qint64(300000) : qint64(0));
}

// Generates main, which runs the slots in declaration order; the moc include is needed because
// this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(tst_QMediaBlockChunk)
#include "tst_QMediaBlockChunk.moc"
