#pragma once

// The layout of the speed strip.
class QTLSpeedRateDrawAttribute
{
public:
    // Pixels from the block rectangle's top down over the strip.
    int stripHeight = 20;
};
