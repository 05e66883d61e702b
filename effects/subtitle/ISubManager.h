#pragma once

#include "effects/subtitle/ISubEff.h"

// A registry of subtitle effects, reached through GetSubManager. Names are UTF-8 and
// compared byte for byte. Unknown names and indexes give null, 0 or false. The registries
// are process-wide and never destroyed, so the interface has no destructor; the slot order
// is the one callers are built against.
class ISubManager
{
public:
    virtual int GetEffectCount() = 0;
    virtual const char *GetEffectName(int index) = 0;
    virtual int GetEffectKind(const char *effectName) = 0;
    virtual ISubEff *CreateEffect(const char *effectName, SubtitleEffect::EffectUsingType usingType) = 0;
    virtual void DestroyEffect(ISubEff *effect) = 0;
    virtual int GetEffectParamCount(const char *effectName) = 0;
    virtual const char *GetEffectParamName(const char *effectName, int index) = 0;
    virtual double GetEffectParamMinValue(const char *effectName, int index) = 0;
    virtual double GetEffectParamMaxValue(const char *effectName, int index) = 0;
    virtual double GetEffectParamDefaultValue(const char *effectName, int index) = 0;
    virtual bool SetEffectParamMinValue(const char *effectName, int index, double value) = 0;
    virtual bool SetEffectParamMaxValue(const char *effectName, int index, double value) = 0;
    virtual bool SetEffectParamDefaultValue(const char *effectName, int index, double value) = 0;
    virtual double GetEffectParamMinValue(const char *effectName, const char *paramName) = 0;
    virtual double GetEffectParamMaxValue(const char *effectName, const char *paramName) = 0;
    virtual double GetEffectParamDefaultValue(const char *effectName, const char *paramName) = 0;
    virtual bool SetEffectParamMinValue(const char *effectName, const char *paramName, double value) = 0;
    virtual bool SetEffectParamMaxValue(const char *effectName, const char *paramName, double value) = 0;
    virtual bool SetEffectParamDefaultValue(const char *effectName, const char *paramName, double value) = 0;

protected:
    ~ISubManager() = default;
};
