/*
 * Narrows the general subtitle-effect registry to head and tail effects. Queries by index walk a
 * filtered list that skips the parameters named Enter Duration and Exit Duration. Queries by name
 * refuse those names and any effect that is not head or tail before passing on to CSubManager. On
 * a failed lookup the methods return null, 0 or false, as the base class does.
 */
#include "effects/subtitle/CFadeIOSubManager.h"

#include "effects/subtitle/SubEffectTable.h"

#include <cstring>

namespace {

bool isHidden(const char *paramName)
{
    // An exact, case-sensitive comparison with the two duration names.
    return std::strcmp(paramName, "Enter Duration") == 0 || std::strcmp(paramName, "Exit Duration") == 0;
}

// The index-th parameter that is not hidden, of a head or tail effect only.
SubEffectParam *visibleAt(const char *effectName, int index)
{
    SubEffectEntry *entry = SubEffectTable::byName(effectName);
    // No upper bound is checked here; the loop below returns null when fewer than index + 1
    // visible parameters exist.
    if (!entry || !SubEffectTable::isHeadTailName(effectName) || index < 0)
        return nullptr;
    // seen counts visible parameters only: with Size, Enter Duration, Color, index 1 skips Enter
    // Duration and returns Color.
    int seen = 0;
    for (int i = 0; i < entry->paramCount; ++i) {
        if (isHidden(entry->params[i].name))
            continue;
        if (seen == index)
            return &entry->params[i];
        ++seen;
    }
    return nullptr;
}

SubEffectParam *visibleNamed(const char *effectName, const char *paramName)
{
    // A hidden name is refused here even though the table lookup would find it.
    if (!effectName || !paramName || !SubEffectTable::isHeadTailName(effectName) || isHidden(paramName))
        return nullptr;
    return SubEffectTable::param(SubEffectTable::byName(effectName), paramName);
}

} // namespace

ISubEff *CFadeIOSubManager::CreateEffect(const char *effectName, SubtitleEffect::EffectUsingType usingType)
{
    const SubEffectEntry *entry = SubEffectTable::byName(effectName);
    // Three gates: the name must be in the table, its entry's kind must be 2, and it must be a
    // head-tail name; otherwise the result is null.
    if (!entry || entry->kind != 2 || !IsIOEfrfect(effectName))
        return nullptr;
    return CSubManager::CreateEffect(effectName, usingType);
}

int CFadeIOSubManager::GetEffectParamCount(const char *effectName)
{
    const SubEffectEntry *entry = SubEffectTable::byName(effectName);
    if (!entry)
        return 0;
    // Example: an entry with 5 parameters reports 3 under a head-tail name and 5 under any other
    // name.
    return IsIOEfrfect(effectName) ? entry->paramCount - 2 : entry->paramCount;
}

const char *CFadeIOSubManager::GetEffectParamName(const char *effectName, int index)
{
    const SubEffectParam *p = visibleAt(effectName, index);
    return p ? p->name : nullptr;
}

double CFadeIOSubManager::GetEffectParamMinValue(const char *effectName, int index)
{
    const SubEffectParam *p = visibleAt(effectName, index);
    return p ? p->minValue : 0;
}

double CFadeIOSubManager::GetEffectParamMaxValue(const char *effectName, int index)
{
    const SubEffectParam *p = visibleAt(effectName, index);
    return p ? p->maxValue : 0;
}

double CFadeIOSubManager::GetEffectParamDefaultValue(const char *effectName, int index)
{
    const SubEffectParam *p = visibleAt(effectName, index);
    return p ? p->defaultValue : 0;
}

bool CFadeIOSubManager::SetEffectParamMinValue(const char *effectName, int index, double value)
{
    // Setters edit the shared table row in place; false means no visible parameter sits at that
    // index.
    SubEffectParam *p = visibleAt(effectName, index);
    if (p)
        p->minValue = value;
    return p;
}

bool CFadeIOSubManager::SetEffectParamMaxValue(const char *effectName, int index, double value)
{
    SubEffectParam *p = visibleAt(effectName, index);
    if (p)
        p->maxValue = value;
    return p;
}

bool CFadeIOSubManager::SetEffectParamDefaultValue(const char *effectName, int index, double value)
{
    SubEffectParam *p = visibleAt(effectName, index);
    if (p)
        p->defaultValue = value;
    return p;
}

double CFadeIOSubManager::GetEffectParamMinValue(const char *effectName, const char *paramName)
{
    // The visibility check only acts as a gate; the value itself comes from the base class's
    // lookup by name.
    return visibleNamed(effectName, paramName) ? CSubManager::GetEffectParamMinValue(effectName, paramName) : 0;
}

double CFadeIOSubManager::GetEffectParamMaxValue(const char *effectName, const char *paramName)
{
    return visibleNamed(effectName, paramName) ? CSubManager::GetEffectParamMaxValue(effectName, paramName) : 0;
}

double CFadeIOSubManager::GetEffectParamDefaultValue(const char *effectName, const char *paramName)
{
    return visibleNamed(effectName, paramName) ? CSubManager::GetEffectParamDefaultValue(effectName, paramName)
                                               : 0;
}

bool CFadeIOSubManager::SetEffectParamMinValue(const char *effectName, const char *paramName, double value)
{
    // && short-circuits, so the base setter runs only for a visible name.
    return visibleNamed(effectName, paramName) && CSubManager::SetEffectParamMinValue(effectName, paramName, value);
}

bool CFadeIOSubManager::SetEffectParamMaxValue(const char *effectName, const char *paramName, double value)
{
    return visibleNamed(effectName, paramName) && CSubManager::SetEffectParamMaxValue(effectName, paramName, value);
}

bool CFadeIOSubManager::SetEffectParamDefaultValue(const char *effectName, const char *paramName, double value)
{
    return visibleNamed(effectName, paramName)
        && CSubManager::SetEffectParamDefaultValue(effectName, paramName, value);
}

bool CFadeIOSubManager::IsIOEfrfect(const char *effectName) const
{
    // Head and tail status is decided by name alone through SubEffectTable, apart from the entry's
    // kind.
    return SubEffectTable::isHeadTailName(effectName);
}
