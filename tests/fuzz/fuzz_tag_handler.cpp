// Loads one tag handler on the input, reads every entry, writes the tag back into a
// memory block with room to grow and loads it again.
#include FUZZ_HEADER
#include "tags/fields/TagFieldSet.h"
#include "tags/stream/TagMemoryStream.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20))
        return 0;
    std::vector<uint8_t> block(size * 2 + 65536);
    std::memcpy(block.data(), data, size);
    TagMemoryStream stream(block.data(), int32_t(block.size()));
    stream.SetSize(int64_t(size));
    int32_t result = -1;
    FUZZ_HANDLER handler(&stream, &result);
    if (result < 0)
        return 0;
    TagFieldSet* set = handler.Fields();
    volatile uint32_t sink = 0;
    for (int32_t i = 0; set && i < set->Count(); ++i) {
        const TagField f = set->Get(i);
        const auto* p = static_cast<const uint8_t*>(f.data);
        for (int32_t k = 0; k < f.size; ++k)
            sink = sink + p[k];
    }
    handler.Write();
    handler.Reload();
    return 0;
}
