/*
 * Builds the time record an undo command keeps for a block, at a start the caller gives.
 */
#include "timeline/model/RNTLMediaTimeInfo.h"

#include "timeline/model/QMediaBlockChunk.h"

RNTLMediaTimeInfo RNTLMediaTimeInfo::movedTo(QMediaBlockChunk* block, qint64 start)
{
    RNTLMediaTimeInfo times;
    // Only the start comes from the caller; every other field is read from the block as it is now.
    times.startTime = start;
    times.duration = block->getBlockDuration();
    times.trimLeft = block->getTrimLeftTimeLeng();
    times.trimRight = block->getTrimRightTimeLeng();
    times.rightAppendLeng = block->getBlockRightAppendLeng();
    return times;
}
