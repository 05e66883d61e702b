/*
 * Checks QTrackItemChunk as the parent of block chunks: default and stored settings, the four
 * block orderings, neighbour lookup by location, media id order, saved check states, temporary
 * blocks, copying of track settings, and time-range queries. Track is a fixture that
 * heap-allocates blocks, attaches them as children, and detaches them before its unique_ptrs free
 * them. checkRange derives the expected answer of a range query from the track's own full sorted
 * list. Each range test is therefore judged against that list rather than a hand-written one.
 */
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// A track with its blocks; tracks do not delete their blocks, so the fixture does.
struct Track
{
    QTrackItemChunk track;
    // Owns the blocks attached to track; declared after it, so it is destroyed first, after the
    // destructor body has detached every block.
    std::vector<std::unique_ptr<QMediaBlockChunk>> blocks;

    // Check state and media id default to 0. The returned pointer stays valid until the Track is
    // destroyed.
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
    // The destructor body runs before the members are destroyed, so the blocks are detached while
    // they still exist.
    ~Track() { track.removeAllchildren(); }
};

// What a time-range query must answer: a part of the whole track's list, in its order, with
// every block that meets [from, to] and none that starts after `to`.
void checkRange(QTrackItemChunk& track, int mode, qint64 from, qint64 to, bool exact)
{
    std::vector<IBaseChunk*> all;
    std::vector<IBaseChunk*> range;
    // Modes 0 and 1 are time order, ascending and descending; modes 2 and 3 are check-state order,
    // ascending for 2.
    if (mode < 2) {
        // The full-list overload takes a bool as its third argument; the range overload takes from
        // and to instead.
        track.getLocationSortList(all, mode == 0, false);
        track.getLocationSortList(range, mode == 0, from, to);
    } else {
        track.getMainLocationSortList(all, mode == 2);
        track.getMainLocationSortList(range, mode == 2, from, to);
    }
    std::vector<IBaseChunk*> meeting;
    for (IBaseChunk* chunk : all) {
        auto* block = static_cast<QBaseTrackChunk*>(chunk);
        // A block meets the range when it starts at or before to and ends at or after from, so
        // touching counts: a block at 10000 lasting 100 meets a range starting at 10100.
        if (block->getBlockStartTime() <= to && block->getBlockStartTime() + block->getBlockDuration() >= from)
            meeting.push_back(chunk);
    }
    auto next = all.begin();
    // Each range entry must be found after the previous one in the full list, which shows the
    // range is a subsequence in the same order.
    for (IBaseChunk* chunk : range) {
        QVERIFY(static_cast<QBaseTrackChunk*>(chunk)->getBlockStartTime() <= to);
        next = std::find(next, all.end(), chunk);
        QVERIFY2(next != all.end(), "a block out of the whole list's order");
        ++next;
    }
    for (IBaseChunk* chunk : meeting)
        QVERIFY2(std::find(range.begin(), range.end(), chunk) != range.end(), "a block in the range is missing");
    // When exact is false, the range may also hold blocks that start at or before to without
    // meeting it, as long as every meeting block is present.
    if (exact)
        QCOMPARE(range.size(), meeting.size());
}

// Casts each chunk so that lists can be compared with QCOMPARE.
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
    void timeRange_data();
    void timeRange();
    void timeRangeFollowsChanges();
};

// Set once before any test function, so every tree node in this suite runs in that mode.
void tst_QTrackItemChunk::initTestCase() { QTreeNode::useCorrectVersion(true); }

