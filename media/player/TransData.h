#pragma once

#include <cstdint>

namespace RN_MEDIA_COM {

// Reduces valueCount 16-bit level values to outCount columns, each the integer average of its
// share of the values (a column without a share takes the value at its start), scaled as
// (average * scale) >> 16 when scale is at least 1. Returns whether the values are silent:
// with constancyTest, every value read lies within 10 of the first value; without, every
// column average is 0. Writes nothing and answers true when a pointer is null or outCount < 1.
bool TransData(const uint16_t* values, int valueCount, uint32_t* out, int outCount, int scale,
               bool constancyTest);

// The same columns, each the loudest value of its share instead of the average, so that a
// column's height does not depend on how many values a block holds. Silent when every value is 0.
bool TransPeaks(const uint16_t* values, int valueCount, uint32_t* out, int outCount, int scale);

} // namespace RN_MEDIA_COM
