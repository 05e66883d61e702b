/*
 * Keeps a track node's settings, partly as keyed values on the tree node and partly in a private
 * struct. It answers queries over the track's block children: ordered lists, neighbours by start
 * time, saved orders and check states. Range queries go through a time index built lazily from the
 * children. Every child change made through this class drops or extends that index, and
 * blockTimeChanged must be called when a block's start or duration changes, because the index
 * keeps the times it saw. Blocks collected in the temporary list join the children only when
 * saveTempBlock runs.
 */
#include "timeline/model/QTrackItemChunk.h"

#include "timeline/model/QMediaBlockChunk.h"

#include <algorithm>

namespace {
// Keys for the settings kept in the tree node's value store rather than in Private.
const char kHeightKey[] = "TRACK_ITEM_HEIGH_KEY";
const char kVisibleKey[] = "TRACK_IS_VISIBLE_KEY";
const char kLockedKey[] = "TRACK_IS_LOCKED_KEY";
const char kMutedKey[] = "TRACK_IS_MUTED_KEY";
const char kNameKey[] = "TRACK_HEADER_NAME_KEY";
const char kImageKey[] = "TRACK_HEADER_IMG_KEY";
const char kTypeIdKey[] = "TRACK_TRACI_TYPEID_KEY";

// Orders the list, keeping the child order of the elements the order finds equal.
template<typename Before>
void keepInOrder(std::vector<IBaseChunk*>& list, Before before)
{
    // The lists hold IBaseChunk pointers filled only with QBaseTrackChunk blocks, so the static
    // cast is exact.
    auto less = [&](IBaseChunk* a, IBaseChunk* b) {
        return before(static_cast<QBaseTrackChunk*>(a), static_cast<QBaseTrackChunk*>(b));
    };
    // Blocks mostly sit in their order already: one pass finds that, and every paint asks.
    if (!std::is_sorted(list.begin(), list.end(), less))
        std::stable_sort(list.begin(), list.end(), less);
}

template<typename Before>
void insertInOrder(std::vector<IBaseChunk*>& list, QTreeNode* parent, Before before)
{
    // The list is cleared first, and children that are not track blocks are left out.
    list.clear();
    for (QTreeNode* child : parent->getChildrenList())
        if (auto* block = dynamic_cast<QBaseTrackChunk*>(child))
            list.push_back(block);
    keepInOrder(list, before);
}

// Equal times keep checked blocks first (ascending) or last.
auto locationOrder(bool ascending, bool byPressTime)
{
    return [ascending, byPressTime](QBaseTrackChunk* a, QBaseTrackChunk* b) {
        const qint64 ta = byPressTime ? a->getPressSortTime() : a->getBlockStartTime();
        const qint64 tb = byPressTime ? b->getPressSortTime() : b->getBlockStartTime();
        // In ascending order, equal times put the higher check value first; in descending order,
        // the lower one.
        if (ascending)
            return ta < tb || (ta == tb && a->GetCheck() > b->GetCheck());
        return ta > tb || (ta == tb && a->GetCheck() < b->GetCheck());
    };
}

auto mainLocationOrder(bool ascending)
{
    return [ascending](QBaseTrackChunk* a, QBaseTrackChunk* b) {
        // The check value decides first, lower first in both directions; the start time orders
        // only blocks with the same check.
        if (a->GetCheck() != b->GetCheck())
            return a->GetCheck() < b->GetCheck();
        return ascending ? a->getBlockStartTime() < b->getBlockStartTime()
                         : a->getBlockStartTime() > b->getBlockStartTime();
    };
}

// The blocks of an index that start by `to` and may reach `from`, in index order.
void timeSpan(const std::vector<QBaseTrackChunk*>& byStart, const std::vector<qint64>& reach, qint64 from, qint64 to,
              std::vector<IBaseChunk*>& list)
{
    // reach never decreases, so this finds the first block whose prefix reaches from; every
    // earlier block ends before it.
    const auto first = std::partition_point(reach.begin(), reach.end(), [from](qint64 r) { return r < from; });
    const auto begin = byStart.begin() + (first - reach.begin());
    // Starts are sorted too, so this stops at the first block starting after to. For example,
    // blocks (start 0, length 10), (2, 3) and (20, 5) give reach 10, 10, 25. From 12 to 22 returns
    // only the third block, while from 4 returns all three, including the second even though it
    // ends at 5.
    const auto end = std::partition_point(begin, byStart.end(),
                                          [to](QBaseTrackChunk* b) { return b->getBlockStartTime() <= to; });
    list.assign(begin, end);
}

qint64 reachOf(QBaseTrackChunk* block)
{
    // The max keeps a negative duration from pulling the reach before the start.
    return std::max(block->getBlockStartTime(), block->getBlockStartTime() + block->getBlockDuration());
}

template<typename Better>
QMediaBlockChunk* pickBlock(QTreeNode* parent, QMediaBlockChunk* exclude, Better better)
{
    QMediaBlockChunk* found = nullptr;
    for (QTreeNode* child : parent->getChildrenList()) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(child);
        // Only media blocks count, and the excluded block is skipped. Because better uses strict
        // comparisons, the first in child order wins on ties.
        if (!block || block == exclude)
            continue;
        if (better(block, found))
            found = block;
    }
    return found;
}

