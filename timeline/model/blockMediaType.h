#pragma once

#include <QFlags>

// The kind of a block: one value per block. It is read as bits only for the derived
// capabilities (has audio: kind & 3, has video: kind & 17, stretchable: (kind & 3) == 0)
// and the effect-support tests.
enum blockMediaType : int
{
    BlockMediaNone = 0,
    BlockMediaVideo = 1,
    BlockMediaAudio = 2,
    BlockMediaText = 4,
    BlockMediaPhoto = 8,
    BlockMediaTemplate = 16,
    BlockMediaHeadTail = 32,
    BlockMediaTransition = 64,
    BlockMediaReserved = 128,
    BlockMediaCombined = 256
};
Q_DECLARE_FLAGS(blockMediaTypes, blockMediaType)
Q_DECLARE_OPERATORS_FOR_FLAGS(blockMediaTypes)
