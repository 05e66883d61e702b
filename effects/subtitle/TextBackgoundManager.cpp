/*
 * Keeps text background records in the order they were added and finds them by exact UTF-8 name
 * with a linear search. CreateEffect builds a new effect from a copy of a record, and
 * DestroyEffect gives that effect back by dropping one reference.
 */
#include "effects/subtitle/TextBackgoundManager.h"

#include "effects/subtitle/TextBackgoundEffect.h"

void TextBackgoundManager::AddEffect(const char *name, const TextBackgoundEffInfo *info)
{
    // A null name, a null record or a name that is already registered is ignored without any
    // report.
    if (!name || !info || EffectIsExist(name))
        return;
    // The record keeps its own name: the argument only guards against a duplicate.
    m_records.push_back(*info);
}

int TextBackgoundManager::GetEffectCount()
{
    return int(m_records.size());
}

const char *TextBackgoundManager::GetEffectName(int index)
{
    if (index < 0 || index >= GetEffectCount())
        return nullptr;
    return m_records[size_t(index)].name.constData();
}

const TextBackgoundEffInfo *TextBackgoundManager::getEffInfo(const char *name)
{
    if (!name)
        return nullptr;
    for (const TextBackgoundEffInfo &record : m_records) {
        if (record.name == name)
            return &record;
    }
    return nullptr;
}

bool TextBackgoundManager::EffectIsExist(const char *name)
{
    return getEffInfo(name) != nullptr;
}

ITextBackgoundEff *TextBackgoundManager::CreateEffect(const char *name)
{
    const TextBackgoundEffInfo *info = getEffInfo(name);
    // An unknown or null name gives null. The new effect holds one reference, which the caller
    // must return through DestroyEffect or Release.
    return info ? new TextBackgoundEffect(*info) : nullptr;
}

void TextBackgoundManager::DestroyEffect(ITextBackgoundEff *effect)
{
    if (effect)
        effect->Release();
}
