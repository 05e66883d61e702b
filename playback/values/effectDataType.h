#pragma once

#include <QFlags>

namespace MEDIA {

// The effect kinds a block may carry; a parameter id is the kind shifted left by 8, ORed with
// the parameter's index.
enum effectDataType {
    SubEffect = 0x01,
    VectorGraph = 0x02,
    WatermarkMotion = 0x04,
    TextBackground = 0x08,
    HeadTailEffect = 0x10,
};
Q_DECLARE_FLAGS(effectDataTypes, effectDataType)

} // namespace MEDIA

Q_DECLARE_OPERATORS_FOR_FLAGS(MEDIA::effectDataTypes)
