/*
 * Computes an MD5 digest step by step. update() gathers input in a 64-byte buffer and hands each
 * full block to transform(), which mixes it into the four-word state. finalize() pads the message,
 * appends its bit length and writes the state out as the digest. The bit count in m_count and the
 * buffer are shared between update and finalize. hexdigest returns an empty string until finalize
 * has run, and every update after finalize is ignored.
 */
#include "foundation/platform/MD5.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amounts, one row per round of 16 steps, chosen by step modulo 4.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t rotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Each word becomes four bytes, lowest byte first.
void encode(uint8_t* out, const uint32_t* in, size_t words)
{
    for (size_t i = 0; i < words; ++i) {
        out[4 * i] = uint8_t(in[i]);
        out[4 * i + 1] = uint8_t(in[i] >> 8);
        out[4 * i + 2] = uint8_t(in[i] >> 16);
        out[4 * i + 3] = uint8_t(in[i] >> 24);
    }
}

} // namespace

MD5::MD5()
    : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_count{0, 0}, m_buffer{}, m_digest{},
      m_finalized(false)
{
}

MD5::MD5(const std::string& text) : MD5()
{
    update(text.data(), size_type(text.size()));
    finalize();
}

void MD5::transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16
               | uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Four rounds of 16 steps, each with its own mixing function and its own word order k: step 17
    // reads word (5*17+1)%16 = 6.
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0: f = (b & c) | (~b & d); k = i; break;
        case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
        }
        const uint32_t rotated = rotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::update(const unsigned char* input, size_type length)
{
    if (m_finalized || length == 0)
        return;
    // index is the byte count modulo 64, the bytes already buffered. The 64-bit bit count puts the
    // low word's carry and the top bits of length into its high word.
    size_type index = (m_count[0] >> 3) & 0x3f;
    const uint32_t bits = length << 3;
    if ((m_count[0] += bits) < bits)
        ++m_count[1];
    m_count[1] += length >> 29;

    const size_type space = 64 - index;
    size_type i = 0;
    // With 10 bytes buffered and 100 given, 54 complete the buffer, no further full block fits,
    // and the last 46 start a new buffer.
    if (length >= space) {
        std::memcpy(&m_buffer[index], input, space);
        transform(m_buffer);
        for (i = space; i + 63 < length; i += 64)
            transform(&input[i]);
        index = 0;
    }
    std::memcpy(&m_buffer[index], &input[i], length - i);
}

void MD5::update(const char* input, size_type length)
{
    update(reinterpret_cast<const unsigned char*>(input), length);
}

MD5& MD5::finalize()
{
    if (m_finalized)
        return *this;
    static const uint8_t padding[64] = {0x80};
    uint8_t bits[8];
    // Encoded before padding, because the padding's update calls raise the count.
    encode(bits, m_count, 2);
    const size_type index = (m_count[0] >> 3) & 0x3f;
    // Ends the padding at 56 modulo 64 so the 8 length bytes close a block: 10 buffered pads 46,
    // and 60 buffered pads 60, filling two blocks.
    const size_type padLength = index < 56 ? 56 - index : 120 - index;
    update(padding, padLength);
    update(bits, 8);
    encode(m_digest, m_state, 4);

    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    // Set last, since update ignores input once it is set.
    m_finalized = true;
    return *this;
}

std::string MD5::hexdigest() const
{
    if (!m_finalized)
        return std::string();
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", m_digest[i]);
    return std::string(text, 32);
}

std::string MD5::md5() const
{
    return hexdigest();
}

std::ostream& operator<<(std::ostream& out, MD5 md5)
{
    return out << md5.hexdigest();
}
