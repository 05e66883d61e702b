#pragma once

class IVectorgraphEff;

// The process-wide table of vector shapes: names, parameters and their ranges, and effects
// made by name. The slot order is shared with the playback.
class IVectorgraphManager
{
public:
    virtual int GetEffectCount() = 0;
    virtual const char *GetEffectName(int index) = 0;
    virtual IVectorgraphEff *CreateEffect(const char *name) = 0;
    virtual void DestroyEffect(IVectorgraphEff *effect) = 0;
    virtual int GetEffectParamCount(const char *name) = 0;
    virtual int getEffectParamType(const char *name, int index) = 0;
    virtual const char *GetEffectParamName(const char *name, int index) = 0;
    virtual double GetEffectParamMinValue(const char *name, int index) = 0;
    virtual double GetEffectParamMaxValue(const char *name, int index) = 0;
    virtual double GetEffectParamDefaultValue(const char *name, int index) = 0;
    virtual bool SetEffectParamMinValue(const char *name, int index, double value) = 0;
    virtual bool SetEffectParamMaxValue(const char *name, int index, double value) = 0;
    virtual bool SetEffectParamDefaultValue(const char *name, int index, double value) = 0;

protected:
    ~IVectorgraphManager() = default;
};