void saveChecks(QTreeNode* node)
{
    for (QTreeNode* child : node->getChildrenList()) {
        // Nodes for which isFile is true save their check; any other node is descended into, so
        // checks under nested nodes are saved too.
        if (child->isFile()) {
            if (auto* block = dynamic_cast<QBaseTrackChunk*>(child))
                block->setTempCheckState(block->GetCheck());
        } else {
            saveChecks(child);
        }
    }
}

void restoreChecks(QTreeNode* node)
{
    // Walks the tree as saveChecks does and sets each block's check from its saved temp state.
    for (QTreeNode* child : node->getChildrenList()) {
        if (child->isFile()) {
            if (auto* block = dynamic_cast<QBaseTrackChunk*>(child))
                block->SetCheck(block->getTempCheckState());
        } else {
            restoreChecks(child);
        }
    }
}
}

struct QTrackItemChunk::Private
{
    // Blocks waiting for saveTempBlock; they are not children until then.
    QList<QTreeNode*> tempBlocks;
    void* watermarkObject = nullptr;
    void* audioBgObject = nullptr;
    bool mainTrack = false;
    int mainTrackAttribute = 0;
    bool reverseTrack = false;
    bool emptyTrack = false;
    bool fixedTrack = false;
    bool subitemTrack = false;
    bool reverseEmptyTrack = false;
    QMediaBlockChunk* combinerMedia = nullptr;
    // Media unique IDs in start order, taken by the last saveMediaTempSortID.
    QList<int> savedMediaOrder;
    // The blocks by start, equal starts in child order, and for each position the furthest
    // time any block up to it reaches: both sorted, so a time range is two binary searches.
    // Built when first asked after a change; a block added at the end extends it.
    std::vector<QBaseTrackChunk*> byStart;
    std::vector<qint64> reach;
    bool indexed = false;

    void append(QBaseTrackChunk* block)
    {
        byStart.push_back(block);
        // Each entry is the running maximum, so reach stays sorted even when a later block ends
        // before an earlier one.
        reach.push_back(std::max(reach.empty() ? reachOf(block) : reach.back(), reachOf(block)));
    }
};

QTrackItemChunk::QTrackItemChunk()
    : QTreeNode(std::string(), 1, nullptr, false)
    , d(new Private)
{
    // New tracks start 80 high and visible; the flags in Private start false.
    setItemHeight(80);
    setTrackVisible(true);
}

QTrackItemChunk::~QTrackItemChunk() = default;

int QTrackItemChunk::getItemHeight() { return getIntValue(kHeightKey); }
void QTrackItemChunk::setTrackName(std::string name) { setStringValue(kNameKey, std::move(name)); }
std::string QTrackItemChunk::getTrackName() { return getStringValue(kNameKey); }
void QTrackItemChunk::setHeaderImage(std::string image) { setStringValue(kImageKey, std::move(image)); }
std::string QTrackItemChunk::getHeaderImage() { return getStringValue(kImageKey); }
void QTrackItemChunk::setItemHeight(int height) { setIntValue(kHeightKey, height); }

