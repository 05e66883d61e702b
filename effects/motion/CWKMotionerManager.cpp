/*
 * Serves the motioner table to outside callers through one static manager, which
 * GetWKMotionerManager returns. Lookups by name scan g_WMMotionerInfo up to a row whose type is 0,
 * and parameter queries then index that row's slots after a range check. On a miss, getters return
 * 0 or null and setters return false. Setters write straight into the shared table, so later
 * queries for that name see the new value.
 */
#include "effects/motion/CWKMotionerManager.h"

#include "effects/motion/CWatermarkMotioner.h"

#include <cstring>

namespace {

CWKMotionerManager s_WKMotionerManager;

WMMotionerInfo::ParamSlot* findSlot(const char* name, int index)
{
    WMMotionerInfo* row = CWKMotionerManager::FindRow(name);
    // Valid slots run from 0 to paramCount - 1, so a row with 3 parameters refuses index 3.
    if (!row || index < 0 || index >= row->paramCount)
        return nullptr;
    return &row->params[index];
}

} // namespace

extern "C" IWKMotionerManager* GetWKMotionerManager()
{
    return &s_WKMotionerManager;
}

WMMotionerInfo* CWKMotionerManager::FindRow(const char* name)
{
    if (!name)
        return nullptr;
    // Compares by string content, so the first row with a matching name wins; a null name finds
    // nothing.
    for (WMMotionerInfo* row = g_WMMotionerInfo; row->type != 0; ++row) {
        if (std::strcmp(row->name, name) == 0)
            return row;
    }
    return nullptr;
}

int CWKMotionerManager::GetWKMotionerCount()
{
    // A constant rather than a count kept on first use: rendering threads ask at once.
    return kWMMotionerCount;
}

const char* CWKMotionerManager::GetWKMotionerName(int index)
{
    // Indexes the table directly by position, bounded by the constant count rather than by the end
    // marker.
    if (index < 0 || index >= GetWKMotionerCount())
        return nullptr;
    return g_WMMotionerInfo[index].name;
}

IWatermarkMotioner* CWKMotionerManager::CreateWKMotioner(const char* name)
{
    const WMMotionerInfo* row = FindRow(name);
    // The caller owns the new motioner and gives it back through DestroyMotioner; an unknown name
    // gives null.
    if (!row)
        return nullptr;
    // The row's own string, not the caller's: the motioner binds by its identity.
    return new CWatermarkMotioner(row->name);
}

void CWKMotionerManager::DestroyMotioner(IWatermarkMotioner* motioner)
{
    delete motioner;
}

int CWKMotionerManager::GetWKMotionerParamCount(const char* name)
{
    const WMMotionerInfo* row = FindRow(name);
    // An unknown or null name reports zero parameters.
    return row ? row->paramCount : 0;
}

int CWKMotionerManager::getWKMotionerParamType(const char* name, int index)
{
    const WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    return slot ? slot->type : 0;
}

const char* CWKMotionerManager::GetWKMotionerParamName(const char* name, int index)
{
    const WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    return slot ? slot->name : nullptr;
}

double CWKMotionerManager::GetWKMotionerParamMinValue(const char* name, int index)
{
    const WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    return slot ? slot->minValue : 0.0;
}

double CWKMotionerManager::GetWKMotionerParamMaxValue(const char* name, int index)
{
    const WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    return slot ? slot->maxValue : 0.0;
}

double CWKMotionerManager::GetWKMotionerParamDefaultValue(const char* name, int index)
{
    const WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    return slot ? slot->defaultValue : 0.0;
}

bool CWKMotionerManager::SetWKMotionerParamMinValue(const char* name, int index, double value)
{
    WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    if (!slot)
        return false;
    slot->minValue = value;
    return true;
}

bool CWKMotionerManager::SetWKMotionerParamMaxValue(const char* name, int index, double value)
{
    WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    if (!slot)
        return false;
    slot->maxValue = value;
    return true;
}

bool CWKMotionerManager::SetWKMotionerParamDefaultValue(const char* name, int index, double value)
{
    WMMotionerInfo::ParamSlot* slot = findSlot(name, index);
    if (!slot)
        return false;
    slot->defaultValue = value;
    return true;
}
