#pragma once

namespace TL {
// Names one bit, 0 to 159, of a block's free attribute set.
using BlockMediaAttribute = int;
}
