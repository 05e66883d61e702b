/*
 * Implements the counter-mode cipher declared with its key derivation: the constructor hashes the
 * fixed text and the selector once into an AES key and nonce, and apply() XORs any byte range with
 * keystream computed from its absolute offset.
 */
#include "platform/codec/StreamCipher.h"

#include <cstring>

extern "C" {
#include <libavutil/aes.h>
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

namespace codrava {

StreamCipher::StreamCipher(uint32_t keySelector) : m_aes(av_aes_alloc())
{
    static const char kSalt[] = "Codrava stream cipher 1";
    uint8_t selector[4] = {uint8_t(keySelector), uint8_t(keySelector >> 8),
                           uint8_t(keySelector >> 16), uint8_t(keySelector >> 24)};
    uint8_t digest[32];
    AVSHA* sha = av_sha_alloc();
    av_sha_init(sha, 256);
    // sizeof - 1 leaves the terminating NUL out of the hash.
    av_sha_update(sha, reinterpret_cast<const uint8_t*>(kSalt), sizeof kSalt - 1);
    av_sha_update(sha, selector, sizeof selector);
    av_sha_final(sha, digest);
    av_free(sha);
    av_aes_init(m_aes, digest, 128, 0);
    std::memcpy(m_nonce, digest + 16, sizeof m_nonce);
}

StreamCipher::~StreamCipher() { av_free(m_aes); }

void StreamCipher::apply(int64_t offset, uint8_t* data, size_t count) const
{
    uint64_t block = static_cast<uint64_t>(offset) / 16;
    // Offset 37 starts in block 2 at byte 5, so the first pass XORs 11 bytes with keystream bytes
    // 5 to 15 and later passes start at byte 0.
    size_t skip = static_cast<size_t>(offset % 16);
    uint8_t counter[16];
    uint8_t stream[16];
    std::memcpy(counter, m_nonce, 8);
    while (count > 0) {
        for (int i = 0; i < 8; ++i)
            counter[8 + i] = uint8_t(block >> (56 - 8 * i));
        av_aes_crypt(m_aes, stream, counter, 1, nullptr, 0);
        size_t n = 16 - skip;
        if (n > count)
            n = count;
        for (size_t i = 0; i < n; ++i)
            data[i] ^= stream[skip + i];
        data += n;
        count -= n;
        skip = 0;
        ++block;
    }
}

} // namespace codrava
