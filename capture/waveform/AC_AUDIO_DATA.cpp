#include "capture/waveform/AC_AUDIO_DATA.h"

#include "media/player/TransData.h"

namespace AC_AUDIO_DATA {

// The level views of the player and of the recorder reduce blocks by one routine.
bool TransData(const unsigned short* values, int valueCount, unsigned int* out, int outCount, int scale,
               bool checkSilence)
{
    return RN_MEDIA_COM::TransData(values, valueCount, out, outCount, scale, checkSilence);
}

} // namespace AC_AUDIO_DATA
