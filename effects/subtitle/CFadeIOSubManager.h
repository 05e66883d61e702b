#pragma once

#include "effects/subtitle/CSubManager.h"

// The registry of head and tail effects: it creates only the effects that can fade a text
// in or out, and hides their enter and exit durations, which come from the timeline's head
// and tail lengths rather than from the user.
class CFadeIOSubManager : public CSubManager
{
public:
    ISubEff *CreateEffect(const char *effectName, SubtitleEffect::EffectUsingType usingType) override;
    int GetEffectParamCount(const char *effectName) override;
    const char *GetEffectParamName(const char *effectName, int index) override;
    double GetEffectParamMinValue(const char *effectName, int index) override;
    double GetEffectParamMaxValue(const char *effectName, int index) override;
    double GetEffectParamDefaultValue(const char *effectName, int index) override;
    bool SetEffectParamMinValue(const char *effectName, int index, double value) override;
    bool SetEffectParamMaxValue(const char *effectName, int index, double value) override;
    bool SetEffectParamDefaultValue(const char *effectName, int index, double value) override;
    double GetEffectParamMinValue(const char *effectName, const char *paramName) override;
    double GetEffectParamMaxValue(const char *effectName, const char *paramName) override;
    double GetEffectParamDefaultValue(const char *effectName, const char *paramName) override;
    bool SetEffectParamMinValue(const char *effectName, const char *paramName, double value) override;
    bool SetEffectParamMaxValue(const char *effectName, const char *paramName, double value) override;
    bool SetEffectParamDefaultValue(const char *effectName, const char *paramName, double value) override;

    bool IsIOEfrfect(const char *effectName) const;
};
