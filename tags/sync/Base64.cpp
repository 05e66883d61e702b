/*
 * Converts bytes to and from base64 text with the standard alphabet: the encoder turns three bytes
 * at a time into four characters, and the decoder feeds six bits per character into an accumulator
 * and emits a byte whenever eight are held.
 */
#include "tags/sync/Base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

int32_t Base64Encode(const void* data, int32_t length, char* output, int32_t capacity)
{
    if ((!data && length > 0) || length < 0 || !output)
        return -1;
    const int64_t needed = (int64_t(length) + 2) / 3 * 4;
    // Output is ceil(length / 3) * 4 characters against capacity rounded down to a multiple of 4:
    // 5 bytes need 8, so capacity 9 passes and 7 fails.
    if (needed > (capacity / 4) * 4)
        return -1;
    const auto* in = static_cast<const uint8_t*>(data);
    int32_t o = 0;
    for (int32_t i = 0; i < length; i += 3) {
        const uint32_t b0 = in[i];
        const uint32_t b1 = i + 1 < length ? in[i + 1] : 0;
        const uint32_t b2 = i + 2 < length ? in[i + 2] : 0;
        const uint32_t v = b0 << 16 | b1 << 8 | b2;
        output[o++] = kAlphabet[(v >> 18) & 63];
        output[o++] = kAlphabet[(v >> 12) & 63];
        output[o++] = i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=';
        output[o++] = i + 2 < length ? kAlphabet[v & 63] : '=';
    }
    return o;
}

int32_t Base64Decode(const char* text, int32_t length, void* output, int32_t capacity)
{
    if (!text || length < 0 || !output || capacity < 0)
        return -1;
    auto* out = static_cast<uint8_t*>(output);
    int32_t o = 0;
    uint32_t bits = 0;
    int count = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n')
            continue;
        if (c == '=')
            break;
        const int v = valueOf(c);
        if (v < 0)
            return -1;
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            if (o >= capacity)
                return -1;
            out[o++] = uint8_t(bits >> count);
            // Only the unspent bits are kept, so at most 7 remain; bits left when the text ends
            // are dropped, e.g. "TWE" gives 18 bits, two bytes and 2 spare bits.
            bits &= (1u << count) - 1;
        }
    }
    return o;
}
