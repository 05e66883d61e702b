/*
 * Decodes and encodes UTF-8 itself and passes GBK through two process-wide iconv handles, one per
 * direction. The GBK functions first check for pure ASCII and copy it unit for unit, so iconv is
 * reached only for text with high bytes or characters. Other text goes through a SharedConverter,
 * which opens its handle on first use under its mutex, resets the shift state and converts into a
 * fixed-size buffer. The decoders append to the caller's vector and leave it as it was when they
 * fail: the UTF-8 decoder shrinks it back, and the GBK decoder appends nothing until the
 * conversion has succeeded.
 */
#include "tags/fields/TagTextConverter.h"

#include <iconv.h>

#include <mutex>

namespace {

// One iconv handle for one direction, opened once. A handle keeps its shift state
// between calls, so each conversion starts by resetting it.
class SharedConverter
{
public:
    // Only the pointers are kept, so the names must outlive the converter; both callers pass
    // string literals.
    SharedConverter(const char* from, const char* to) : m_from(from), m_to(to) {}
    SharedConverter(const SharedConverter&) = delete;
    SharedConverter& operator=(const SharedConverter&) = delete;

    // Converts the whole input into at most `room` bytes; false when any input stays
    // unconverted or the handle cannot be opened.
    bool convert(const char* in, size_t inLen, size_t room, std::string* out)
    {
        // The lock covers opening the handle as well as the conversion, because the handle and its
        // shift state are shared by every thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cd == iconv_t(-1)) {
            m_cd = iconv_open(m_to, m_from);
            if (m_cd == iconv_t(-1))
                return false; // tried again next time: the failure may pass
        }
        // A call with only null arguments returns the handle to its initial shift state, so state
        // left by an earlier failed conversion does not carry over.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // When the result needs more than `room` bytes, iconv stops short with input left over, so
        // the check below fails.
        out->assign(room, '\0');
        char* src = const_cast<char*>(in);
        char* dst = &(*out)[0];
        size_t srcLeft = inLen;
        size_t dstLeft = room;
        // The second call, with null input, writes any pending shift sequence into the space that
        // is left.
        const bool ok = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0
            && iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
        if (!ok)
            return false;
        // Trims the zero-filled buffer to the bytes iconv actually wrote.
        out->resize(room - dstLeft);
        return true;
    }

private:
    const char* const m_from;
    const char* const m_to;
    std::mutex m_mutex;
    iconv_t m_cd = iconv_t(-1);
};

// Never destroyed: a conversion on another thread may still run while the process exits.
SharedConverter& gbkDecoder()
{
    // A function-local static is initialised only once, even when several threads make the first
    // call at the same time.
    static auto* converter = new SharedConverter("GBK", "UTF-32LE");
    return *converter;
}

SharedConverter& gbkEncoder()
{
    static auto* converter = new SharedConverter("UTF-32LE", "GBK");
    return *converter;
}

bool isAscii(const uint8_t* bytes, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

bool isAscii(const uint32_t* text, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

} // namespace

// Each lead byte sets how many continuation bytes follow, its payload bits and the smallest value
// it may encode. For example, E4 B8 AD gives 4, then 4<<6|0x38 = 0x138, then 0x138<<6|0x2D =
// 0x4E2D, which is at least 0x800 and so is accepted.
bool TagTextConverter::DecodeUtf8(const uint8_t* b, int32_t n, std::vector<uint32_t>* out)
{
    // The starting size is remembered so that every failure path can cut `out` back to it.
    const size_t before = out->size();
    out->reserve(before + size_t(n));
    for (int32_t i = 0; i < n;) {
        const uint8_t c = b[i];
        if (c < 0x80) {
            out->push_back(c);
            ++i;
            continue;
        }
        int follow;
        uint32_t value;
        uint32_t lowest;
        // Leads C0 and C1 are excluded because they could only start overlong two-byte forms, and
        // leads from F5 upward are rejected in the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            value = c & 0x1F;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            value = c & 0x0F;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            value = c & 0x07;
            lowest = 0x10000;
        } else {
            out->resize(before);
            return false;
        }
        // Fewer than `follow` bytes remain after the lead: for example, a lead E0 at i=0 with n=2
        // gives 2 >= 2 and is rejected.
        if (follow >= n - i) {
            out->resize(before);
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            const uint8_t t = b[i + k];
            if ((t & 0xC0) != 0x80) {
                out->resize(before);
                return false;
            }
            value = value << 6 | (t & 0x3F);
        }
        // `lowest` rejects overlong three- and four-byte forms; E0 80 80, for example, decodes to
        // 0, which is below 0x800.
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
            out->resize(before);
            return false;
        }
        out->push_back(value);
        i += 1 + follow;
    }
    return true;
}

// The size is checked after each character, so the function fails as soon as `room` is passed; on
// failure `out` holds a partial result.
bool TagTextConverter::EncodeUtf8(const uint32_t* text, int32_t n, size_t room, std::string* out)
{
    out->clear();
    out->reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t c = text[i];
        if (c < 0x80) {
            *out += char(c);
        } else if (c < 0x800) {
            *out += char(0xC0 | c >> 6);
            *out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c < 0xE000)
                return false;
            *out += char(0xE0 | c >> 12);
            *out += char(0x80 | (c >> 6 & 0x3F));
            *out += char(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            *out += char(0xF0 | c >> 18);
            *out += char(0x80 | (c >> 12 & 0x3F));
            *out += char(0x80 | (c >> 6 & 0x3F));
            *out += char(0x80 | (c & 0x3F));
        } else {
            return false;
        }
        if (out->size() > room)
            return false;
    }
    return true;
}

// The output room is (n+1)*4 bytes: each GBK byte yields at most one character of four UTF-32
// bytes, plus one spare.
bool TagTextConverter::DecodeGbk(const uint8_t* bytes, int32_t n, std::vector<uint32_t>* out)
{
    if (isAscii(bytes, n)) { // GBK's single bytes are ASCII
        out->insert(out->end(), bytes, bytes + n);
        return true;
    }
    std::string wide;
    if (!gbkDecoder().convert(reinterpret_cast<const char*>(bytes), size_t(n), size_t(n + 1) * 4, &wide))
        return false;
    // The little-endian quads are rebuilt byte by byte, so the result does not depend on the
    // host's byte order.
    for (size_t i = 0; i + 3 < wide.size(); i += 4) {
        const auto* u = reinterpret_cast<const uint8_t*>(wide.data() + i);
        out->push_back(uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24);
    }
    return true;
}

bool TagTextConverter::EncodeGbk(const uint32_t* text, int32_t n, size_t room, std::string* out)
{
    if (isAscii(text, n)) {
        if (size_t(n) > room)
            return false;
        out->assign(text, text + n);
        return true;
    }
    std::string in;
    // Each character is written low byte first, giving the UTF-32LE input that the encoder's
    // handle expects.
    in.reserve(size_t(n) * 4);
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            in += char(text[i] >> (8 * k));
    return gbkEncoder().convert(in.data(), in.size(), room, out);
}
