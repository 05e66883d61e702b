// Probes the input as every format, reads the combined list, changes it and writes.
#include "tags/AudioTagFile.h"
#include "tags/stream/TagMemoryStream.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped.
    if (size > (1 << 20))
        return 0;
    // Twice the input plus 64 KiB, so that Write can grow the tag inside the block; SetSize marks
    // only the input as content.
    std::vector<uint8_t> block(size * 2 + 65536);
    std::memcpy(block.data(), data, size);
    TagMemoryStream stream(block.data(), int32_t(block.size()));
    stream.SetSize(int64_t(size));
    AudioTagFile file;
    if (file.Attach(&stream) != 0)
        return 0;
    const int32_t n = file.Count();
    for (int32_t i = 0; i < n; ++i)
        file.Get(i);
    // Three 32-bit code points, one of them above 0xFFFF, and a 0 terminator; size 12 counts the
    // three without the terminator.
    const uint32_t title[] = {'T', 0x4E2D, 0x1F3B5, 0};
    TagField f;
    f.id = 0;
    f.kind = 0;
    f.size = 12;
    f.data = title;
    file.ReplaceById(0, f);
    file.Add(f);
    file.Write();
    file.Count();
    return 0;
}
