/*
 * Answers registry queries from the VectorEffectInfo array, which ends at the first entry whose
 * type is 0. Name lookups scan it from the start with strcmp, and parameter lookups go through the
 * same scan and then check the index against the entry's paramCount. On a miss, getters give 0 or
 * null and setters give false. A successful setter writes into the shared table entry itself, so
 * every later query for that name sees the new value.
 */
#include "effects/subtitle/CVectorgrapManager.h"

#include "effects/subtitle/QVectorgrapEffect.h"
#include "effects/subtitle/VectorEffectInfo.h"

#include <atomic>
#include <cstring>

namespace {
// Counted on first use; layers may ask from several threads at once.
std::atomic<int> s_effectCount{0};
}

VectorEffectEntry *CVectorgrapManager::findEntry(const char *name)
{
    // A null name returns before strcmp, which must never be given null.
    if (!name)
        return nullptr;
    // Linear scan to the sentinel, where the first match wins, so a later entry with a duplicate
    // name can never be found.
    for (VectorEffectEntry *entry = VectorEffectInfo; entry->type != 0; ++entry) {
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

VectorEffectParam *CVectorgrapManager::findParam(const char *name, int index)
{
    VectorEffectEntry *entry = findEntry(name);
    // Valid indexes are 0 to paramCount - 1; negative or larger ones give null.
    if (!entry || index < 0 || index >= entry->paramCount)
        return nullptr;
    return &entry->params[index];
}

int CVectorgrapManager::GetEffectCount()
{
    int count = s_effectCount.load(std::memory_order_relaxed);
    // A count of 0 means the table has not been counted yet. If the table really is empty, every
    // call scans it again. Concurrent first callers may each count, but they store the same value,
    // so relaxed ordering is enough.
    if (count == 0) {
        while (VectorEffectInfo[count].type != 0)
            ++count;
        s_effectCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

const char *CVectorgrapManager::GetEffectName(int index)
{
    // Checked against the cached count; for example, with 5 shapes, index 5 gives null.
    if (index < 0 || index >= GetEffectCount())
        return nullptr;
    return VectorEffectInfo[index].name;
}

IVectorgraphEff *CVectorgrapManager::CreateEffect(const char *name)
{
    const VectorEffectEntry *entry = findEntry(name);
    // Allocated with new; give it back through DestroyEffect, which deletes it through the
    // interface's virtual destructor.
    return entry ? new QVectorgrapEffect(entry->type) : nullptr;
}

void CVectorgrapManager::DestroyEffect(IVectorgraphEff *effect)
{
    // Deleting null does nothing.
    delete effect;
}

int CVectorgrapManager::GetEffectParamCount(const char *name)
{
    const VectorEffectEntry *entry = findEntry(name);
    return entry ? entry->paramCount : 0;
}

int CVectorgrapManager::getEffectParamType(const char *name, int index)
{
    const VectorEffectParam *param = findParam(name, index);
    return param ? param->type : 0;
}

const char *CVectorgrapManager::GetEffectParamName(const char *name, int index)
{
    const VectorEffectParam *param = findParam(name, index);
    return param ? param->name : nullptr;
}

double CVectorgrapManager::GetEffectParamMinValue(const char *name, int index)
{
    const VectorEffectParam *param = findParam(name, index);
    return param ? param->minValue : 0;
}

double CVectorgrapManager::GetEffectParamMaxValue(const char *name, int index)
{
    const VectorEffectParam *param = findParam(name, index);
    return param ? param->maxValue : 0;
}

double CVectorgrapManager::GetEffectParamDefaultValue(const char *name, int index)
{
    const VectorEffectParam *param = findParam(name, index);
    return param ? param->defaultValue : 0;
}

bool CVectorgrapManager::SetEffectParamMinValue(const char *name, int index, double value)
{
    VectorEffectParam *param = findParam(name, index);
    // Each value is written on its own, in place in the shared table.
    if (param)
        param->minValue = value;
    return param != nullptr;
}

bool CVectorgrapManager::SetEffectParamMaxValue(const char *name, int index, double value)
{
    VectorEffectParam *param = findParam(name, index);
    if (param)
        param->maxValue = value;
    return param != nullptr;
}

bool CVectorgrapManager::SetEffectParamDefaultValue(const char *name, int index, double value)
{
    VectorEffectParam *param = findParam(name, index);
    if (param)
        param->defaultValue = value;
    return param != nullptr;
}
