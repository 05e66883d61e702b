/*
 * A clipboard bridge built and destroyed by default; refreshing the transition ids changes
 * nothing.
 */
#include "timeline/effects/QCopyTransitionBridgeChunk.h"

QCopyTransitionBridgeChunk::QCopyTransitionBridgeChunk() = default;
QCopyTransitionBridgeChunk::~QCopyTransitionBridgeChunk() = default;

void QCopyTransitionBridgeChunk::refreshTransId() {}
