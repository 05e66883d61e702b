#include "timeline/effects/QTransitionBlockChunk.h"

QTransitionBlockChunk::QTransitionBlockChunk() { setEffectType(BlockEffectTransition); }

QTransitionBlockChunk::~QTransitionBlockChunk() = default;
