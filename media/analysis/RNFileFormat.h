#pragma once

// One row of the file-format table: a preset's container short name and the codec
// library's muxer name for it.
struct RNFileFormat
{
    const char* shortName;
    const char* muxerName;
};
