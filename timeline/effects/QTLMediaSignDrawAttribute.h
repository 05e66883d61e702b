#pragma once

// The layout of the in-block marker buttons.
class QTLMediaSignDrawAttribute
{
public:
    // Pixels from the block rectangle's top to the buttons.
    int topOffset = 1;
};
