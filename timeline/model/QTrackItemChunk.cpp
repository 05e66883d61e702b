#include "timeline/model/QTrackItemChunk.h"

#include "timeline/model/QMediaBlockChunk.h"

#include <algorithm>

namespace {
const char kHeightKey[] = "TRACK_ITEM_HEIGH_KEY";
const char kVisibleKey[] = "TRACK_IS_VISIBLE_KEY";
const char kLockedKey[] = "TRACK_IS_LOCKED_KEY";
const char kMutedKey[] = "TRACK_IS_MUTED_KEY";
const char kNameKey[] = "TRACK_HEADER_NAME_KEY";
const char kImageKey[] = "TRACK_HEADER_IMG_KEY";
const char kTypeIdKey[] = "TRACK_TRACI_TYPEID_KEY";

// Inserts every element at the upper bound of the ones before it, so that elements the
// order finds equal keep their child order.
template<typename Before>
void insertInOrder(std::vector<IBaseChunk*>& list, QTreeNode* parent, Before before)
{
    list.clear();
    for (QTreeNode* child : parent->getChildrenList())
        if (auto* block = dynamic_cast<QBaseTrackChunk*>(child))
            list.push_back(block);
    auto less = [&](IBaseChunk* a, IBaseChunk* b) {
        return before(static_cast<QBaseTrackChunk*>(a), static_cast<QBaseTrackChunk*>(b));
    };
    // Blocks mostly sit in their order already: one pass finds that, and every paint asks.
    if (!std::is_sorted(list.begin(), list.end(), less))
        std::stable_sort(list.begin(), list.end(), less);
}

template<typename Better>
QMediaBlockChunk* pickBlock(QTreeNode* parent, QMediaBlockChunk* exclude, Better better)
{
    QMediaBlockChunk* found = nullptr;
    for (QTreeNode* child : parent->getChildrenList()) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(child);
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
    QList<int> savedMediaOrder;
};

QTrackItemChunk::QTrackItemChunk()
    : QTreeNode(std::string(), 1, nullptr, false)
    , d(new Private)
{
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
    auto timeOf = [byPressTime](QBaseTrackChunk* b) {
        return byPressTime ? b->getPressSortTime() : b->getBlockStartTime();
    };
    insertInOrder(list, this, [&](QBaseTrackChunk* a, QBaseTrackChunk* b) {
        const qint64 ta = timeOf(a);
        const qint64 tb = timeOf(b);
        if (ascending)
            return ta < tb || (ta == tb && a->GetCheck() > b->GetCheck());
        return ta > tb || (ta == tb && a->GetCheck() < b->GetCheck());
    });
}

void QTrackItemChunk::getMainLocationSortList(std::vector<IBaseChunk*>& list, bool ascending)
{
    insertInOrder(list, this, [ascending](QBaseTrackChunk* a, QBaseTrackChunk* b) {
        if (a->GetCheck() != b->GetCheck())
            return a->GetCheck() < b->GetCheck();
        return ascending ? a->getBlockStartTime() < b->getBlockStartTime()
                         : a->getBlockStartTime() > b->getBlockStartTime();
    });
}

QMediaBlockChunk* QTrackItemChunk::getFirstLocationNode()
{
    return pickBlock(this, nullptr, [](QMediaBlockChunk* b, QMediaBlockChunk* best) {
        return !best || b->getBlockStartTime() < best->getBlockStartTime();
    });
}

QMediaBlockChunk* QTrackItemChunk::getLastLocationNode()
{
    return pickBlock(this, nullptr, [](QMediaBlockChunk* b, QMediaBlockChunk* best) {
        return !best || b->getBlockStartTime() > best->getBlockStartTime();
    });
}

QMediaBlockChunk* QTrackItemChunk::getNextLocationNode(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    const qint64 start = block->getBlockStartTime();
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
    return current == d->savedMediaOrder;
}

void QTrackItemChunk::saveChildCheckState() { saveChecks(this); }
void QTrackItemChunk::restoreChildCheckState() { restoreChecks(this); }

void QTrackItemChunk::addTempBlock(QTreeNode* block) { d->tempBlocks.append(block); }
const QList<QTreeNode*>& QTrackItemChunk::getTempBlock() const { return d->tempBlocks; }

void QTrackItemChunk::saveTempBlock()
{
    for (QTreeNode* block : d->tempBlocks)
        addChildren(block);
    d->tempBlocks.clear();
}

void QTrackItemChunk::clearTempBlockList() { d->tempBlocks.clear(); }

void QTrackItemChunk::copyTrackData(QTrackItemChunk* source)
{
    if (!source)
        return;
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
