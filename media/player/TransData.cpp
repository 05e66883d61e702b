#include "media/player/TransData.h"

#include <algorithm>
#include <cstdlib>

namespace RN_MEDIA_COM {

namespace {

// Where column i of outCount takes its share of valueCount values: [start, end), empty when
// there are more columns than values.
void share(int i, int valueCount, int outCount, int64_t& start, int64_t& end)
{
    start = int64_t(i) * valueCount / outCount;
    end = std::min<int64_t>(valueCount, int64_t(i + 1) * valueCount / outCount);
}

uint32_t scaled(uint32_t level, int scale) { return scale >= 1 ? (level * uint32_t(scale)) >> 16 : level; }

} // namespace

bool TransData(const uint16_t* values, int valueCount, uint32_t* out, int outCount, int scale,
               bool constancyTest)
{
    if (!values || !out || outCount < 1)
        return true;
    if (valueCount < 1) {
        // No values to read: a column's start would lie past the block.
        std::fill(out, out + outCount, 0u);
        return true;
    }
    const int first = values[0];
    bool silent = true;
    for (int i = 0; i < outCount; ++i) {
        int64_t start, end;
        share(i, valueCount, outCount, start, end);
        uint32_t average;
        if (end > start) {
            uint64_t sum = 0;
            for (int64_t k = start; k < end; ++k) {
                sum += values[k];
                if (constancyTest && std::abs(int(values[k]) - first) > 10)
                    silent = false;
            }
            average = uint32_t(sum / uint64_t(end - start));
        } else {
            average = values[start];
            if (constancyTest && std::abs(int(average) - first) > 10)
                silent = false;
        }
        if (!constancyTest && average > 0)
            silent = false;
        out[i] = scaled(average, scale);
    }
    return silent;
}

bool TransPeaks(const uint16_t* values, int valueCount, uint32_t* out, int outCount, int scale)
{
    if (!values || !out || outCount < 1)
        return true;
    if (valueCount < 1) {
        std::fill(out, out + outCount, 0u);
        return true;
    }
    bool silent = true;
    for (int i = 0; i < outCount; ++i) {
        int64_t start, end;
        share(i, valueCount, outCount, start, end);
        // A column without a share takes the value at its start, as the average does.
        const uint32_t loudest = *std::max_element(values + start, values + std::max(end, start + 1));
        silent = silent && loudest == 0;
        out[i] = scaled(loudest, scale);
    }
    return silent;
}

} // namespace RN_MEDIA_COM
