#pragma once

#include <cstdint>

// Standard base64 with "=" padding. Encode: characters written (no terminator), -1
// when the output is too small. Decode: bytes written; line breaks are skipped, "="
// ends the text, -1 for a character outside the alphabet or a full output.
int32_t Base64Encode(const void* data, int32_t length, char* output, int32_t capacity);
int32_t Base64Decode(const char* text, int32_t length, void* output, int32_t capacity);
