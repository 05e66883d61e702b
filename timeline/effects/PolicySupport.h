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
}
