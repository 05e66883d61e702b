#include "timeline/effects/QTLHeadTailManager.h"

QTLHeadTailManager::QTLHeadTailManager(QObject* parent)
    : QObject(parent)
{
}

QTLHeadTailManager::~QTLHeadTailManager() = default;

QTLHeadTailManager* QTLHeadTailManager::getHeadTailManger() { return nullptr; }
void QTLHeadTailManager::copyEffectChunkData(QEffectHeadTailChunk*, QVariant&) {}
