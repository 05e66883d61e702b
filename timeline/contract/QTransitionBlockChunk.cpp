/*
 * A transition chunk that tags itself with the transition effect type when built. It reports a
 * head transition, zero durations and no bridge, and it ignores any duration it is given.
 */
#include "timeline/effects/QTransitionBlockChunk.h"

QTransitionBlockChunk::QTransitionBlockChunk() { setEffectType(BlockEffectTransition); }

QTransitionBlockChunk::~QTransitionBlockChunk() = default;

bool QTransitionBlockChunk::getIsHeadTransition() { return true; }
qint64 QTransitionBlockChunk::getTransitionDuration() { return 0; }
void QTransitionBlockChunk::setTransitionDuration(qint64) {}
qint64 QTransitionBlockChunk::getBridgeDuration() { return 0; }
void QTransitionBlockChunk::setBridgeDuration(qint64) {}
QTransitionBridgeChunk* QTransitionBlockChunk::getBridgeObject() { return nullptr; }
