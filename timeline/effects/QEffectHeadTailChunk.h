#pragma once

#include "timeline/model/QEffectBlockChunk.h"

class QTimelinePrivate;

// An effect at the head or the tail of its media block. Its duration may follow the block's
// play duration through its duration ratio. Its start and pixels are relative to its block.
class QEffectHeadTailChunk : public QEffectBlockChunk
{
public:
    QEffectHeadTailChunk();
    ~QEffectHeadTailChunk() override;

    // 0 for a head; a tail ends where its block ends.
    qint64 getBlockStartTime() override;
    int getVisibleStartX(QTimelinePrivate* info, bool pressed) override;
    int getVisibleLength(QTimelinePrivate* info, bool pressed) override;

    virtual void copyHeadTailData(QEffectHeadTailChunk& source);

    void setIsHeadHeadTail(bool head);
    bool getIsHeadHeadTail();
    void setEffectDuration(qint64 duration);
    qint64 getEffectDuration();
    // The duration from the ratio of the block's play duration, at least the minimum.
    void syncHeadTailRatioToTime();
    void syncHeadTailTimeToRatio();
    // Kind 0 and duration 0: a drag preview the host has not described yet.
    void resetHeadTail();

private:
    bool m_isHead = true;
};
