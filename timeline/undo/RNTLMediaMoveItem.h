#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"

// One block of a move: its check state, its track's source row and times when the press
// started, and the same when the command was made (-1 without a track).
struct RNTLMediaMoveItem
{
    int checkState = 0;
    int pressRow = -1;
    RNTLMediaTimeInfo pressTimes;
    int currentRow = -1;
    RNTLMediaTimeInfo currentTimes;
};
