#pragma once

#include "playback/effects/QKeyframeInfo.h"

// One keyframe of a block: its time in microseconds from the block's media origin, and its
// values.
struct KeyframingVariable
{
    qint64 time = 0;
    QKeyframeInfo info;
};
