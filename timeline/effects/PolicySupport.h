#pragma once

namespace TL {
// Whether a block may carry an effect kind: always, by default (unless the block's kind has
// no bit other than Audio, Text and 128), or never (any other value).
enum PolicySupport : int
{
    PolicySupportNever = 0,
    PolicySupportDefault = 1,
    PolicySupportAlways = 2
};

// The rule the transition, motion and keyframe controllers share, for a block of the given
// media kind (blockMediaType flags).
inline bool policyAccepts(PolicySupport policy, int mediaKind)
{
    constexpr unsigned kAudioTextOnly = 0x2u | 0x4u | 0x80u;
    if (policy == PolicySupportAlways)
        return true;
    if (policy == PolicySupportDefault)
        return (static_cast<unsigned>(mediaKind) & ~kAudioTextOnly) != 0;
    return false;
}
}
