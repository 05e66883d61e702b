/*
 * Holds a head or tail effect on a media chunk and keeps its length two ways: as a duration and as
 * a percentage of the parent chunk's play duration. copyHeadTailData takes another chunk's
 * settings and clones its media data. syncHeadTailRatioToTime turns the stored percentage into a
 * duration clamped to the minimum, then recomputes the percentage from the result.
 * syncHeadTailTimeToRatio only goes from time to percentage, and resetHeadTail clears the media
 * type and duration.
 */
#include "timeline/effects/QEffectHeadTailChunk.h"

#include "timeline/model/QBaseMediaDataController.h"

#include <algorithm>

QEffectHeadTailChunk::QEffectHeadTailChunk()
{
    setEffectType(BlockEffectHeadTail);
    // A minimum of 1 is what syncHeadTailRatioToTime clamps to, so a tiny ratio still gives a
    // nonzero duration.
    setMinimumDuration(1);
}

QEffectHeadTailChunk::~QEffectHeadTailChunk() = default;

void QEffectHeadTailChunk::copyHeadTailData(QEffectHeadTailChunk& source)
{
    // Copying from itself is skipped.
    if (&source == this)
        return;
    setIsHeadHeadTail(source.getIsHeadHeadTail());
    setBlockDuration(source.getBlockDuration());
    setBlockName(source.getBlockName());
    setBlockSpeed(source.getBlockSpeed());
    setMediaType(source.getMediaType());
    setBlockIcon(source.getBlockIcon(), false);
    setVariant(source.getVariant());
    setDurationRatio(source.getDurationRatio());
    setStartTimeRatio(source.getStartTimeRatio());
    setEffectMediaType(source.getEffectMediaType());
    copyBlockAttribute(&source);
    // The source's media controller is cloned and handed to this chunk, then release() is called
    // on the clone; when the source has none, the current controller is left as it is.
    if (QBaseMediaDataController* data = source.getMediaDataController()) {
        QBaseMediaDataController* clone = data->mediaClone();
        setMediaDataController(clone);
        if (clone)
            clone->release();
    }
}

void QEffectHeadTailChunk::setIsHeadHeadTail(bool head) { m_isHead = head; }
bool QEffectHeadTailChunk::getIsHeadHeadTail() { return m_isHead; }
// The effect duration is the block duration.
qint64 QEffectHeadTailChunk::getEffectDuration() { return getBlockDuration(); }

void QEffectHeadTailChunk::syncHeadTailRatioToTime()
{
    QTLMediaChunk* parent = getParentMediaChunk();
    if (!parent)
        return;
    // The ratio is a percentage that is truncated toward zero. For example, a play duration of
    // 2000 with a ratio of 25 gives 500, while a ratio of 0.01 gives 0.2, which truncates to 0 and
    // is clamped to 1.
    const qint64 duration = static_cast<qint64>(parent->getPlayDuration() * getDurationRatio() / 100.0);
    setBlockDuration(std::max(duration, getMinimumDuration()));
    // The ratio is recomputed from this chunk's play duration so that it reflects any clamping
    // applied just above.
    syncHeadTailTimeToRatio();
}

void QEffectHeadTailChunk::syncHeadTailTimeToRatio()
{
    QTLMediaChunk* parent = getParentMediaChunk();
    // A parent with no positive play duration would divide by zero, so the ratio is left
    // unchanged.
    if (!parent || parent->getPlayDuration() <= 0)
        return;
    // For example, a play duration of 500 under a parent of 2000 gives 500 / 2000 * 100 = 25.
    setDurationRatio(static_cast<double>(getPlayDuration()) / static_cast<double>(parent->getPlayDuration()) * 100.0);
}

void QEffectHeadTailChunk::resetHeadTail()
{
    setMediaType(BlockMediaNone);
    setBlockDuration(0);
}
