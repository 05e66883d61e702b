/*
 * Base factory that makes no loaders: both methods return null, so creatRefreshObject leaves
 * blocks without loaders unless a subclass overrides them.
 */
#include "timeline/model/QMediaRefreshObjectCreator.h"

QMediaRefreshObjectCreator::~QMediaRefreshObjectCreator() = default;
QBaseAudioRefreshObject* QMediaRefreshObjectCreator::createMediaRefreshObject(QMediaBlockChunk*) { return nullptr; }

QBaseVideoRefreshObject* QMediaRefreshObjectCreator::createMediaVideoRefreshObject(QMediaBlockChunk*)
{
    return nullptr;
}
