#pragma once

#include "timeline/model/QEffectBlockChunk.h"

// An effect at the head or the tail of its media block. Its duration may follow the block's
// play duration through its duration ratio.
class QEffectHeadTailChunk : public QEffectBlockChunk
{
public:
    QEffectHeadTailChunk();
    ~QEffectHeadTailChunk() override;

    virtual void copyHeadTailData(QEffectHeadTailChunk& source);

    void setIsHeadHeadTail(bool head);
    bool getIsHeadHeadTail();
    qint64 getEffectDuration();
    void syncHeadTailRatioToTime();
    void syncHeadTailTimeToRatio();
    void resetHeadTail();

private:
    bool m_isHead = true;
};
