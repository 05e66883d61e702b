#pragma once

#include <QtGlobal>

class QMediaBlockChunk;

// The times of one block, as the time, move and speed undo commands carry them.
struct RNTLMediaTimeInfo
{
    qint64 startTime = 0;
    qint64 duration = 0;
    qint64 trimLeft = 0;
    qint64 trimRight = 0;
    qint64 rightAppendLeng = 0;

    // The block's times as they are, moved to start at `start`.
    static RNTLMediaTimeInfo movedTo(QMediaBlockChunk* block, qint64 start);

    bool operator!=(const RNTLMediaTimeInfo& other) const
    {
        return startTime != other.startTime || duration != other.duration || trimLeft != other.trimLeft
            || trimRight != other.trimRight || rightAppendLeng != other.rightAppendLeng;
    }
};
