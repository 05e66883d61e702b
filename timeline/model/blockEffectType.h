#pragma once

// The kind of an effect block; motion blocks keep 0.
enum blockEffectType : int
{
    BlockEffectMotion = 0,
    BlockEffectHeadTail = 1,
    BlockEffectTransition = 2,
    BlockEffectKeyframe = 8
};
