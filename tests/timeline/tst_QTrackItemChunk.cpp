#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {
// A track with its blocks; tracks do not delete their blocks, so the fixture does.
struct Track
{
    QTrackItemChunk track;
    std::vector<std::unique_ptr<QMediaBlockChunk>> blocks;

    QMediaBlockChunk* add(qint64 start, int check = 0, int id = 0)
    {
        blocks.emplace_back(new QMediaBlockChunk);
        QMediaBlockChunk* block = blocks.back().get();
        block->setBlockStartTime(start);
        block->SetCheck(check);
        block->setMediaUniqueID(id);
        track.addChildren(block);
        return block;
    }
    ~Track() { track.removeAllchildren(); }
};

QList<QBaseTrackChunk*> blocksOf(const std::vector<IBaseChunk*>& list)
{
    QList<QBaseTrackChunk*> out;
    for (IBaseChunk* chunk : list)
        out << static_cast<QBaseTrackChunk*>(chunk);
    return out;
}
}

class tst_QTrackItemChunk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newTrack();
    void settingsRoundTrip();
    void order_data();
    void order();
    void orderByPressTime();
    void neighbours();
    void emptyTrack();
    void mediaOrder();
    void checkStatesSaveAndRestore();
    void tempBlocks();
    void copyTrackData();
};

void tst_QTrackItemChunk::initTestCase() { QTreeNode::useCorrectVersion(true); }

void tst_QTrackItemChunk::newTrack()
{
    QTrackItemChunk track;
    QCOMPARE(track.getItemHeight(), 80);
    QVERIFY(track.trackIsVisible());
    QVERIFY(!track.trackIsLocked());
    QVERIFY(!track.trackIsMuted());
    QCOMPARE(track.getTrackName(), std::string());
    QCOMPARE(track.getHeaderImage(), std::string());
    QCOMPARE(track.getTrackTypeId(), 0);
    QVERIFY(!track.getIsMainTrack());
    QCOMPARE(track.getMainTrackAttribute(), 0);
    QVERIFY(!track.getIsReverseTrack());
    QVERIFY(!track.getIsEmptyTrack());
    QVERIFY(!track.getIsReverseEmptyTrack());
    QVERIFY(!track.getIsFixedTrack());
    QVERIFY(!track.getIsSubitemTrack());
    QCOMPARE(track.getCombinerMedia(), nullptr);
    QVERIFY(!track.isFile());
    QVERIFY(track.getTempBlock().isEmpty());
}

void tst_QTrackItemChunk::settingsRoundTrip()
{
    QTrackItemChunk track;
    track.setTrackName("Voice");
    track.setHeaderImage("mic");
    track.setItemHeight(56);
    track.setTrackVisible(false);
    track.setTrackLocked(true);
    track.setTrackMuted(true);
    track.setTrackTypeId(3);
    // What the header and the commands read back from the node's storage.
    QCOMPARE(track.getStringValue("TRACK_HEADER_NAME_KEY"), std::string("Voice"));
    QCOMPARE(track.getStringValue("TRACK_HEADER_IMG_KEY"), std::string("mic"));
    QCOMPARE(track.getIntValue("TRACK_ITEM_HEIGH_KEY"), 56);
    QCOMPARE(track.getBoolValue("TRACK_IS_VISIBLE_KEY"), false);
    QCOMPARE(track.getBoolValue("TRACK_IS_LOCKED_KEY"), true);
    QCOMPARE(track.getBoolValue("TRACK_IS_MUTED_KEY"), true);
    QCOMPARE(track.getIntValue("TRACK_TRACI_TYPEID_KEY"), 3);
}

void tst_QTrackItemChunk::order_data()
{
    // Blocks at 0, 10 and 10 in child order; the third one is checked.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("ascending time") << 0 << QList<int>{0, 2, 1};
    QTest::newRow("descending time") << 1 << QList<int>{1, 2, 0};
    QTest::newRow("check state, ascending") << 2 << QList<int>{0, 1, 2};
    QTest::newRow("check state, descending") << 3 << QList<int>{1, 0, 2};
}

