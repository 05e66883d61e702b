#pragma once

// The level widget's block reduction: the one routine of the player's level views.
bool TransData(unsigned short* values, int valueCount, unsigned int* out, int outCount, int scale,
               bool checkSilence);
