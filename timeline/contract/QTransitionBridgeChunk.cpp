/*
 * A bridge chunk tagged with the transition media type when built; it finds no transition note and
 * copies no bridge data.
 */
#include "timeline/effects/QTransitionBridgeChunk.h"

QTransitionBridgeChunk::QTransitionBridgeChunk() { setMediaType(BlockMediaTransition); }

QTransitionBridgeChunk::~QTransitionBridgeChunk() = default;

QTransitionBlockChunk* QTransitionBridgeChunk::getTransitionNote(bool, bool) { return nullptr; }
void QTransitionBridgeChunk::copyTranstionBridgeData(QTransitionBridgeChunk*, bool) {}
