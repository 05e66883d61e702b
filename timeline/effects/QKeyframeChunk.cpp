/*
 * Keeps the keyframe time in the chunk's block start time and sends both copy construction and
 * assignment through one copy routine, which skips copying from itself.
 */
#include "timeline/effects/QKeyframeChunk.h"

#include "timeline/model/QBaseMediaDataController.h"

QKeyframeChunk::QKeyframeChunk() { setEffectType(BlockEffectKeyframe); }

QKeyframeChunk::QKeyframeChunk(const QKeyframeChunk& other)
    : QKeyframeChunk()
{
    // Delegating to the default constructor first sets the keyframe effect type, which the copy
    // routine does not carry over.
    copyKeyframeInfo(const_cast<QKeyframeChunk&>(other));
}

QKeyframeChunk& QKeyframeChunk::operator=(const QKeyframeChunk& other)
{
    copyKeyframeInfo(const_cast<QKeyframeChunk&>(other));
    return *this;
}

QKeyframeChunk::~QKeyframeChunk() = default;

void QKeyframeChunk::copyKeyframeInfo(QKeyframeChunk& other)
{
    if (&other == this)
        return;
    setKeyframeTime(other.getKeyframeTime());
    setEffectMediaType(other.getEffectMediaType());
    setMediaDataClone(other.getMediaDataController());
}

void QKeyframeChunk::setKeyframeTime(qint64 time) { setBlockStartTime(time); }
qint64 QKeyframeChunk::getKeyframeTime() { return getBlockStartTime(); }

bool QKeyframeChunk::compareInfo(QKeyframeChunk& other)
{
    QBaseMediaDataController* mine = getMediaDataController();
    QBaseMediaDataController* theirs = other.getMediaDataController();
    // A missing controller on either side counts as equal, so a keyframe with no data matches any
    // other keyframe.
    if (!mine || !theirs)
        return true;
    return mine->compare(*theirs);
}
