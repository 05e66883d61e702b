// The image filter module: parameter buffers and filter groups for the filters of its
// table. What a filter draws is the codec library's composition work, not the module's.
#include "platform/video-filters/ImageFilterTable.h"
#include "platform/video-filters/VideoFilterPlugins.h"

#include <cstdlib>
#include <cstring>

namespace {

// The parameter buffer of one filter at one level (the caller's index, e.g. a strength
// or a progress in ten-thousandths).
struct ParamBuffer {
    char name[64];
    int32_t level;
};

} // namespace

extern "C" {

VF_EXPORT void GetParamBuffer(const char* effectName, int index, void** buffer, int* size)
{
    const int row = ImageFilterTable::find(effectName);
    if (row < 0 || !buffer || !size)
        return;
    auto* params = static_cast<ParamBuffer*>(std::calloc(1, sizeof(ParamBuffer)));
    if (!params)
        return;
    std::strncpy(params->name, ImageFilterTable::name(row), sizeof(params->name) - 1);
    params->level = index;
    *buffer = params;
    *size = int(sizeof(ParamBuffer));
}

VF_EXPORT void ReleaseParamBuffer(void* buffer)
{
    std::free(buffer);
}

// Every filter of the table is one filter alone: its group has no entries, and the
// caller installs it with its parameter buffer.
VF_EXPORT void GetFilterGroupParam(const char* effectName, int index, FilterGroupParam** group)
{
    (void)index;
    if (ImageFilterTable::find(effectName) < 0 || !group)
        return;
    auto* made = static_cast<FilterGroupParam*>(std::calloc(1, sizeof(FilterGroupParam)));
    if (made)
        *group = made;
}

VF_EXPORT void ReleaseFilterGroupParam(FilterGroupParam* group)
{
    if (!group)
        return;
    std::free(group->entries);
    std::free(group);
}

} // extern "C"
