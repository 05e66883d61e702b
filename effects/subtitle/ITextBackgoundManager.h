#pragma once

struct TextBackgoundEffInfo;
class ITextBackgoundEff;

// The process-wide registry of text backgrounds, empty until somebody adds records. The slot
// order is shared with the playback.
class ITextBackgoundManager
{
public:
    virtual void AddEffect(const char *name, const TextBackgoundEffInfo *info) = 0;
    virtual int GetEffectCount() = 0;
    virtual const char *GetEffectName(int index) = 0;
    virtual ITextBackgoundEff *CreateEffect(const char *name) = 0;
    virtual void DestroyEffect(ITextBackgoundEff *effect) = 0;
    virtual ~ITextBackgoundManager() = default;
};
