/*
 * Owns the root track chunk and is reference counted: addRef and release count holders, and the
 * last release deletes the manager and the root with it. Selection, track-sort and track-operation
 * notifications pass straight on to signals. The other operations change nothing, and the
 * selected-block count is 0.
 */
#include "timeline/model/QTrackManager.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"

QTrackManager::QTrackManager(QObject* parent)
    : QObject(parent)
    , m_root(new QTrackItemChunk)
{
}

// The root is made once in the constructor, so each manager deletes exactly one root; pointers
// returned by trackChunks are invalid after this.
QTrackManager::~QTrackManager() { delete m_root; }

void QTrackManager::addRef() { ++m_refCount; }

void QTrackManager::release()
{
    // The manager must live on the heap, because the release that brings the count to 0 deletes
    // it; nothing may touch the manager after that call.
    if (--m_refCount == 0)
        delete this;
}

QTrackItemChunk* QTrackManager::trackChunks() { return m_root; }
int QTrackManager::indexOf(QTrackItemChunk* track) { return m_root->indexOf(track); }

bool QTrackManager::copyMediaBlockData(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    // A null target or source copies nothing, yet the result is still true, so true does not show
    // that any data was copied.
    if (target && source)
        target->copyBlockData(*source);
    return true;
}

void QTrackManager::addTrackBlockChunk(QTrackItemChunk*, QMediaBlockChunk*) {}
void QTrackManager::removeBlockChunk(QTrackItemChunk*, QMediaBlockChunk*, bool) {}
void QTrackManager::checkStateChanged() { emit emitBlockSelectChange(); }
void QTrackManager::trackMediaSortChange(QTrackItemChunk* track) { emit emitTrackMediaSortChange(track); }
void QTrackManager::blockMoveOperated(QMediaBlockChunk*, int) {}
void QTrackManager::setTrackTransCheck(QTrackItemChunk*, bool) {}
int QTrackManager::getBlockChunkSelectCount() { return 0; }
void QTrackManager::trackOpeateChange() { emit emitTrackOpeateChange(); }
QMediaBlockChunk* QTrackManager::getCombinedMediaChunk() { return nullptr; }
void QTrackManager::setEffectBlockCheck(bool) {}
