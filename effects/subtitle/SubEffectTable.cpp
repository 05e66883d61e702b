/*
 * Holds the static table of subtitle effects and answers lookups on it by name, by type and by
 * position. Each entry carries its type number, kind, name, the CSubtitleEffect member that writes
 * its tags, and up to eight parameters with range and default. Every lookup walks the table until
 * the entry whose type is 0, so that terminator must stay last and no real effect may use type 0.
 * A second list names the effects that also serve as head and tail effects. Parameter lookups
 * search only the first paramCount slots of an entry and hand back pointers into the table itself.
 */
#include "effects/subtitle/SubEffectTable.h"

#include "effects/subtitle/CSubtitleEffect.h"

#include <cstring>

namespace {

// Type numbers have gaps (3, 9, 11, 19, 27 and 42 are absent), so a position and a type are
// different keys: at(2) is "Static Color", whose type is 4. paramCount must equal the number of
// filled parameter slots, because the slots past it stay zeroed and are never searched.
SubEffectEntry EffectInfo[] = {
    {1, 1, "Normal", &CSubtitleEffect::NormalEffect, 0, {}},
    {2, 1, "Blur", &CSubtitleEffect::BlurEffect, 1, {{"Edge Blur", 0.0, 20.0, 1.0, 0}}},
    {4, 1, "Static Color", &CSubtitleEffect::ColorEffect, 2, {{"Start Color", 0.0, 1.0, 0.0, 0}, {"Step Color", 0.0, 1.0, 0.1, 0}}},
    {5, 1, "Narrow", &CSubtitleEffect::NarrowEffect, 1, {{"Step", 0.0, 100.0, 40.0, 0}}},
    {6, 1, "Arcuate", &CSubtitleEffect::ArcuateEffect, 3, {{"Flare Angle", 0.0, 360.0, 180.0, 0}, {"Radius", 0.0, 144.0, 72.0, 0}, {"Rotate", 0.0, 360.0, 74.0, 0}}},
    {7, 1, "Curve", &CSubtitleEffect::CurveEffect, 2, {{"Curvature", 0.0, 6.0, 2.0, 0}, {"Turn Count", 0.0, 16.0, 4.0, 0}}},
    {8, 2, "Bounce", &CSubtitleEffect::BounceEffect, 2, {{"Motion Duration", 0.0, 60.0, 2.0, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {10, 2, "Brake", &CSubtitleEffect::BrakeEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {12, 2, "Fall", &CSubtitleEffect::FallEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {13, 2, "Eddy", &CSubtitleEffect::EddyEffect, 1, {{"Motion Duration", 0.0, 60.0, 2.0, 0}}},
    {14, 2, "Flash", &CSubtitleEffect::FlashEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {15, 2, "Fade All", &CSubtitleEffect::FadeAllEffect, 4, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Begin Alpha", 0.0, 255.0, 255.0, 0}, {"End Alpha", 0.0, 255.0, 255.0, 0}}},
    {16, 2, "Fade Singly", &CSubtitleEffect::FadeSinglyEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {17, 2, "Beat", &CSubtitleEffect::BeatEffect, 2, {{"Motion Duration", 0.0, 60.0, 5.0, 0}, {"Speed", 0.0, 1.0, 0.5, 0}}},
    {18, 2, "Float", &CSubtitleEffect::FloatInEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {20, 2, "Pop Up", &CSubtitleEffect::PopUpEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {21, 2, "Pop Up Word", &CSubtitleEffect::PopUpWordEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {22, 2, "Zoom In 1", &CSubtitleEffect::ZoomIn1Effect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {23, 2, "Zoom In 2", &CSubtitleEffect::ZoomIn2Effect, 0, {}},
    {24, 2, "Rotate Zoom In 1", &CSubtitleEffect::RotateZoomIn1Effect, 1, {{"Motion Duration", 0.0, 60.0, 2.0, 0}}},
    {25, 2, "Rotate Zoom In 2", &CSubtitleEffect::RotateZoomIn2Effect, 1, {{"Motion Duration", 0.0, 60.0, 2.0, 0}}},
    {26, 2, "Clockwise Rotate Zoom In 1", &CSubtitleEffect::ClockwiseRotateZoomIn1Effect, 1, {{"Motion Duration", 0.0, 60.0, 2.0, 0}}},
    {28, 2, "Left Roll", &CSubtitleEffect::LeftRollEffect, 0, {}},
    {29, 2, "Right Roll", &CSubtitleEffect::RightRollEffect, 0, {}},
    {30, 2, "Up Roll", &CSubtitleEffect::UpRollEffect, 0, {}},
    {31, 2, "Down Roll", &CSubtitleEffect::DownRollEffect, 0, {}},
    {32, 2, "Reveal", &CSubtitleEffect::RevealEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {33, 2, "Pulsate", &CSubtitleEffect::PulsateEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {34, 2, "Left Insert", &CSubtitleEffect::LeftInsertEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {35, 2, "Right Insert", &CSubtitleEffect::RightInsertEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {36, 2, "Up Insert", &CSubtitleEffect::UpInsertEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {37, 2, "Down Insert", &CSubtitleEffect::DownInsertEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {38, 2, "Push", &CSubtitleEffect::PushEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {39, 2, "Boom", &CSubtitleEffect::BoomEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {40, 2, "Random", &CSubtitleEffect::RandomEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {41, 2, "Expansion", &CSubtitleEffect::ExpansionEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {43, 2, "Fade Slide Left", &CSubtitleEffect::FadeSlideLeftEffect, 2, {{"Enter Duration", 0.0, 60.0, 2.0, 0}, {"Exit Duration", 0.0, 60.0, 2.0, 0}}},
    {44, 2, "Fade Slide Right", &CSubtitleEffect::FadeSlideRightEffect, 2, {{"Enter Duration", 0.0, 60.0, 2.0, 0}, {"Exit Duration", 0.0, 60.0, 2.0, 0}}},
    {45, 2, "Fade Slide Up", &CSubtitleEffect::FadeSlideUpEffect, 2, {{"Enter Duration", 0.0, 60.0, 2.0, 0}, {"Exit Duration", 0.0, 60.0, 2.0, 0}}},
    {46, 2, "Fade Slide Down", &CSubtitleEffect::FadeSlideDownEffect, 2, {{"Enter Duration", 0.0, 60.0, 2.0, 0}, {"Exit Duration", 0.0, 60.0, 2.0, 0}}},
    {47, 2, "Fly In", &CSubtitleEffect::FlyInEffect, 3, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}, {"Offset", 0.0, 1.0, 0.4, 0}}},
    {48, 2, "Left Scroll", &CSubtitleEffect::LeftScrollEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {49, 2, "Right Scroll", &CSubtitleEffect::RightScrollEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {50, 2, "Up Scroll", &CSubtitleEffect::UpScrollEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {51, 2, "Down Scroll", &CSubtitleEffect::DownScrollEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {52, 2, "Timing 1", &CSubtitleEffect::Timing1Effect, 0, {}},
    {53, 2, "Timing 2", &CSubtitleEffect::Timing2Effect, 0, {}},
    {54, 2, "Timing 3", &CSubtitleEffect::Timing3Effect, 0, {}},
    {55, 2, "Count Down 1", &CSubtitleEffect::CountDown1Effect, 0, {}},
    {56, 2, "Count Down 2", &CSubtitleEffect::CountDown2Effect, 0, {}},
    {57, 2, "Count Down 3", &CSubtitleEffect::CountDown3Effect, 0, {}},
    {58, 2, "Grow Shrink", &CSubtitleEffect::GrowShrinkEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {59, 2, "Test", &CSubtitleEffect::TestEffect, 2, {{"Enter Duration", 0.0, 60.0, 0.7, 0}, {"Exit Duration", 0.0, 60.0, 0.7, 0}}},
    {0, 0, nullptr, nullptr, 0, {}},
};

// Names are matched exactly and case-sensitively, and each one also appears in EffectInfo. Kind 2
// alone does not put an effect here: "Bounce", "Eddy" and "Fade All" are animated but absent.
const char *const IOEffectName[] = {
    "Brake", "Fall", "Flash", "Fade Singly", "Float", "Pop Up", "Zoom In 1", "Reveal",
    "Pulsate", "Left Insert", "Right Insert", "Up Insert", "Down Insert", "Boom", "Random",
    "Expansion", "Fly In", "Left Scroll", "Right Scroll", "Up Scroll", "Down Scroll",
};

// Filled by the first call of count() and kept afterwards. The value 0 means "not counted yet",
// which works because the table is never empty.
int cachedCount = 0;

} // namespace

// A linear search with strcmp in which the first match wins, so a later entry with a duplicate
// name could never be found. A null name gives null before any comparison is made.
SubEffectEntry *SubEffectTable::byName(const char *name)
{
    if (!name)
        return nullptr;
    // The loop stops at the terminator, so the terminator's null name never reaches strcmp.
    for (SubEffectEntry *entry = EffectInfo; entry->type != 0; ++entry) {
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

SubEffectEntry *SubEffectTable::byType(EffType type)
{
    // Type 0 only marks the end of the table and is never an effect, so it is refused before the
    // walk.
    if (type == 0)
        return nullptr;
    for (SubEffectEntry *entry = EffectInfo; entry->type != 0; ++entry) {
        if (entry->type == type)
            return entry;
    }
    return nullptr;
}

SubEffectEntry *SubEffectTable::at(int index)
{
    // The index is a position from 0 to count() - 1, not a type. For example, at(0) is "Normal",
    // and at(count()) gives null rather than the terminator.
    if (index < 0 || index >= count())
        return nullptr;
    return &EffectInfo[index];
}

int SubEffectTable::count()
{
    // The count is the number of entries before the type-0 terminator, which is 53 for this table.
    // It is computed once and reused on every later call.
    if (cachedCount == 0) {
        int n = 0;
        while (EffectInfo[n].type != 0)
            ++n;
        cachedCount = n;
    }
    return cachedCount;
}

bool SubEffectTable::isHeadTailName(const char *name)
{
    // Only names in IOEffectName count as head and tail effects, compared exactly; a null name is
    // false.
    if (!name)
        return false;
    for (const char *known : IOEffectName) {
        if (std::strcmp(known, name) == 0)
            return true;
    }
    return false;
}

SubEffectParam *SubEffectTable::param(SubEffectEntry *entry, const char *name)
{
    // The returned pointer points into the table, so writing to it changes that range or default
    // for everyone who reads the entry later. A null entry, a null name or an unknown name all
    // give -1 and therefore null.
    const int index = paramIndex(entry, name);
    return index < 0 ? nullptr : &entry->params[index];
}

int SubEffectTable::paramIndex(const SubEffectEntry *entry, const char *name)
{
    if (!entry || !name)
        return -1;
    // Only the entry's first paramCount slots are searched, so the null names of empty slots never
    // reach strcmp. For example, "Offset" in "Flash" gives index 2.
    for (int i = 0; i < entry->paramCount; ++i) {
        if (std::strcmp(entry->params[i].name, name) == 0)
            return i;
    }
    return -1;
}
