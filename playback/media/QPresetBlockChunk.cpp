/*
 * Tags every new preset block by storing its key as true.
 */
#include "playback/media/QPresetBlockChunk.h"

QPresetBlockChunk::QPresetBlockChunk()
{
    setBoolValue("PRESET_BLOCK_KEY", true);
}
