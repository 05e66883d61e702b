/*
 * Keeps a media block's keyframes as children of a tree node that is made on the first insert and
 * owns them until they are removed, cleared or destroyed. Each insert points the keyframe back at
 * the block. Time order is never stored: getLocationSortList builds it on demand by binary
 * insertion. getKeyFrameSection reads that sorted view to turn a keyframe's neighbours into drag
 * limits in timeline time.
 */
#include "timeline/effects/QTLKeyframeController.h"

#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/model/QTLMediaChunk.h"

#include <algorithm>

namespace {
// Neighbouring keyframes stay this far apart (µs).
constexpr qint64 kKeyframeGap = 1000;

// keyframeOf and timeOf assume every child of the list is a QKeyframeChunk, which holds because
// insertKeyframe only takes keyframes.
QKeyframeChunk* keyframeOf(QTreeNode* node) { return static_cast<QKeyframeChunk*>(node); }
qint64 timeOf(IBaseChunk* chunk) { return static_cast<QKeyframeChunk*>(chunk)->getKeyframeTime(); }
}

QTLKeyframeController::QTLKeyframeController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLKeyframeController::~QTLKeyframeController()
{
    // The drag keyframe is not deleted; it belongs to whoever set it.
    deleteKeyframes();
    delete m_list;
}

void QTLKeyframeController::deleteKeyframes()
{
    if (!m_list)
        return;
    // The children are copied out and the list emptied before any delete, so the list never holds
    // a destroyed keyframe.
    std::vector<QTreeNode*> keyframes = m_list->getChildrenList();
    m_list->removeAllchildren();
    for (QTreeNode* node : keyframes)
        delete keyframeOf(node);
}

void QTLKeyframeController::releaseAll() { deleteKeyframes(); }
void QTLKeyframeController::setSupportKeyframe(TL::PolicySupport policy) { m_support = policy; }
TL::PolicySupport QTLKeyframeController::getSupportKeyframe() { return m_support; }

bool QTLKeyframeController::isSupportKeyframe()
{
    return m_block && TL::policyAccepts(m_support, m_block->getMediaType());
}

void QTLKeyframeController::addKeyframe(QKeyframeChunk* keyframe) { insertKeyframe(keyframe, -1); }

void QTLKeyframeController::insertKeyframe(QKeyframeChunk* keyframe, int index)
{
    if (!keyframe)
        return;
    // The keyframe is pointed at this block before it joins the list.
    keyframe->setParentMediaChunk(m_block);
    if (!m_list)
        m_list = new QTreeNode(std::string(), 1, nullptr);
    m_list->insertChildren(keyframe, index);
}

bool QTLKeyframeController::removeKeyframe(QKeyframeChunk* keyframe)
{
    if (!keyframe || !m_list)
        return false;
    return m_list->removeChildNote(keyframe, false);
}

QKeyframeChunk* QTLKeyframeController::indexAt(int index)
{
    return m_list ? keyframeOf(m_list->getChildren(static_cast<unsigned int>(index))) : nullptr;
}

int QTLKeyframeController::indexOf(QKeyframeChunk* keyframe) { return m_list ? m_list->indexOf(keyframe) : 0; }
int QTLKeyframeController::count() { return m_list ? m_list->getChildrenCount() : 0; }

void QTLKeyframeController::clear()
{
    if (m_list)
        m_list->removeAllchildren();
}

QTreeNode* QTLKeyframeController::keyframeNotes() { return m_list; }

void QTLKeyframeController::copyKeyframeData(QTLKeyframeController* source)
{
    if (!source || source == this)
        return;
    // The policy is copied first, so a block whose media type the new policy rejects keeps its own
    // keyframes and takes none.
    m_support = source->m_support;
    if (!isSupportKeyframe())
        return;
    deleteKeyframes();
    // A source without a list still clears this block's keyframes.
    if (source->m_list) {
        std::vector<IBaseChunk*> keyframes(source->m_list->getChildrenList().begin(),
                                           source->m_list->getChildrenList().end());
        setKeyframeList(&keyframes);
    }
}

void QTLKeyframeController::setKeyframeList(std::vector<IBaseChunk*>* list)
{
    if (!list)
        return;
    for (IBaseChunk* chunk : *list) {
        // Each source keyframe is cloned through copyKeyframeInfo, so the two blocks never share a
        // keyframe.
        auto* copy = new QKeyframeChunk;
        copy->copyKeyframeInfo(*static_cast<QKeyframeChunk*>(chunk));
        insertKeyframe(copy, -1);
    }
}

void QTLKeyframeController::getLocationSortList(std::vector<IBaseChunk*>& list, bool ascending)
{
    if (!m_list)
        return;
    list.clear();
    for (QTreeNode* node : m_list->getChildrenList()) {
        const qint64 time = keyframeOf(node)->getKeyframeTime();
        // upper_bound places a time after all equal ones already sorted. Example, ascending, list
        // times 5, 3, 5: [5], then [3, 5], then the second 5 lands after the first, giving [3, 5,
        // 5] in list order.
        auto at = ascending ? std::upper_bound(list.begin(), list.end(), time,
                                               [](qint64 t, IBaseChunk* c) { return t < timeOf(c); })
                            : std::upper_bound(list.begin(), list.end(), time,
                                               [](qint64 t, IBaseChunk* c) { return t > timeOf(c); });
        list.insert(at, static_cast<IBaseChunk*>(node));
    }
}

bool QTLKeyframeController::getKeyFrameSection(QKeyframeChunk* keyframe, qint64& low, qint64& high)
{
    if (!m_block)
        return false;
    std::vector<IBaseChunk*> sorted;
    getLocationSortList(sorted, true);
    auto it = std::find(sorted.begin(), sorted.end(), static_cast<IBaseChunk*>(keyframe));
    if (!keyframe || it == sorted.end())
        return false;
    // Example: play start 10000, trim start 2000, duration 8000, neighbours at source 4000 and
    // 7000. They map to 12000 and 15000, so low is 13000 and high 14000; without neighbours the
    // limits are 10000 and 18000. Neighbours under 2 ms apart give a low above the high.
    const qint64 playStart = m_block->getPlayStartTime();
    const qint64 trimStart = m_block->getPlayTrimStartTime();
    const qint64 playEnd = playStart + m_block->getPlayDuration();
    low = playStart;
    if (it != sorted.begin())
        low = std::max(playStart, timeOf(*(it - 1)) - trimStart + playStart + kKeyframeGap);
    high = playEnd;
    if (it + 1 != sorted.end())
        high = std::min(playEnd, timeOf(*(it + 1)) - trimStart + playStart - kKeyframeGap);
    return true;
}

void QTLKeyframeController::setDragKeyframe(QKeyframeChunk* keyframe) { m_dragKeyframe = keyframe; }
QKeyframeChunk* QTLKeyframeController::getDragKeyframe() { return m_dragKeyframe; }
