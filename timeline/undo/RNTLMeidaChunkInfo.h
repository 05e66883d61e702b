#pragma once

#include <QtGlobal>

// A block position: the source row of its track (-1 without one) and its start.
struct RNTLMeidaChunkInfo
{
    int row = -1;
    qint64 startTime = 0;
};
