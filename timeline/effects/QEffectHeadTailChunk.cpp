/*
 * Places a head or tail effect inside its parent media block. A head starts at 0 and a tail ends
 * with the block; a tail's pixel position adds the block's physical start and subtracts the
 * block's visible start. The duration can be rebuilt from a percentage of the block's play
 * duration, or turned back into one. Without a parent, every position and length is 0 and both
 * syncs do nothing.
 */
#include "timeline/effects/QEffectHeadTailChunk.h"

#include "timeline/model/QBaseMediaDataController.h"

#include <algorithm>

namespace {
constexpr int kMinimumVisibleLength = 4;
// A tail never starts nearer to its block's end than this, so its block stays reachable.
constexpr int kTailEndMargin = 2;
}

QEffectHeadTailChunk::QEffectHeadTailChunk()
{
    setEffectType(BlockEffectHeadTail);
    setMinimumDuration(1);
}

QEffectHeadTailChunk::~QEffectHeadTailChunk() = default;

qint64 QEffectHeadTailChunk::getBlockStartTime()
{
    QTLMediaChunk* parent = getParentMediaChunk();
    // Example: a tail of 2000 in a block of 10000 starts at 8000.
    if (!parent || m_isHead)
        return 0;
    return parent->getBlockDuration() - getBlockDuration();
}

int QEffectHeadTailChunk::getVisibleStartX(QTimelinePrivate* info, bool pressed)
{
    QTLMediaChunk* parent = getParentMediaChunk();
    if (!parent)
        return 0;
    if (m_isHead)
        return QBaseTrackChunk::getVisibleStartX(info, pressed);
    // Own start plus block start, plus 0.5 and truncated, minus the block's visible start; the
    // result is capped at the block's length minus 2. Example: 90.3 + 10.0 + 0.5 = 100.8,
    // truncated to 100, minus 10 gives 90, and a block 91 long caps it at 89.
    const int x = static_cast<int>(getPhysicalStartX(info, pressed) + parent->getPhysicalStartX(info, false) + 0.5)
        - parent->getVisibleStartX(info, false);
    return std::min(x, static_cast<int>(parent->getPhysicalLength(info, false)) - kTailEndMargin);
}

int QEffectHeadTailChunk::getVisibleLength(QTimelinePrivate* info, bool pressed)
{
    QTLMediaChunk* parent = getParentMediaChunk();
    if (!parent)
        return 0;
    // The end is rounded the same way, and the length is kept to at least 4 pixels. Example: 10 +
    // 50 + 1.2 + 0.5 = 61.7, truncated to 61; minus visible starts 50 and 10 gives 1, which is
    // raised to 4.
    const int end = static_cast<int>(parent->getPhysicalStartX(info, false) + getPhysicalStartX(info, pressed)
                                     + getPhysicalLength(info, pressed) + 0.5);
    const int length = end - getVisibleStartX(info, pressed) - parent->getVisibleStartX(info, false);
    return std::max(length, kMinimumVisibleLength);
}

void QEffectHeadTailChunk::copyHeadTailData(QEffectHeadTailChunk& source)
{
    if (&source == this)
        return;
    setIsHeadHeadTail(source.getIsHeadHeadTail());
    setBlockDuration(source.getBlockDuration());
    setBlockName(source.getBlockName());
    setBlockSpeed(source.getBlockSpeed());
    setMediaType(source.getMediaType());
    setBlockIcon(source.getBlockIcon(), true);
    setVariant(source.getVariant());
    setDurationRatio(source.getDurationRatio());
    setStartTimeRatio(source.getStartTimeRatio());
    setEffectMediaType(source.getEffectMediaType());
    copyBlockAttribute(&source);
    if (QBaseMediaDataController* data = source.getMediaDataController()) {
        // The clone is released just after it is handed to the chunk, and only when it is not
        // null; a source with no controller leaves the chunk's own controller in place.
        QBaseMediaDataController* clone = data->mediaClone();
        setMediaDataController(clone);
        if (clone)
            clone->release();
    }
}

void QEffectHeadTailChunk::setIsHeadHeadTail(bool head) { m_isHead = head; }
bool QEffectHeadTailChunk::getIsHeadHeadTail() { return m_isHead; }
void QEffectHeadTailChunk::setEffectDuration(qint64 duration) { setBlockDuration(duration); }
qint64 QEffectHeadTailChunk::getEffectDuration() { return getBlockDuration(); }

void QEffectHeadTailChunk::syncHeadTailRatioToTime()
{
    QTLMediaChunk* parent = getParentMediaChunk();
    if (!parent)
        return;
    const double parentDuration = static_cast<double>(parent->getPlayDuration());
    double ratio = getDurationRatio();
    // Truncated toward zero, raised to the minimum, and then the ratio is recomputed. Example: a
    // play duration of 1000 at 0.05 gives 0.5, which becomes 0 and is raised to 1, so the ratio
    // becomes 0.1.
    double duration = static_cast<double>(static_cast<qint64>(parentDuration * ratio / 100.0));
    if (duration < static_cast<double>(getMinimumDuration())) {
        duration = static_cast<double>(getMinimumDuration());
        // For a block with zero play duration, the raised duration keeps the old ratio, so there
        // is no division by zero.
        if (parentDuration > 0)
            ratio = duration / parentDuration * 100.0;
    }
    setDurationRatio(ratio);
    setBlockDuration(static_cast<qint64>(duration));
}

void QEffectHeadTailChunk::syncHeadTailTimeToRatio()
{
    QTLMediaChunk* parent = getParentMediaChunk();
    // A block of no length gives no ratio; the old one stays.
    if (!parent || parent->getPlayDuration() <= 0)
        return;
    // Own play duration over the block's, as a percent: 250 of 1000 gives 25.
    setDurationRatio(static_cast<double>(getPlayDuration()) / static_cast<double>(parent->getPlayDuration()) * 100.0);
}

void QEffectHeadTailChunk::resetHeadTail()
{
    setMediaType(BlockMediaNone);
    setBlockDuration(0);
}
