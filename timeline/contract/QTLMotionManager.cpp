/*
 * Motion manager parented to the given QObject. Its undo and timeline setters, copy, paste, split
 * and release of block motion, and undo sync leave their arguments and state unchanged.
 */
#include "timeline/effects/QTLMotionManager.h"

QTLMotionManager::QTLMotionManager(QObject* parent)
    : QObject(parent)
{
}

QTLMotionManager::~QTLMotionManager() = default;

void QTLMotionManager::setUndoManager(QRNTLUndoManager*) {}
void QTLMotionManager::setTimelineWgt(QRNTimeLineWgt*) {}
// Neither the source nor the target block is read or modified by the copy, paste or apart calls.
void QTLMotionManager::copySelectBlockChunkMotion(QMediaBlockChunk*, QMediaBlockChunk*) {}
void QTLMotionManager::pasteBlockChunkAddMotion(QMediaBlockChunk*, QMediaBlockChunk*) {}
void QTLMotionManager::apartMediaChunkMotion(QMediaBlockChunk*, QMediaBlockChunk*) {}
void QTLMotionManager::releaseMediaMotion(QMediaBlockChunk*) {}
void QTLMotionManager::releaseMediaAllMotion(QMediaBlockChunk*) {}
void QTLMotionManager::synchrAddMotionUndoCommand(QMediaBlockChunk*) {}
