#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"

// The place of a block: the source row of its track and its times.
struct TLMediaTimeRect
{
    int row = -1;
    RNTLMediaTimeInfo times;
};
