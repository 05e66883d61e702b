/*
 * Holds the effects of one media block. A tree node, made on first use, owns every effect item.
 * The head and tail slots point at the head/tail effects inside that tree, while the drag slots
 * are plain pointers that are never put in it. Adding, replacing, removing and copying head/tail
 * effects go through the slots, which keep the tree in step. Removing only detaches an item; only
 * releaseDatas, run by the destructor, deletes the tree and the items still in it. setMediaChunk
 * should come first, as head/tail support and ratio syncing depend on that block.
 */
#include "timeline/model/QEffectController.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QVariant>

struct QEffectController::Private
{
    QMediaBlockChunk* mediaBlock = nullptr;
    QEffectHeadTailChunk* head = nullptr;
    QEffectHeadTailChunk* tail = nullptr;
    QTreeNode* effectTree = nullptr;
    QEffectHeadTailChunk* dragHead = nullptr;
    QEffectHeadTailChunk* dragTail = nullptr;
    bool ratioChangeEnable = false;
};

QEffectController::QEffectController()
    : d(new Private)
{
}

QEffectController::~QEffectController() { releaseDatas(); }

void QEffectController::setMediaChunk(QMediaBlockChunk* block) { d->mediaBlock = block; }
QMediaBlockChunk* QEffectController::getMediaChunk() { return d->mediaBlock; }

bool QEffectController::isSupportHeadTail()
{
    // Any block kind with a bit besides Audio's supports head/tail effects; an audio-only block, a
    // kind of 0 or a missing block does not.
    return d->mediaBlock && (static_cast<int>(d->mediaBlock->getMediaType()) & ~BlockMediaAudio) != 0;
}

void QEffectController::setRatioChangeEnable(bool enable) { d->ratioChangeEnable = enable; }
bool QEffectController::getRatioChangeEnable() { return d->ratioChangeEnable; }
bool QEffectController::isEmpty() { return !d->effectTree || d->effectTree->getChildrenCount() == 0; }
QTreeNode* QEffectController::getEffectChunks() { return d->effectTree; }

void QEffectController::addEffestItem(QTreeNode* item)
{
    if (!item)
        return;
    // The tree root is made when the first item is added.
    if (!d->effectTree)
        d->effectTree = new QTreeNode(std::string(), 1, nullptr, false);
    d->effectTree->addChildren(item);
}

void QEffectController::removeEffectItem(QTreeNode* item) { detach(item); }

void QEffectController::detach(QTreeNode* item)
{
    if (d->effectTree && item)
        d->effectTree->removeChildNote(item, false);
}

// Returns a reference so callers can read and reassign the head or tail slot through one path.
QEffectHeadTailChunk*& QEffectController::slot(bool head) { return head ? d->head : d->tail; }

QEffectHeadTailChunk* QEffectController::addHeadTail(qint64 duration, bool head)
{
    if (!isSupportHeadTail())
        return nullptr;
    QEffectHeadTailChunk*& effect = slot(head);
    // An existing head or tail effect is reused and only gets the new duration; a new tail effect
    // is flagged as not a head.
    if (!effect) {
        effect = new QEffectHeadTailChunk;
        if (!head)
            effect->setIsHeadHeadTail(false);
        effect->setParentMediaChunk(d->mediaBlock);
        addEffestItem(effect);
    }
    effect->setBlockDuration(duration);
    return effect;
}

QEffectHeadTailChunk* QEffectController::addHeadTailHead(qint64 duration) { return addHeadTail(duration, true); }
QEffectHeadTailChunk* QEffectController::addHeadTailLast(qint64 duration) { return addHeadTail(duration, false); }

void QEffectController::addHeadTailChunk(QEffectHeadTailChunk* effect)
{
    if (!effect || !isSupportHeadTail())
        return;
    // The effect's own head flag picks the slot; an effect already held there is detached from the
    // tree but not deleted.
    QEffectHeadTailChunk*& held = slot(effect->getIsHeadHeadTail());
    if (held)
        detach(held);
    held = effect;
    effect->setParentMediaChunk(d->mediaBlock);
    addEffestItem(effect);
}

