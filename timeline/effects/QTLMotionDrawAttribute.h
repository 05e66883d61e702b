#pragma once

// Where the motion button sits in a block: pixels from the block's left edge, and from its
// top edge (or its bottom edge with fromBottom); a top offset of -1 centres it vertically.
class QTLMotionDrawAttribute
{
public:
    QTLMotionDrawAttribute() = default;

    int leftOffset = 5;
    int topOffset = -1;
    bool fromBottom = false;
};