void tst_QTrackItemChunk::order()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, expected);
    Track t;
    QList<QBaseTrackChunk*> made{t.add(0), t.add(10), t.add(10, 2)};
    std::vector<IBaseChunk*> list{nullptr};
    if (mode < 2)
        t.track.getLocationSortList(list, mode == 0, false);
    else
        t.track.getMainLocationSortList(list, mode == 2);
    QList<QBaseTrackChunk*> want;
    for (int i : expected)
        want << made[i];
    QCOMPARE(blocksOf(list), want);
}

void tst_QTrackItemChunk::orderByPressTime()
{
    Track t;
    QMediaBlockChunk* a = t.add(0);
    QMediaBlockChunk* b = t.add(5);
    a->setBlockStartTime(50);
    a->svaePressSortTime();
    a->setBlockStartTime(0);
    b->svaePressSortTime();
    std::vector<IBaseChunk*> list;
    t.track.getLocationSortList(list, true, true);
    QCOMPARE(blocksOf(list), (QList<QBaseTrackChunk*>{b, a}));
    t.track.getLocationSortList(list, true, false);
    QCOMPARE(blocksOf(list), (QList<QBaseTrackChunk*>{a, b}));
}

void tst_QTrackItemChunk::neighbours()
{
    Track t;
    QMediaBlockChunk* at0 = t.add(0);
    QMediaBlockChunk* at10 = t.add(10);
    QMediaBlockChunk* at10b = t.add(10, 2);
    QMediaBlockChunk* at4 = t.add(4);
    QCOMPARE(t.track.getFirstLocationNode(), at0);
    QCOMPARE(t.track.getLastLocationNode(), at10);
    QCOMPARE(t.track.getNextLocationNode(at0), at4);
    QCOMPARE(t.track.getNextLocationNode(at4), at10);
    QCOMPARE(t.track.getNextLocationNode(at10), nullptr);
    QCOMPARE(t.track.getNextLocationNode(at10b), nullptr);
    QCOMPARE(t.track.getPreviousLocationNode(at10b), at4);
    QCOMPARE(t.track.getPreviousLocationNode(at10), at4);
    QCOMPARE(t.track.getPreviousLocationNode(at0), nullptr);
    QCOMPARE(t.track.getNextLocationNode(nullptr), nullptr);
    QCOMPARE(t.track.getPreviousLocationNode(nullptr), nullptr);
}

void tst_QTrackItemChunk::emptyTrack()
{
    QTrackItemChunk track;
    QMediaBlockChunk outside;
    QCOMPARE(track.getFirstLocationNode(), nullptr);
    QCOMPARE(track.getLastLocationNode(), nullptr);
    QCOMPARE(track.getNextLocationNode(&outside), nullptr);
    QCOMPARE(track.getPreviousLocationNode(&outside), nullptr);
    QList<int> ids{7};
    track.getMediaSortID(ids);
    QVERIFY(ids.isEmpty());
}

void tst_QTrackItemChunk::mediaOrder()
{
    Track t;
    QMediaBlockChunk* first = t.add(2000, 0, 21);
    t.add(0, 0, 20);
    QMediaBlockChunk* ghost = t.add(1000, 0, 99);
    ghost->setRealBodyChunk(first);

    QList<int> ids;
    t.track.getMediaSortID(ids);
    QCOMPARE(ids, (QList<int>{20, 21}));

    t.track.saveMediaTempSortID();
    ghost->setBlockStartTime(5000);
    QVERIFY(t.track.isSameMediaSort());
    first->setBlockStartTime(-1);
    QVERIFY(!t.track.isSameMediaSort());
    t.track.getMediaTempSortID(ids);
    QCOMPARE(ids, (QList<int>{20, 21}));
}

