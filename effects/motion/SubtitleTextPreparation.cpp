// Text operations for subtitle override text: alignment codes, escaping user text so that it
// can never act as override tags, and UTF-8 character counting.
#include "effects/motion/CWatermarkMotioner.h"

#include <cstring>

namespace {

bool isContinuationByte(unsigned char b)
{
    return b >= 0x80 && b < 0xC0;
}

bool isEscapeLetter(char c)
{
    return c == 'N' || c == 'h' || c == 'n';
}

} // namespace

int CWatermarkMotioner::AssAlignment(int code)
{
    if (code <= 1)
        return 5;
    const int k = code - 2;
    const int column = k & 0xF;
    const int row = k & 0xF0;
    static const int columnBase[3] = {2, 1, 3}; // centre, left, right
    const int base = column < 3 ? columnBase[column] : 0;
    if (row == 0x20)
        return base | 8;
    if (row == 0x10)
        return base | 4;
    return base == 0 ? 5 : base;
}

char* CWatermarkMotioner::ChangeStringToSpecialUtf8(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    char* out = new char[3 * length + 1];
    char* w = out;
    for (size_t i = 0; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            *w++ = static_cast<char>(b);
            continue;
        }
        if (b == '\t')
            b = ' ';
        // The overlong three-byte form of an ASCII code point: no byte of it is below 0x80, so
        // a brace or backslash of the user's text can never open or escape an override tag.
        *w++ = static_cast<char>(0xE0);
        *w++ = static_cast<char>(0x80 | (b >> 6));
        *w++ = static_cast<char>(0x80 | (b & 0x3F));
    }
    *w = '\0';
    return out;
}

int CWatermarkMotioner::UTF8strlen(const char* text)
{
    if (!text)
        return 0;
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (!isContinuationByte(*p))
            ++count;
    }
    return count;
}

int CWatermarkMotioner::ByteNumPerChar(const char* p)
{
    if (!p || *p == '\0')
        return 0;
    int ones = 0;
    for (unsigned char b = static_cast<unsigned char>(*p); b & 0x80; b <<= 1)
        ++ones;
    return ones > 0 ? ones : 1;
}

char* CWatermarkMotioner::FormatAssString(const char* text, int& count)
{
    count = 0;
    const size_t length = text ? std::strlen(text) : 0;
    if (length < 1)
        return nullptr;
    // No input byte yields more than two output bytes, and the one three-byte case eats two.
    char* out = new char[2 * length + 1]();
    char* w = out;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '\r')
            continue;
        if (c == '\n') {
            *w++ = '\\';
            *w++ = 'N';
        } else if (c == '\\' && isEscapeLetter(p[1])) {
            // A space after the backslash makes the renderer show the pair as text.
            *w++ = '\\';
            *w++ = ' ';
            *w++ = *++p;
        } else if (c == '{' || c == '}') {
            *w++ = '\\';
            *w++ = c;
        } else {
            *w++ = c;
        }
        ++count;
    }
    *w = '\0';
    return out;
}

bool CWatermarkMotioner::IsSpecialControlChar(const char* text, int len, int pos)
{
    if (!text || pos < 0 || pos >= len)
        return false;
    if (pos < len - 1 && text[pos] == '\\' && isEscapeLetter(text[pos + 1]))
        return true;
    if (pos > 0 && text[pos - 1] == '\\') {
        const char c = text[pos];
        return isEscapeLetter(c) || c == '{' || c == '}';
    }
    return false;
}