void QTrackItemChunk::setTrackVisible(bool visible) { setBoolValue(kVisibleKey, visible); }
bool QTrackItemChunk::trackIsVisible() { return getBoolValue(kVisibleKey); }
void QTrackItemChunk::setTrackLocked(bool locked) { setBoolValue(kLockedKey, locked); }
bool QTrackItemChunk::trackIsLocked() { return getBoolValue(kLockedKey); }
void QTrackItemChunk::setTrackMuted(bool muted) { setBoolValue(kMutedKey, muted); }
bool QTrackItemChunk::trackIsMuted() { return getBoolValue(kMutedKey); }
void QTrackItemChunk::setTrackTypeId(int id) { setIntValue(kTypeIdKey, id); }
int QTrackItemChunk::getTrackTypeId() { return getIntValue(kTypeIdKey); }

// These flags live only in Private, not in the value store.
void QTrackItemChunk::setIsMainTrack(bool main) { d->mainTrack = main; }
bool QTrackItemChunk::getIsMainTrack() { return d->mainTrack; }
void QTrackItemChunk::setMainTrackAttribute(int attribute) { d->mainTrackAttribute = attribute; }
int QTrackItemChunk::getMainTrackAttribute() { return d->mainTrackAttribute; }
void QTrackItemChunk::setIsReverseTrack(bool reverse) { d->reverseTrack = reverse; }
bool QTrackItemChunk::getIsReverseTrack() { return d->reverseTrack; }
void QTrackItemChunk::setIsEmptyTrack(bool empty) { d->emptyTrack = empty; }
bool QTrackItemChunk::getIsEmptyTrack() { return d->emptyTrack; }
void QTrackItemChunk::setIsReverseEmptyTrack(bool reverseEmpty) { d->reverseEmptyTrack = reverseEmpty; }
bool QTrackItemChunk::getIsReverseEmptyTrack() { return d->reverseEmptyTrack; }
void QTrackItemChunk::setIsFixedTrack(bool fixed) { d->fixedTrack = fixed; }
bool QTrackItemChunk::getIsFixedTrack() { return d->fixedTrack; }
void QTrackItemChunk::setIsSubitemTrack(bool subitem) { d->subitemTrack = subitem; }
bool QTrackItemChunk::getIsSubitemTrack() { return d->subitemTrack; }
void QTrackItemChunk::setCombinerMedia(QMediaBlockChunk* combined) { d->combinerMedia = combined; }
QMediaBlockChunk* QTrackItemChunk::getCombinerMedia() { return d->combinerMedia; }
void QTrackItemChunk::setWatermarkObject(void* object) { d->watermarkObject = object; }
void* QTrackItemChunk::getWatermarkObject() { return d->watermarkObject; }
void QTrackItemChunk::setAudioBgObject(void* object) { d->audioBgObject = object; }
void* QTrackItemChunk::getAudioBgObject() { return d->audioBgObject; }

void QTrackItemChunk::getLocationSortList(std::vector<IBaseChunk*>& list, bool ascending, bool byPressTime)
{
    // Orders all blocks by start or press time, ascending or descending, without the index.
    insertInOrder(list, this, locationOrder(ascending, byPressTime));
}

void QTrackItemChunk::getMainLocationSortList(std::vector<IBaseChunk*>& list, bool ascending)
{
    insertInOrder(list, this, mainLocationOrder(ascending));
}

void QTrackItemChunk::buildTimeIndex()
{
    // A built index is reused until a child change or blockTimeChanged clears indexed.
    if (d->indexed)
        return;
    d->byStart.clear();
    d->reach.clear();
    std::vector<QBaseTrackChunk*> blocks;
    for (QTreeNode* child : getChildrenList())
        if (auto* block = dynamic_cast<QBaseTrackChunk*>(child))
            blocks.push_back(block);
    auto earlier = [](QBaseTrackChunk* a, QBaseTrackChunk* b) { return a->getBlockStartTime() < b->getBlockStartTime(); };
    // Children are usually already in start order, so the sort is skipped then. The stable sort
    // keeps child order among equal starts, which getLastLocationNode relies on.
    if (!std::is_sorted(blocks.begin(), blocks.end(), earlier))
        std::stable_sort(blocks.begin(), blocks.end(), earlier);
    d->byStart.reserve(blocks.size());
    d->reach.reserve(blocks.size());
    for (QBaseTrackChunk* block : blocks)
        d->append(block);
    d->indexed = true;
}

