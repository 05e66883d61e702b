#pragma once

#include "playback/values/valueData.h"

#include <cstdint>

namespace MEDIA {

// The description of one effect parameter. The name belongs to the effect registry's static
// table and is not copied.
struct paramControl
{
    std::int32_t id = 0;
    std::int32_t kind = 0;
    const char* name = nullptr;
    std::int32_t reserved = 0;
    valueData minimum;
    valueData maximum;
    valueData defaultValue;
};

} // namespace MEDIA
