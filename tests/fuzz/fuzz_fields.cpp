// Text conversions of every source encoding, genre references, base64 and the
// frame-header parsers on arbitrary bytes.
#include "tags/fields/TagFieldSet.h"
#include "tags/stream/TagMemoryStream.h"
#include "tags/sync/AudioFrameSync.h"
#include "tags/sync/Base64.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no first byte to read at data[0]; inputs over 64 KiB are skipped.
    if (size < 1 || size > 65536)
        return 0;
    TagFieldSet set(2);
    // The first byte picks the source encoding (0–6) and the field id (0–13); the remaining bytes
    // are the text.
    const int32_t encoding = data[0] % 7;
    set.AddText(0, data[0] % 14, encoding, data + 1, int32_t(size - 1));
    // Zero-filled and one word longer than the input. Only whole 4-byte words are copied: a
    // 10-byte input gives 4 words, 8 bytes are copied, and words 2 and 3 stay 0.
    std::vector<uint32_t> text((size + 3) / 4 + 1, 0);
    std::memcpy(text.data(), data, size - size % 4);
    for (auto& c : text)
        c &= 0x1FFFFF;
    // Makes sure there is a terminating 0 whatever the last copied word held.
    text.back() = 0;
    set.Add(0, TagFieldGenre, 0, int32_t(text.size() * 4), text.data());
    std::string out;
    for (int32_t target = 1; target <= 6; ++target)
        TagFieldSet::EncodeText(text.data(), target, &out);
    TagFieldSet::GenreIndexOf(text.data());
    TagFieldSet::ParseNumber(text.data());

    std::vector<uint8_t> decoded(size);
    // Only half of the decode buffer is offered as capacity.
    Base64Decode(reinterpret_cast<const char*>(data), int32_t(size), decoded.data(), int32_t(decoded.size() / 2));
    std::vector<char> encoded(size * 2 + 8);
    Base64Encode(data, int32_t(size), encoded.data(), int32_t(encoded.size()));

    AudioFrameInfo info;
    // The two header parsers read a fixed header from data, so inputs shorter than 7 bytes skip
    // them.
    if (size >= 7) {
        ParseMpegAudioHeader(data, &info);
        ParseAdtsHeader(data, &info);
    }
    std::vector<uint8_t> block(data, data + size);
    TagMemoryStream stream(block.data(), int32_t(block.size()));
    FindMpegAudioStart(&stream);
    FindAdtsAudioStart(&stream);
    FindApeAudioStart(&stream);
    CheckOmaHeader(&stream);
    return 0;
}