void QTrackItemChunk::getLocationSortList(std::vector<IBaseChunk*>& list, bool ascending, qint64 from, qint64 to)
{
    buildTimeIndex();
    // Only the blocks that may touch the range are sorted, rather than the whole track.
    timeSpan(d->byStart, d->reach, from, to, list);
    keepInOrder(list, locationOrder(ascending, false));
}

void QTrackItemChunk::getMainLocationSortList(std::vector<IBaseChunk*>& list, bool ascending, qint64 from, qint64 to)
{
    buildTimeIndex();
    timeSpan(d->byStart, d->reach, from, to, list);
    keepInOrder(list, mainLocationOrder(ascending));
}

// The index stores the times it saw when it was built, so without this call a moved block would be
// looked up by its old start.
void QTrackItemChunk::blockTimeChanged() { d->indexed = false; }

void QTrackItemChunk::addChildren(QTreeNode* child)
{
    QTreeNode::addChildren(child);
    // Without a built index there is nothing to keep up to date; the next query builds it.
    if (!d->indexed || !child)
        return;
    // Filling a track in time order keeps the index: the block goes last, as in the children.
    auto* block = dynamic_cast<QBaseTrackChunk*>(child);
    if (!block)
        return;
    // A block starting at or after the last indexed start goes last, in the same position it takes
    // among the children; an earlier one forces a rebuild.
    if (d->byStart.empty() || d->byStart.back()->getBlockStartTime() <= block->getBlockStartTime())
        d->append(block);
    else
        d->indexed = false;
}

void QTrackItemChunk::addChildrenSort(QTreeNode* child, bool ascending)
{
    // Sorted insertion and insertion by index can place the block anywhere among the children, so
    // the index is rebuilt on next use.
    d->indexed = false;
    QTreeNode::addChildrenSort(child, ascending);
}

void QTrackItemChunk::insertChildren(QTreeNode* child, int index)
{
    d->indexed = false;
    QTreeNode::insertChildren(child, index);
}

bool QTrackItemChunk::removeChildNote(QTreeNode* child, bool unused)
{
    // Otherwise the index would keep a pointer to the removed block.
    d->indexed = false;
    return QTreeNode::removeChildNote(child, unused);
}

void QTrackItemChunk::removeAllchildren()
{
    d->indexed = false;
    QTreeNode::removeAllchildren();
}

QMediaBlockChunk* QTrackItemChunk::getFirstLocationNode()
{
    return pickBlock(this, nullptr, [](QMediaBlockChunk* b, QMediaBlockChunk* best) {
        return !best || b->getBlockStartTime() < best->getBlockStartTime();
    });
}

QMediaBlockChunk* QTrackItemChunk::getLastLocationNode()
{
    // The first in child order of the blocks that start last: the first of the index's last run.
    buildTimeIndex();
    if (!d->byStart.empty()) {
        const qint64 last = d->byStart.back()->getBlockStartTime();
        // byStart orders equal starts by child order, so the first of the last run matches what
        // the scan below would pick.
        const auto run = std::partition_point(d->byStart.begin(), d->byStart.end(),
                                              [last](QBaseTrackChunk* b) { return b->getBlockStartTime() < last; });
        // The index can hold track blocks that are not media blocks; in that case the scan over
        // media blocks gives the answer.
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(*run))
            return block;
    }
    // Also reached when the track has no blocks, and then returns null.
    return pickBlock(this, nullptr, [](QMediaBlockChunk* b, QMediaBlockChunk* best) {
        return !best || b->getBlockStartTime() > best->getBlockStartTime();
    });
}

