#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The text conversions of the tag library. ASCII and UTF-8 are decoded and encoded here;
// GBK goes through the system's iconv with one handle per direction, opened on first use
// and kept for the life of the process (opening one loads the code page's module, and
// closing the last unloads it again), shared between threads under a lock.
class TagTextConverter
{
public:
    // Appends the characters of the `length` bytes; false (and `out` as it was) when they
    // are not well-formed UTF-8: overlong forms, surrogates, values above U+10FFFF, stray
    // or missing continuation bytes, a sequence cut by the end.
    static bool DecodeUtf8(const uint8_t* bytes, int32_t length, std::vector<uint32_t>* out);
    // The UTF-8 of `length` characters into `out`; false for a surrogate or a value above
    // U+10FFFF, or when it would take more than `room` bytes.
    static bool EncodeUtf8(const uint32_t* text, int32_t length, size_t room, std::string* out);
    // Appends the characters of GBK bytes; false when any byte stays unconverted.
    static bool DecodeGbk(const uint8_t* bytes, int32_t length, std::vector<uint32_t>* out);
    // The GBK of `length` characters into `out`; false for a character GBK cannot hold or
    // when it would take more than `room` bytes.
    static bool EncodeGbk(const uint32_t* text, int32_t length, size_t room, std::string* out);
};
