/*
 * Readers widen each byte before shifting; put writers append one char per byte, Be most
 * significant first; setBe32 and setLe32 overwrite four existing bytes instead of appending.
 */
#pragma once

#include <cstdint>
#include <string>

// Byte-order helpers every format shares: reading numbers from a buffer and
// appending them to a tag being built.
namespace tagbytes {

// No length is checked: callers supply at least 2, 3, 4 or 8 readable bytes.
inline uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
inline uint32_t be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
inline uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | be24(p + 1); }
// The 64-bit forms join two 32-bit halves; le64 takes bytes 4 to 7 as the high word.
inline uint64_t be64(const uint8_t* p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }
inline uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
inline uint32_t le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | le16(p); }
inline uint64_t le64(const uint8_t* p) { return uint64_t(le32(p + 4)) << 32 | le32(p); }
// Four 7-bit groups, most significant first; -1 when a group has its high bit set.
inline int64_t synchsafe(const uint8_t* p)
{
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80)
        return -1;
    // E.g. bytes 00 00 02 01 give 2<<7 | 1 = 257; the largest result is 2^28 - 1.
    return int64_t(p[0]) << 21 | int64_t(p[1]) << 14 | int64_t(p[2]) << 7 | p[3];
}

inline void putBe16(std::string& s, uint32_t v) { s += char(v >> 8); s += char(v); }
inline void putBe24(std::string& s, uint32_t v) { s += char(v >> 16); putBe16(s, v); }
inline void putBe32(std::string& s, uint32_t v) { putBe16(s, v >> 16); putBe16(s, v); }
inline void putBe64(std::string& s, uint64_t v) { putBe32(s, uint32_t(v >> 32)); putBe32(s, uint32_t(v)); }
inline void putLe16(std::string& s, uint32_t v) { s += char(v); s += char(v >> 8); }
inline void putLe32(std::string& s, uint32_t v) { putLe16(s, v); putLe16(s, v >> 16); }
inline void putLe64(std::string& s, uint64_t v) { putLe32(s, uint32_t(v)); putLe32(s, uint32_t(v >> 32)); }
// Only the low 28 bits are kept, each byte with its high bit clear so synchsafe reads it back.
inline void putSynchsafe(std::string& s, uint32_t v)
{
    s += char((v >> 21) & 0x7F);
    s += char((v >> 14) & 0x7F);
    s += char((v >> 7) & 0x7F);
    s += char(v & 0x7F);
}
// Writes in place, so s must already hold at least at + 4 bytes.
inline void setBe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (24 - 8 * i));
}
inline void setLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}
// Views the string's storage as unsigned bytes for the readers above; valid only while s is
// unchanged.
inline const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

} // namespace tagbytes
