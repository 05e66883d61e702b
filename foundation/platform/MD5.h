#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// MD5 message digest (RFC 1321); the program names files after the hex digest of a text.
class MD5
{
public:
    typedef uint32_t size_type;

    MD5();
    explicit MD5(const std::string& text);

    void update(const unsigned char* input, size_type length);
    void update(const char* input, size_type length);
    MD5& finalize();
    std::string hexdigest() const;
    std::string md5() const;

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint32_t m_count[2]; // bits taken in, low half first
    uint8_t m_buffer[64];
    uint8_t m_digest[16];
    bool m_finalized;
};

std::ostream& operator<<(std::ostream& out, MD5 md5);
