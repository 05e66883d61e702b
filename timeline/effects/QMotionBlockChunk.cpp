/*
 * A motion effect block that stores its timing in the base block's start and duration, and adds
 * two private flags: one for dragging and one for built-in. copyMotionData copies another motion's
 * block fields, variant, icon, attributes and media data onto this one.
 */
#include "timeline/effects/QMotionBlockChunk.h"


struct QMotionBlockChunk::Private
{
    bool startDrag = false;
    bool builtIn = false;
};

QMotionBlockChunk::QMotionBlockChunk()
    : d(new Private)
{
}

QMotionBlockChunk::~QMotionBlockChunk() = default;

void QMotionBlockChunk::setMotionStartTime(qint64 start) { setBlockStartTime(start); }
qint64 QMotionBlockChunk::getMotionStartTime() { return getBlockStartTime(); }
void QMotionBlockChunk::setMotionDurtion(qint64 duration) { setBlockDuration(duration); }
qint64 QMotionBlockChunk::getMotionDurtion() { return getBlockDuration(); }
void QMotionBlockChunk::setStartDrag(bool start) { d->startDrag = start; }
bool QMotionBlockChunk::getStartDrag() { return d->startDrag; }
void QMotionBlockChunk::setIsBuiltIn(bool builtIn) { d->builtIn = builtIn; }
bool QMotionBlockChunk::getIsBuiltIn() { return d->builtIn; }

void QMotionBlockChunk::copyMotionData(QMotionBlockChunk& other)
{
    // Copying from itself returns at once. The built-in flag is copied directly through the other
    // object's private data. The drag flag is left unchanged.
    if (&other == this)
        return;
    setBlockStartTime(other.getBlockStartTime());
    setBlockDuration(other.getBlockDuration());
    setBlockName(other.getBlockName());
    setBlockSpeed(other.getBlockSpeed());
    setMediaType(other.getMediaType());
    d->builtIn = other.d->builtIn;
    setEffectMediaType(other.getEffectMediaType());
    setBlockIcon(other.getBlockIcon(), true);
    setVariant(other.getVariant());
    copyBlockAttribute(&other);
    setMediaDataClone(other.getMediaDataController());
}
