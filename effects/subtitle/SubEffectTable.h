#pragma once

#include "effects/subtitle/ISubEff.h"

class CSubtitleEffect;

struct SubEffectParam
{
    const char *name;
    double minValue;
    double maxValue;
    double defaultValue;
    double value; // kept for the record layout; nothing reads it
};

// Writes an effect's override tags for a text already converted by ProcessString.
typedef void (CSubtitleEffect::*SubEffectOperation)(const char *text);

struct SubEffectEntry
{
    EffType type;
    int kind; // 1 static style, 2 animated
    const char *name;
    SubEffectOperation operation;
    int paramCount;
    SubEffectParam params[8];
};

// The process-wide effect table (ended by a type of 0) and the names of the effects that
// also serve as head and tail effects. The registries' setters change the table in place,
// so its ranges and defaults hold for every effect created afterwards.
class SubEffectTable
{
public:
    static SubEffectEntry *byName(const char *name);
    static SubEffectEntry *byType(EffType type);
    static SubEffectEntry *at(int index);
    static int count();
    static bool isHeadTailName(const char *name);
    // The parameter of that name among the entry's valid ones, or null.
    static SubEffectParam *param(SubEffectEntry *entry, const char *name);
    static int paramIndex(const SubEffectEntry *entry, const char *name);
};
