#pragma once

#include "effects/subtitle/ITextBackgoundManager.h"
#include "effects/subtitle/TextBackgoundEffInfo.h"

#include <deque>

// The registry of text backgrounds in the order they were added; a name is kept once.
class TextBackgoundManager : public ITextBackgoundManager
{
public:
    void AddEffect(const char *name, const TextBackgoundEffInfo *info) override;
    int GetEffectCount() override;
    const char *GetEffectName(int index) override;
    ITextBackgoundEff *CreateEffect(const char *name) override;
    void DestroyEffect(ITextBackgoundEff *effect) override;

    bool EffectIsExist(const char *name);
    // The registry's own record of a name, or null.
    const TextBackgoundEffInfo *getEffInfo(const char *name);

private:
    // A deque keeps every record (and its name) in place while more are added.
    std::deque<TextBackgoundEffInfo> m_records;
};