QEffectHeadTailChunk* QEffectController::getHeadTail(bool head) { return slot(head); }

void QEffectController::getHeadTailList(std::vector<QEffectHeadTailChunk*>& list)
{
    if (d->head)
        list.push_back(d->head);
    if (d->tail)
        list.push_back(d->tail);
}

void QEffectController::removeHeadTailChunk(QEffectHeadTailChunk* effect)
{
    if (!effect)
        return;
    QEffectHeadTailChunk*& held = slot(effect->getIsHeadHeadTail());
    // An effect other than the one held in its slot is left alone, so it cannot clear the current
    // one.
    if (held != effect)
        return;
    // The effect is only detached; the caller keeps it.
    detach(effect);
    held = nullptr;
}

void QEffectController::removeHeadTailHead()
{
    detach(d->head);
    d->head = nullptr;
}

void QEffectController::removeHeadTailLast()
{
    detach(d->tail);
    d->tail = nullptr;
}

void QEffectController::setDragHeadTailChunk(QEffectHeadTailChunk* effect, bool head)
{
    (head ? d->dragHead : d->dragTail) = effect;
}

QEffectHeadTailChunk* QEffectController::getDragHeadTailChunk(bool head) { return head ? d->dragHead : d->dragTail; }

bool QEffectController::syncEffectRatioToTime()
{
    // Without a media block nothing is synced and false is returned; the reverse sync below always
    // returns true.
    if (!d->mediaBlock)
        return false;
    if (d->head)
        d->head->syncHeadTailRatioToTime();
    if (d->tail)
        d->tail->syncHeadTailRatioToTime();
    return true;
}

bool QEffectController::syncEffectTimeToRatio()
{
    if (d->head)
        d->head->syncHeadTailTimeToRatio();
    if (d->tail)
        d->tail->syncHeadTailTimeToRatio();
    return true;
}

// The host data of an effect belongs to the timeline its block sits on; a block on none (a
// clipboard copy) asks the current timeline's host.
QTLHeadTailManager* QEffectController::hostOf(QEffectController& source)
{
    // The source block's host is tried first, then this block's, then the current one.
    if (QTLHeadTailManager* manager = QTLHeadTailManager::managerOfBlock(source.d->mediaBlock))
        return manager;
    if (QTLHeadTailManager* manager = QTLHeadTailManager::managerOfBlock(d->mediaBlock))
        return manager;
    return QTLHeadTailManager::getHeadTailManger();
}

void QEffectController::copyEffectCtrlData(QEffectController& source)
{
    if (&source == this)
        return;
    for (QEffectHeadTailChunk* effect : {source.d->head, source.d->tail}) {
        if (!effect)
            continue;
        // An existing effect in the matching target slot is copied over in place; otherwise a new
        // one is made.
        QEffectHeadTailChunk* target = slot(effect->getIsHeadHeadTail());
        const bool created = !target;
        if (created)
            target = new QEffectHeadTailChunk;
        QVariant value = effect->getVariant();
        // The host handles the source effect's variant value before it is set on the target.
        if (QTLHeadTailManager* manager = hostOf(source))
            manager->copyEffectChunkData(effect, value);
        target->copyHeadTailData(*effect);
        target->setVariant(value);
        // A reused target is detached and added again here, so the tree holds it once.
        addHeadTailChunk(target);
        // A block that carries no head/tail effects did not take the new one.
        if (created && slot(target->getIsHeadHeadTail()) != target)
            delete target;
    }
}

void QEffectController::releaseDatas()
{
    if (d->effectTree) {
        // The child list is copied before the tree is emptied, because the children are deleted
        // only after removal.
        std::vector<QTreeNode*> children = d->effectTree->getChildrenList();
        d->effectTree->removeAllchildren();
        for (QTreeNode* child : children)
            delete child;
        delete d->effectTree;
        d->effectTree = nullptr;
    }
    // The head and tail were children of the tree and are deleted by now, so their slots are
    // cleared.
    d->head = nullptr;
    d->tail = nullptr;
}
