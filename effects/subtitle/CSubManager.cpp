/*
 * Answers registry queries over the subtitle-effect table. Every lookup goes through
 * SubEffectTable, either by index or by name. A missing effect or parameter gives null, 0 or
 * false, and setters write the table row in place, so new limits and defaults hold for all later
 * queries. CreateEffect builds a CSubtitleEffect from the entry's type, and DestroyEffect deletes
 * it.
 */
#include "effects/subtitle/CSubManager.h"

#include "effects/subtitle/CSubtitleEffect.h"
#include "effects/subtitle/SubEffectTable.h"

namespace {

SubEffectParam *paramAt(const char *effectName, int index)
{
    SubEffectEntry *entry = SubEffectTable::byName(effectName);
    // The index must lie in [0, paramCount): with 3 parameters, both 3 and −1 give null.
    if (!entry || index < 0 || index >= entry->paramCount)
        return nullptr;
    return &entry->params[index];
}

SubEffectParam *paramNamed(const char *effectName, const char *paramName)
{
    return SubEffectTable::param(SubEffectTable::byName(effectName), paramName);
}

} // namespace

int CSubManager::GetEffectCount()
{
    return SubEffectTable::count();
}

const char *CSubManager::GetEffectName(int index)
{
    // The bounds come from the table count, so indices 0 to count − 1 map one-to-one onto table
    // rows.
    if (index < 0 || index >= GetEffectCount())
        return nullptr;
    return SubEffectTable::at(index)->name;
}

int CSubManager::GetEffectKind(const char *effectName)
{
    const SubEffectEntry *entry = SubEffectTable::byName(effectName);
    // An unknown name gives 0.
    return entry ? entry->kind : 0;
}

ISubEff *CSubManager::CreateEffect(const char *effectName, SubtitleEffect::EffectUsingType usingType)
{
    const SubEffectEntry *entry = SubEffectTable::byName(effectName);
    // Only the entry's type and the using type reach the new effect; the caller owns it and hands
    // it back through DestroyEffect.
    return entry ? new CSubtitleEffect(entry->type, usingType) : nullptr;
}

void CSubManager::DestroyEffect(ISubEff *effect)
{
    // Deleting a null effect does nothing.
    delete effect;
}

int CSubManager::GetEffectParamCount(const char *effectName)
{
    const SubEffectEntry *entry = SubEffectTable::byName(effectName);
    return entry ? entry->paramCount : 0;
}

const char *CSubManager::GetEffectParamName(const char *effectName, int index)
{
    const SubEffectParam *p = paramAt(effectName, index);
    return p ? p->name : nullptr;
}

double CSubManager::GetEffectParamMinValue(const char *effectName, int index)
{
    const SubEffectParam *p = paramAt(effectName, index);
    return p ? p->minValue : 0;
}

double CSubManager::GetEffectParamMaxValue(const char *effectName, int index)
{
    const SubEffectParam *p = paramAt(effectName, index);
    return p ? p->maxValue : 0;
}

double CSubManager::GetEffectParamDefaultValue(const char *effectName, int index)
{
    const SubEffectParam *p = paramAt(effectName, index);
    return p ? p->defaultValue : 0;
}

bool CSubManager::SetEffectParamMinValue(const char *effectName, int index, double value)
{
    SubEffectParam *p = paramAt(effectName, index);
    // The returned bool says whether a parameter was found, not whether the value changed: setting
    // the same value again still gives true.
    if (p)
        p->minValue = value;
    return p;
}

bool CSubManager::SetEffectParamMaxValue(const char *effectName, int index, double value)
{
    SubEffectParam *p = paramAt(effectName, index);
    if (p)
        p->maxValue = value;
    return p;
}

bool CSubManager::SetEffectParamDefaultValue(const char *effectName, int index, double value)
{
    SubEffectParam *p = paramAt(effectName, index);
    if (p)
        p->defaultValue = value;
    return p;
}

double CSubManager::GetEffectParamMinValue(const char *effectName, const char *paramName)
{
    const SubEffectParam *p = paramNamed(effectName, paramName);
    return p ? p->minValue : 0;
}

double CSubManager::GetEffectParamMaxValue(const char *effectName, const char *paramName)
{
    const SubEffectParam *p = paramNamed(effectName, paramName);
    return p ? p->maxValue : 0;
}

double CSubManager::GetEffectParamDefaultValue(const char *effectName, const char *paramName)
{
    const SubEffectParam *p = paramNamed(effectName, paramName);
    return p ? p->defaultValue : 0;
}

bool CSubManager::SetEffectParamMinValue(const char *effectName, const char *paramName, double value)
{
    // Setters by name follow the same rule: false only when no parameter of that name is found.
    SubEffectParam *p = paramNamed(effectName, paramName);
    if (p)
        p->minValue = value;
    return p;
}

bool CSubManager::SetEffectParamMaxValue(const char *effectName, const char *paramName, double value)
{
    SubEffectParam *p = paramNamed(effectName, paramName);
    if (p)
        p->maxValue = value;
    return p;
}

bool CSubManager::SetEffectParamDefaultValue(const char *effectName, const char *paramName, double value)
{
    SubEffectParam *p = paramNamed(effectName, paramName);
    if (p)
        p->defaultValue = value;
    return p;
}
