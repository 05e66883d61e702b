/*
 * Forwards unchanged to the player library's reduction, giving the capture widgets a
 * global-namespace entry point.
 */
#include "capture/widgets/TransData.h"

#include "media/player/TransData.h"

bool TransData(unsigned short* values, int valueCount, unsigned int* out, int outCount, int scale,
               bool checkSilence)
{
    return RN_MEDIA_COM::TransData(values, valueCount, out, outCount, scale, checkSilence);
}