void tst_QTrackItemChunk::checkStatesSaveAndRestore()
{
    QTrackItemChunk root;
    Track one;
    Track two;
    root.addChildren(&one.track);
    root.addChildren(&two.track);
    QMediaBlockChunk* a = one.add(0, 2);
    QMediaBlockChunk* b = one.add(10);
    QMediaBlockChunk* c = two.add(0, 2);
    QCOMPARE(root.getCheckCount(), 2);

    root.saveChildCheckState();
    root.setCheckAllItem(false);
    b->SetCheck(2);
    QCOMPARE(root.getCheckCount(), 1);
    root.restoreChildCheckState();
    QCOMPARE(a->GetCheck(), 2);
    QCOMPARE(b->GetCheck(), 0);
    QCOMPARE(c->GetCheck(), 2);
    QCOMPARE(root.getCheckCount(), 2);
    root.removeAllchildren();
}

void tst_QTrackItemChunk::tempBlocks()
{
    Track t;
    QMediaBlockChunk* kept = t.add(0);
    QMediaBlockChunk x;
    QMediaBlockChunk y;
    t.track.addTempBlock(&x);
    t.track.addTempBlock(&y);
    QCOMPARE(t.track.getTempBlock(), (QList<QTreeNode*>{&x, &y}));
    QCOMPARE(t.track.getChildrenCount(), 1);
    t.track.saveTempBlock();
    QVERIFY(t.track.getTempBlock().isEmpty());
    QCOMPARE(t.track.getChildrenList(), (std::vector<QTreeNode*>{kept, &x, &y}));
    QCOMPARE(x.getParent(), &t.track);

    t.track.addTempBlock(&x);
    t.track.clearTempBlockList();
    QVERIFY(t.track.getTempBlock().isEmpty());
    t.track.removeChildNote(&x, false);
    t.track.removeChildNote(&y, false);
}

void tst_QTrackItemChunk::copyTrackData()
{
    Track source;
    source.add(0);
    source.track.setTrackName("Main");
    source.track.setHeaderImage("img");
    source.track.setItemHeight(120);
    source.track.setIsMainTrack(true);
    source.track.setMainTrackAttribute(3);
    source.track.setIsReverseTrack(true);
    source.track.setIsEmptyTrack(true);
    source.track.setIsFixedTrack(true);
    source.track.setIsSubitemTrack(true);
    source.track.setTrackVisible(false);
    source.track.setTrackLocked(true);
    source.track.setTrackMuted(true);
    source.track.setIsReverseEmptyTrack(true);
    source.track.setTrackTypeId(5);
    int host = 0;
    source.track.setWatermarkObject(&host);
    source.track.SetID(4);

    QTrackItemChunk copy;
    copy.copyTrackData(&source.track);
    QCOMPARE(copy.getTrackName(), std::string("Main"));
    QCOMPARE(copy.getHeaderImage(), std::string("img"));
    QVERIFY(copy.getIsMainTrack());
    QCOMPARE(copy.getMainTrackAttribute(), 3);
    QVERIFY(copy.getIsReverseTrack());
    QVERIFY(copy.getIsEmptyTrack());
    QVERIFY(copy.getIsFixedTrack());
    QVERIFY(copy.getIsSubitemTrack());
    QVERIFY(!copy.trackIsVisible());
    QVERIFY(copy.trackIsLocked());
    QVERIFY(copy.trackIsMuted());
    QVERIFY(copy.getIsReverseEmptyTrack());
    QCOMPARE(copy.getTrackTypeId(), 5);
    // Not copied: height, host objects, id and blocks.
    QCOMPARE(copy.getItemHeight(), 80);
    QCOMPARE(copy.getWatermarkObject(), nullptr);
    QCOMPARE(copy.GetID(), 0);
    QCOMPARE(copy.getChildrenCount(), 0);
}

QTEST_MAIN(tst_QTrackItemChunk)
#include "tst_QTrackItemChunk.moc"
