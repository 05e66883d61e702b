#include "timeline/effects/QKeyframeChunk.h"

#include "timeline/model/QBaseMediaDataController.h"

QKeyframeChunk::QKeyframeChunk() { setEffectType(BlockEffectKeyframe); }

QKeyframeChunk::QKeyframeChunk(const QKeyframeChunk& other)
    : QKeyframeChunk()
{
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
    if (QBaseMediaDataController* data = other.getMediaDataController()) {
        QBaseMediaDataController* clone = data->mediaClone();
        setMediaDataController(clone);
        // The clone was born with a reference of its own; the keyframe now holds the only one.
        if (clone)
            clone->release();
    }
}

void QKeyframeChunk::setKeyframeTime(qint64 time) { setBlockStartTime(time); }
qint64 QKeyframeChunk::getKeyframeTime() { return getBlockStartTime(); }

bool QKeyframeChunk::compareInfo(QKeyframeChunk& other)
{
    QBaseMediaDataController* mine = getMediaDataController();
    QBaseMediaDataController* theirs = other.getMediaDataController();
    if (!mine || !theirs)
        return true;
    return mine->compare(*theirs);
}
