/*
 * Manager for head and tail effects whose static getHeadTailManger returns null. Its setters,
 * check-state and move hooks, and chunk-data copy leave their arguments untouched.
 */
#include "timeline/effects/QTLHeadTailManager.h"

QTLHeadTailManager::QTLHeadTailManager(QObject* parent)
    : QObject(parent)
{
}

QTLHeadTailManager::~QTLHeadTailManager() = default;

QTLHeadTailManager* QTLHeadTailManager::getHeadTailManger() { return nullptr; }
void QTLHeadTailManager::setUndoManager(QRNTLUndoManager*) {}
void QTLHeadTailManager::setTimelineWgt(QRNTimeLineWgt*) {}
// The vector passed in is not filled, so callers see whatever it already held.
void QTLHeadTailManager::getHeadTailSelectList(std::vector<IBaseChunk*>&) {}
void QTLHeadTailManager::headTailCheckStateChanged() {}
void QTLHeadTailManager::headTailkMoveOperated(QEffectHeadTailChunk*) {}
void QTLHeadTailManager::copyEffectChunkData(QEffectHeadTailChunk*, QVariant&) {}
