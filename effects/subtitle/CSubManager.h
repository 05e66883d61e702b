/*
 * Declares the effect manager as an implementation of ISubManager, with overrides that count
 * effects and name them by index, report an effect's kind, create and destroy effect objects, and
 * read or change each effect parameter's minimum, maximum and default value. The parameter
 * accessors come in two sets: one addresses a parameter by its position in the effect, the other
 * by its name.
 */
#pragma once

#include "effects/subtitle/ISubManager.h"

// The registry of every subtitle effect of the table.
class CSubManager : public ISubManager
{
public:
    int GetEffectCount() override;
    const char *GetEffectName(int index) override;
    int GetEffectKind(const char *effectName) override;
    // The using type given here selects the enter part, the exit part or both, as the effects'
    // usesEnter and usesExit read it.
    ISubEff *CreateEffect(const char *effectName, SubtitleEffect::EffectUsingType usingType) override;
    void DestroyEffect(ISubEff *effect) override;
    int GetEffectParamCount(const char *effectName) override;
    const char *GetEffectParamName(const char *effectName, int index) override;
    double GetEffectParamMinValue(const char *effectName, int index) override;
    double GetEffectParamMaxValue(const char *effectName, int index) override;
    double GetEffectParamDefaultValue(const char *effectName, int index) override;
    bool SetEffectParamMinValue(const char *effectName, int index, double value) override;
    bool SetEffectParamMaxValue(const char *effectName, int index, double value) override;
    bool SetEffectParamDefaultValue(const char *effectName, int index, double value) override;
    // These overloads mirror the index-based ones above, with the parameter found by its name
    // instead of its position.
    double GetEffectParamMinValue(const char *effectName, const char *paramName) override;
    double GetEffectParamMaxValue(const char *effectName, const char *paramName) override;
    double GetEffectParamDefaultValue(const char *effectName, const char *paramName) override;
    bool SetEffectParamMinValue(const char *effectName, const char *paramName, double value) override;
    bool SetEffectParamMaxValue(const char *effectName, const char *paramName, double value) override;
    bool SetEffectParamDefaultValue(const char *effectName, const char *paramName, double value) override;
};
