#pragma once

// The transition painter's size: the height of a resting bridge's frame.
class QTLTransitionDrawAttribute
{
public:
    QTLTransitionDrawAttribute() = default;

    int transitionHeight = 35;
};
