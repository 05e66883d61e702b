#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"

// A block at one speed: the play duration of its whole source and its times.
struct TLMediaTimeSpeed
{
    qint64 speedRateTime = 0;
    RNTLMediaTimeInfo times;
};
