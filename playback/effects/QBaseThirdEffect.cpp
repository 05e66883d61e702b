/*
 * Builds one parameter's description for an effect and tags it with the effect's kind.
 */
#include "playback/effects/QBaseThirdEffect.h"

MEDIA::paramControl QBaseThirdEffect::describe(int index, const char* name, double minimum, double maximum,
                                               double byDefault) const
{
    MEDIA::paramControl control;
    // The kind sits above the low eight bits of index, so index 3 of kind 2 gives 3 | 512 = 515.
    control.id = index | (int(m_kind) << 8);
    control.kind = int(m_kind);
    control.name = name;
    control.reserved = 0;
    control.minimum = MEDIA::valueData::fromDouble(minimum);
    control.maximum = MEDIA::valueData::fromDouble(maximum);
    control.defaultValue = MEDIA::valueData::fromDouble(byDefault);
    return control;
}
