// The cipher of enciphered streams.
#pragma once

#include <cstddef>
#include <cstdint>

struct AVAES;

namespace codrava {

// AES-128 in counter mode, so that any byte can be read or rewritten on its own
// (demuxers seek, muxers patch headers). Key and nonce are the first 16 and the
// next 8 bytes of SHA-256 over the text "Codrava stream cipher 1" followed by the
// key selector as 4 little-endian bytes. Keystream block i is AES(key, nonce ||
// i as 8 big-endian bytes); byte n of the stream is XORed with byte n mod 16 of
// block n / 16. Enciphering and deciphering are the same operation.
class StreamCipher {
public:
    explicit StreamCipher(uint32_t keySelector);
    ~StreamCipher();
    StreamCipher(const StreamCipher&) = delete;
    StreamCipher& operator=(const StreamCipher&) = delete;

    void apply(int64_t offset, uint8_t* data, size_t count) const;

private:
    AVAES* m_aes;
    uint8_t m_nonce[8];
};

} // namespace codrava