QMediaBlockChunk* QTrackItemChunk::getNextLocationNode(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    const qint64 start = block->getBlockStartTime();
    // Only strictly later starts count: with starts 0, 5, 5 and 9, the next block after one at 5
    // is the one at 9, not the other at 5.
    return pickBlock(this, block, [start](QMediaBlockChunk* b, QMediaBlockChunk* best) {
        const qint64 t = b->getBlockStartTime();
        return t > start && (!best || t < best->getBlockStartTime());
    });
}

QMediaBlockChunk* QTrackItemChunk::getPreviousLocationNode(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    const qint64 start = block->getBlockStartTime();
    return pickBlock(this, block, [start](QMediaBlockChunk* b, QMediaBlockChunk* best) {
        const qint64 t = b->getBlockStartTime();
        return t < start && (!best || t > best->getBlockStartTime());
    });
}

void QTrackItemChunk::getMediaSortID(QList<int>& ids)
{
    ids.clear();
    std::vector<IBaseChunk*> ordered;
    // Ascending by start, with checked blocks first on ties; blocks failing getIsValidChunk are
    // left out.
    getLocationSortList(ordered, true, false);
    for (IBaseChunk* chunk : ordered) {
        auto* block = static_cast<QBaseTrackChunk*>(chunk);
        if (block->getIsValidChunk())
            ids.append(block->getMediaUniqueID());
    }
}

void QTrackItemChunk::saveMediaTempSortID() { getMediaSortID(d->savedMediaOrder); }
void QTrackItemChunk::getMediaTempSortID(QList<int>& ids) { ids = d->savedMediaOrder; }

bool QTrackItemChunk::isSameMediaSort()
{
    QList<int> current;
    getMediaSortID(current);
    // Also false when the number of valid blocks has changed.
    return current == d->savedMediaOrder;
}

void QTrackItemChunk::saveChildCheckState() { saveChecks(this); }
void QTrackItemChunk::restoreChildCheckState() { restoreChecks(this); }

void QTrackItemChunk::addTempBlock(QTreeNode* block) { d->tempBlocks.append(block); }
const QList<QTreeNode*>& QTrackItemChunk::getTempBlock() const { return d->tempBlocks; }

void QTrackItemChunk::saveTempBlock()
{
    // Goes through addChildren, so blocks added in start order extend the index instead of
    // dropping it.
    for (QTreeNode* block : d->tempBlocks)
        addChildren(block);
    d->tempBlocks.clear();
}

// Drops the waiting blocks without adding them.
void QTrackItemChunk::clearTempBlockList() { d->tempBlocks.clear(); }

void QTrackItemChunk::copyTrackData(QTrackItemChunk* source)
{
    if (!source)
        return;
    // Copies the name, header image and track flags; the height, combiner media, watermark and
    // audio background objects, and the children are not copied.
    setTrackName(source->getTrackName());
    setHeaderImage(source->getHeaderImage());
    setIsMainTrack(source->getIsMainTrack());
    setMainTrackAttribute(source->getMainTrackAttribute());
    setIsReverseTrack(source->getIsReverseTrack());
    setIsEmptyTrack(source->getIsEmptyTrack());
    setIsFixedTrack(source->getIsFixedTrack());
    setIsSubitemTrack(source->getIsSubitemTrack());
    setTrackVisible(source->trackIsVisible());
    setTrackLocked(source->trackIsLocked());
    setTrackMuted(source->trackIsMuted());
    setIsReverseEmptyTrack(source->getIsReverseEmptyTrack());
    setTrackTypeId(source->getTrackTypeId());
}

namespace {

template <class Child>
QList<Child*> childrenOf(QTrackItemChunk* node)
{
    QList<Child*> children;
    // A null node gives an empty list, and children of other types are skipped.
    for (int i = 0; node && i < node->getChildrenCount(); ++i)
        if (auto* child = dynamic_cast<Child*>(node->getChildren(unsigned(i))))
            children.append(child);
    return children;
}

} // namespace

// Tracks directly under root, in child order.
QList<QTrackItemChunk*> childTracks(QTrackItemChunk* root)
{
    return childrenOf<QTrackItemChunk>(root);
}

// The media blocks of a track in child order, not sorted by time.
QList<QMediaBlockChunk*> trackBlocks(QTrackItemChunk* track)
{
    return childrenOf<QMediaBlockChunk>(track);
}
