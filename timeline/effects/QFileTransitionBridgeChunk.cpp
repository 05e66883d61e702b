#include "timeline/effects/QFileTransitionBridgeChunk.h"

QFileTransitionBridgeChunk::QFileTransitionBridgeChunk() = default;
QFileTransitionBridgeChunk::~QFileTransitionBridgeChunk() = default;
