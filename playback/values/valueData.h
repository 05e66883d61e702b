#pragma once

#include <QMetaType>

#include <cstdint>

namespace MEDIA {

// One effect parameter value: a data type and an 8-byte value (type 0: a double).
struct valueData
{
    std::int32_t type = 0;
    union {
        double d;
        std::int64_t i;
    } value = {0.0};

    static valueData fromDouble(double v)
    {
        valueData data;
        data.value.d = v;
        return data;
    }
};

} // namespace MEDIA

Q_DECLARE_METATYPE(MEDIA::valueData)
