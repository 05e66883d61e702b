#pragma once

// One row of the encoder table: the name shown, the 4-character key that presets
// store (trailing blanks count) and the codec library's id.
struct RNEncoder
{
    const char* displayName;
    const char* key;
    int codecId;
};
