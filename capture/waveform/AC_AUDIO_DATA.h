#pragma once

namespace AC_AUDIO_DATA {

// Reduces `valueCount` 16-bit values to `outCount` columns, each the integer average of its
// share of the values, scaled by `scale` as a 16.16 factor when it is at least 1. The answer
// is whether the values were silent: with `checkSilence`, none differs from the first by more
// than 10; without it, every column average is 0. Null buffers or no column: true, nothing
// written.
bool TransData(const unsigned short* values, int valueCount, unsigned int* out, int outCount, int scale,
               bool checkSilence);

} // namespace AC_AUDIO_DATA
