/*
 * Tracks, for one media block, the transition at each end, a drag ghost at each end and up to one
 * paste record per side, with the side chosen everywhere by a head flag that is true for the
 * block's start. Setting a real transition first checks the block's policy, while drag ghosts and
 * removals are taken without any check. Records sit in a list, and a new record for a side
 * replaces the old one.
 */
#include "timeline/effects/QTLTransitionController.h"

#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/model/QTLMediaChunk.h"

namespace {
// A paste keeps only transitions longer than the shortest one a bridge may hold.
constexpr qint64 kShortestKeptRecord = 1000;
}

struct QTLTransitionController::Private
{
    // The block whose media type the policy is tested against; isSupportTransition is false while
    // it is null.
    QTLMediaChunk* block = nullptr;
    QTransitionBlockChunk* head = nullptr;
    QTransitionBlockChunk* tail = nullptr;
    // Ghost slots filled while a transition is dragged over the block, so the painter can draw
    // them; they are kept apart from head and tail, so a drag does not overwrite the real
    // transitions.
    QTransitionBlockChunk* dragHead = nullptr;
    QTransitionBlockChunk* dragTail = nullptr;
    QList<TLMediaTransInfo> records;
    // Starts at TL::PolicySupportDefault until setSupportTransition changes it.
    TL::PolicySupport policy = TL::PolicySupportDefault;
};

QTLTransitionController::QTLTransitionController(QTLMediaChunk* block)
    : d(new Private)
{
    d->block = block;
}

QTLTransitionController::~QTLTransitionController() { delete d; }

void QTLTransitionController::setSupportTransition(TL::PolicySupport policy) { d->policy = policy; }
TL::PolicySupport QTLTransitionController::getSupportTransition() { return d->policy; }

bool QTLTransitionController::isSupportTransition()
{
    return d->block && TL::policyAccepts(d->policy, d->block->getMediaType());
}

void QTLTransitionController::setTransition(QTransitionBlockChunk* transition, bool head)
{
    if (!isSupportTransition())
        return;
    (head ? d->head : d->tail) = transition;
}

QTransitionBlockChunk* QTLTransitionController::getTransition(bool head) { return head ? d->head : d->tail; }
void QTLTransitionController::removeTransition(bool head) { (head ? d->head : d->tail) = nullptr; }

void QTLTransitionController::getTransitionList(QList<QTransitionBlockChunk*>& list)
{
    if (d->head)
        list << d->head;
    if (d->tail)
        list << d->tail;
}

void QTLTransitionController::setDragTransition(QTransitionBlockChunk* transition, bool head)
{
    (head ? d->dragHead : d->dragTail) = transition;
}

QTransitionBlockChunk* QTLTransitionController::getDragTransition(bool head)
{
    return head ? d->dragHead : d->dragTail;
}

int QTLTransitionController::tempTransInfoCount() { return d->records.size(); }

void QTLTransitionController::addTempTransInfo(TLMediaTransInfo info)
{
    // A record of 1000 or less is dropped silently, and any record already held for that side
    // stays.
    if (info.transitionDuration <= kShortestKeptRecord)
        return;
    // Removing the side's old record first keeps at most one per side, so getTempTransInfo's first
    // match is the only one.
    removeTempTransInfo(info.isHead);
    d->records << info;
}

void QTLTransitionController::getTempTransInfoList(QList<TLMediaTransInfo>& list) { list << d->records; }

bool QTLTransitionController::getTempTransInfo(TLMediaTransInfo& info, bool head)
{
    for (const TLMediaTransInfo& record : d->records) {
        if (record.isHead == head) {
            info = record;
            return true;
        }
    }
    return false;
}

bool QTLTransitionController::removeTempTransInfo(bool head)
{
    for (int i = 0; i < d->records.size(); ++i) {
        if (d->records.at(i).isHead == head) {
            d->records.removeAt(i);
            return true;
        }
    }
    return false;
}

void QTLTransitionController::clearTempTransInfo() { d->records.clear(); }

QTreeNode* QTLTransitionController::getTransitionChunks() { return nullptr; }
void QTLTransitionController::releaseDatas() {}
void QTLTransitionController::addTsItem(QTreeNode*) {}
void QTLTransitionController::removeItem(QTreeNode*) {}