void tst_QTrackItemChunk::newTrack()
{
    QTrackItemChunk track;
    // A fresh track is 80 px high; copyTrackData relies on this to show that height is not copied.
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
    // Descending time is the exact reverse of ascending. Check-state order puts unchecked blocks
    // first, in time order either way, and the checked block last.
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
    // Starts with a stale nullptr; the expected result shows the call replaces the list's contents
    // rather than appending.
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
    // a's press sort key is saved while it starts at 50, then a moves to 0; b's key is saved at 5.
    a->svaePressSortTime();
    a->setBlockStartTime(0);
    b->svaePressSortTime();
    std::vector<IBaseChunk*> list;
    // Press order uses the saved keys, 5 before 50, so b comes first; current order puts a at 0
    // first.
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
    // Time order runs 0, 4, 10. Both blocks at 10 report at4 as previous and no next, and the last
    // node is the unchecked at10.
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
    // A block that is not a child of the track gets null neighbours.
    QCOMPARE(track.getNextLocationNode(&outside), nullptr);
    QCOMPARE(track.getPreviousLocationNode(&outside), nullptr);
    QList<int> ids{7};
    // The prefilled list comes back empty, so the call clears it rather than appending.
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
    // The ids follow start time, 0 then 2000, and ghost, whose real body is set, contributes no
    // id.
    QCOMPARE(ids, (QList<int>{20, 21}));

    // A snapshot: moving ghost keeps the same order, while moving first to -1 puts 21 ahead of 20
    // and breaks it.
    t.track.saveMediaTempSortID();
    ghost->setBlockStartTime(5000);
    QVERIFY(t.track.isSameMediaSort());
    first->setBlockStartTime(-1);
    QVERIFY(!t.track.isSameMediaSort());
    // The saved order is still 20, 21 after that change.
    t.track.getMediaTempSortID(ids);
    QCOMPARE(ids, (QList<int>{20, 21}));
}

void tst_QTrackItemChunk::checkStatesSaveAndRestore()
{
    QTrackItemChunk root;
    Track one;
    Track two;
    // Two tracks under one root, so the check count and save/restore reach the grandchild blocks.
    root.addChildren(&one.track);
    root.addChildren(&two.track);
    QMediaBlockChunk* a = one.add(0, 2);
    QMediaBlockChunk* b = one.add(10);
    QMediaBlockChunk* c = two.add(0, 2);
    // Counts the checked blocks across both tracks: a and c.
    QCOMPARE(root.getCheckCount(), 2);

    root.saveChildCheckState();
    // Unchecks everything, then checks b alone, giving a count of 1.
    root.setCheckAllItem(false);
    b->SetCheck(2);
    QCOMPARE(root.getCheckCount(), 1);
    // Restore brings back the state at save time: a and c checked, b unchecked.
    root.restoreChildCheckState();
    QCOMPARE(a->GetCheck(), 2);
    QCOMPARE(b->GetCheck(), 0);
    QCOMPARE(c->GetCheck(), 2);
    QCOMPARE(root.getCheckCount(), 2);
    // Detaches both tracks so root no longer refers to them when the locals are destroyed.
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
    // Pending temp blocks are listed separately and do not count as children until saved.
    QCOMPARE(t.track.getTempBlock(), (QList<QTreeNode*>{&x, &y}));
    QCOMPARE(t.track.getChildrenCount(), 1);
    // Saving appends them after the existing children, in the order added, reparents them to the
    // track and empties the pending list.
    t.track.saveTempBlock();
    QVERIFY(t.track.getTempBlock().isEmpty());
    QCOMPARE(t.track.getChildrenList(), (std::vector<QTreeNode*>{kept, &x, &y}));
    QCOMPARE(x.getParent(), &t.track);

    t.track.addTempBlock(&x);
    // Clearing drops x from the pending list without attaching it a second time.
    t.track.clearTempBlockList();
    QVERIFY(t.track.getTempBlock().isEmpty());
    // x and y live on the stack, so they are detached here before they go out of scope.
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
    // Reads the settings from the source track into copy.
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


void tst_QTrackItemChunk::timeRange_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("overlapping");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    // Four orders times two duration layouts, each with six windows: 48 data rows.
    for (int mode = 0; mode < 4; ++mode) {
        const char* order[] = {"ascending", "descending", "check state ascending", "check state descending"};
        for (bool overlapping : {false, true}) {
            const QByteArray name = QByteArray(order[mode]) + (overlapping ? ", overlapping" : ", abutting");
            // Worked example: [10050, 12075] meets the pair at 10000 (ending 10100) through the
            // pair at 12000; the pair at 10000 qualifies only because it ends after from.
            QTest::newRow(name + ", middle") << mode << overlapping << qint64(10050) << qint64(12075);
            QTest::newRow(name + ", on edges") << mode << overlapping << qint64(10000) << qint64(11000);
            QTest::newRow(name + ", one time") << mode << overlapping << qint64(20030) << qint64(20030);
            // Blocks start at 0 or later, so a window ending at -1 meets none; the latest end is
            // 39800 + 2600 = 42400, so "after all" meets none either.
            QTest::newRow(name + ", before all") << mode << overlapping << qint64(-500) << qint64(-1);
            QTest::newRow(name + ", after all") << mode << overlapping << qint64(90000) << qint64(99000);
            QTest::newRow(name + ", everything") << mode << overlapping << qint64(-1) << qint64(99000);
        }
    }
}

