#include "capture/waveform/AC_AUDIO_DATA.h"

#include <cstdint>
#include <cstdlib>

namespace AC_AUDIO_DATA {

bool TransData(const unsigned short* values, int valueCount, unsigned int* out, int outCount, int scale,
               bool checkSilence)
{
    if (!out || !values || outCount < 1)
        return true;
    bool silent = true;
    if (valueCount < 1) {
        // Nothing to read: every column is empty.
        for (int i = 0; i < outCount; ++i)
            out[i] = 0;
        return true;
    }
    const int first = values[0];
    for (int i = 0; i < outCount; ++i) {
        const int start = int(int64_t(i) * valueCount / outCount);
        int end = int(int64_t(i + 1) * valueCount / outCount);
        if (end > valueCount)
            end = valueCount;
        uint32_t average;
        if (end > start) {
            uint64_t sum = 0;
            for (int k = start; k < end; ++k) {
                sum += values[k];
                if (checkSilence && std::abs(int(values[k]) - first) > 10)
                    silent = false;
            }
            average = uint32_t(sum / uint64_t(end - start));
        } else {
            average = values[start];
            if (checkSilence && std::abs(int(average) - first) > 10)
                silent = false;
        }
        if (!checkSilence && average > 0)
            silent = false;
        out[i] = scale >= 1 ? (average * uint32_t(scale)) >> 16 : average;
    }
    return silent;
}

} // namespace AC_AUDIO_DATA
