/*
 * Builds the table of vector shapes, each with its type, name, QVectorgrapEffect drawing member
 * and parameters, and ending with a type-0 entry. shape() fills the seven shared style parameters,
 * so the entries differ only in their operation, default fill colour and highest outline style.
 * "Normal" has no parameters and draws with RectangleEffect.
 */
#include "effects/subtitle/VectorEffectInfo.h"

#include "effects/subtitle/QVectorgrapEffect.h"

namespace {
// The seven style parameters every shape but "Normal" has; k / 4095 is the fill colour's
// palette index, outlineStyles the highest line style.
constexpr VectorEffectEntry shape(VectorEffType type, const char *name,
                                  void (QVectorgrapEffect::*operation)(), int fillIndex,
                                  double outlineStyles = 4)
{
    // Only the first seven slots count, through a paramCount of 7, and the rest are left empty.
    // Outline Style's upper bound is outlineStyles, which is 5 for "Arrow 1" and 4 for every other
    // shape.
    return {type,
            name,
            operation,
            7,
            {{"Fill Style", 1, 0, 1, 0},
             {"Fill Color", 2, 0, 1, fillIndex / 4095.0},
             {"Fill Opacity", 3, 0, 100, 100},
             {"Outline Style", 4, 0, outlineStyles, 0},
             {"Outline Color", 5, 0, 1, 1},
             {"Outline Thickness", 6, 0, 100, 0},
             {"Outline Opacity", 7, 0, 100, 100},
             {},
             {},
             {}}};
}
}

// The table's order does not follow the type numbers ("Arrow 1", type 8, is fourth), so a position
// and a type must not be mixed up.
VectorEffectEntry VectorEffectInfo[] = {
    {1, "Normal", &QVectorgrapEffect::RectangleEffect, 0, {}},
    shape(2, "Rectangle", &QVectorgrapEffect::RectangleEffect, 3003),
    shape(3, "RoundedRect", &QVectorgrapEffect::RoundedRectEffect, 2271),
    shape(8, "Arrow 1", &QVectorgrapEffect::Arrow1Effect, 3909, 5),
    shape(4, "Cloud", &QVectorgrapEffect::CloudEffect, 4017),
    shape(7, "Flower", &QVectorgrapEffect::FlowerEffect, 4047),
    shape(5, "Bubble 1", &QVectorgrapEffect::Bubble1Effect, 4095),
    shape(6, "Bubble 2", &QVectorgrapEffect::Bubble2Effect, 4095),
    shape(9, "Arrow 2", &QVectorgrapEffect::Arrow2Effect, 3909),
    shape(10, "Arrow 3", &QVectorgrapEffect::Arrow3Effect, 4082),
    shape(11, "Arrow 4", &QVectorgrapEffect::Arrow4Effect, 4082),
    shape(12, "Arrow 5", &QVectorgrapEffect::Arrow5Effect, 191),
    shape(13, "Arrow 6", &QVectorgrapEffect::Arrow6Effect, 191),
    {0, nullptr, nullptr, 0, {}},
};