void tst_QTrackItemChunk::timeRange()
{
    QFETCH(int, mode);
    QFETCH(bool, overlapping);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    // 400 blocks of 100 µs added out of time order, pairs starting together, every third
    // checked; overlapping, every seventh block reaches 2,500 µs further.
    Track t;
    for (int i = 0; i < 400; ++i) {
        // 37 and 400 share no factor, so i*37 % 400 visits each value 0..399 once, and halving
        // gives each slot 0..199 twice. For example, i = 1 gives 37, then 18, then 3600; i = 11
        // gives 407 % 400 = 7, then 3, then 600.
        const qint64 start = ((i * 37) % 400) / 2 * 200;
        QMediaBlockChunk* block = t.add(start, i % 3 == 0 ? 2 : 0);
        block->setBlockDuration(overlapping && i % 7 == 0 ? 2600 : 100);
    }
    // Count equality is required only when no block is lengthened.
    checkRange(t.track, mode, from, to, !overlapping);
}

void tst_QTrackItemChunk::timeRangeFollowsChanges()
{
    Track t;
    for (int i = 0; i < 50; ++i)
        t.add(i * 1000)->setBlockDuration(1000);
    QMediaBlockChunk* first = static_cast<QMediaBlockChunk*>(t.track.getChildren(0));
    QMediaBlockChunk* last = static_cast<QMediaBlockChunk*>(t.track.getChildren(49));
    std::vector<IBaseChunk*> range;
    auto inRange = [&](qint64 from, qint64 to) {
        t.track.getLocationSortList(range, true, from, to);
        return blocksOf(range);
    };
    const qint64 from = 20500;
    const qint64 to = 21500;
    // [20500, 21500] meets the blocks at 20000 and 21000.
    QCOMPARE(inRange(from, to).size(), 2);

    // Moved in, lengthened into the range, added at the end, added out of order, inserted,
    // removed: each answer agrees with the whole list.
    last->setBlockStartTime(21200);
    QVERIFY(inRange(from, to).contains(last));
    // The first child starts at 0; a duration of 20600 makes it end at 20600, inside the range.
    first->setBlockDuration(20600);
    QVERIFY(inRange(from, to).contains(first));
    // With child 49 moved back, the last node by time is child 48, at 48000.
    QCOMPARE(t.track.getLastLocationNode(), static_cast<QMediaBlockChunk*>(t.track.getChildren(48)));
    QMediaBlockChunk* appended = t.add(60000);
    QCOMPARE(t.track.getLastLocationNode(), appended);
    // Added after much later blocks, so the query cannot rely on child order matching time order.
    // It ends at 20700 and meets the range.
    QMediaBlockChunk* early = t.add(20000);
    early->setBlockDuration(700);
    QVERIFY(inRange(from, to).contains(early));
    t.blocks.emplace_back(new QMediaBlockChunk);
    QMediaBlockChunk* inserted = t.blocks.back().get();
    inserted->setBlockStartTime(21000);
    // Inserted at child index 0 instead of appended.
    t.track.insertChildren(inserted, 0);
    QVERIFY(inRange(from, to).contains(inserted));
    for (int mode = 0; mode < 4; ++mode)
        checkRange(t.track, mode, from, to, false);
    // Removal detaches it; moving the detached block afterwards must not bring it back into the
    // track's answers.
    t.track.removeChildNote(first, false);
    QVERIFY(!inRange(from, to).contains(first));
    QCOMPARE(first->getParent(), nullptr);
    first->setBlockStartTime(21000);
    QVERIFY(!inRange(from, to).contains(first));
    // With every child removed, the range is empty and there is no last node.
    t.track.removeAllchildren();
    QVERIFY(inRange(from, to).isEmpty());
    QCOMPARE(t.track.getLastLocationNode(), nullptr);
}

QTEST_MAIN(tst_QTrackItemChunk)
#include "tst_QTrackItemChunk.moc"
