/*
 * Gives the transition manager a QObject parent, which deletes it. Every setter and operation here
 * leaves state unchanged, and every lookup or factory returns null, so callers must handle a null
 * bridge tree, bridge or transition.
 */
#include "timeline/effects/QTLTransitionManager.h"

QTLTransitionManager::QTLTransitionManager(QObject* parent)
    : QObject(parent)
{
}

QTLTransitionManager::~QTLTransitionManager() = default;

void QTLTransitionManager::setUndoManager(QRNTLUndoManager*) {}
void QTLTransitionManager::setTimelineWgt(QRNTimeLineWgt*) {}
QTreeNode* QTLTransitionManager::BridgeChunks() { return nullptr; }
QTransitionBridgeChunk* QTLTransitionManager::createTransBridge() { return nullptr; }
void QTLTransitionManager::addTransBridge(QTransitionBridgeChunk*) {}

// No transition comes back for any block, time range or flag, so a caller that chains on the
// result must test it for null first.
QTransitionBlockChunk* QTLTransitionManager::addTransitionToMedia(QMediaBlockChunk*, qint64, qint64, bool)
{
    return nullptr;
}

void QTLTransitionManager::addTransToBridge(QTransitionBridgeChunk*, QTransitionBlockChunk*) {}
void QTLTransitionManager::createBridgeTrans(QTransitionBridgeChunk*, QTransitionBlockChunk*) {}
void QTLTransitionManager::changeTransDuration(QTransitionBlockChunk*, qint64) {}
void QTLTransitionManager::removeTransChunk(QTransitionBlockChunk*, bool) {}
void QTLTransitionManager::releaseMediaBridge(QMediaBlockChunk*) {}
void QTLTransitionManager::releaseAllTransition() {}
// Nothing is copied: the result is null whatever transition is passed in.
QTransitionBlockChunk* QTLTransitionManager::copySelectBlockChunkTrans(QTransitionBlockChunk*) { return nullptr; }
void QTLTransitionManager::clearTransitionClipboard() {}
void QTLTransitionManager::transCheckStateChanged() {}
