/*
 * Adds to a timeline media chunk three things kept in a private struct: the effect kind, the
 * owning media block and a host effect type id.
 */
#include "timeline/model/QEffectBlockChunk.h"

struct QEffectBlockChunk::Private
{
    blockEffectType effectType = BlockEffectMotion;
    QTLMediaChunk* parentMedia = nullptr;
    int effectMediaType = 0;
};

QEffectBlockChunk::QEffectBlockChunk()
    : d(new Private)
{
    // Every effect block starts out with the HeadTail block kind.
    setMediaType(BlockMediaHeadTail);
}

QEffectBlockChunk::~QEffectBlockChunk() = default;

void QEffectBlockChunk::setEffectType(blockEffectType type) { d->effectType = type; }
blockEffectType QEffectBlockChunk::getEffectType() { return d->effectType; }
void QEffectBlockChunk::setParentMediaChunk(QTLMediaChunk* parent) { d->parentMedia = parent; }
QTLMediaChunk* QEffectBlockChunk::getParentMediaChunk() { return d->parentMedia; }
void QEffectBlockChunk::setEffectMediaType(int type) { d->effectMediaType = type; }
int QEffectBlockChunk::getEffectMediaType() { return d->effectMediaType; }
