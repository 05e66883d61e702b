/*
 * Declares the abstract registry that the engine reaches through the exported C function
 * GetWKMotionerManager. Motions are looked up by index or name, created and destroyed through the
 * registry, and each motion's parameters are described by name and index with a type, a name and
 * adjustable minimum, maximum and default values.
 */
#pragma once

#include "effects/motion/MotionExport.h"

class IWatermarkMotioner;

// The registry of named motions, the engine's only way in. It is a process-wide object that
// is never deleted through this interface.
class IWKMotionerManager
{
public:
    virtual int GetWKMotionerCount() = 0;
    virtual const char* GetWKMotionerName(int index) = 0;
    virtual IWatermarkMotioner* CreateWKMotioner(const char* name) = 0;
    // Pairs with CreateWKMotioner: a motioner from the registry goes back here rather than being
    // deleted by the caller.
    virtual void DestroyMotioner(IWatermarkMotioner* motioner) = 0;
    virtual int GetWKMotionerParamCount(const char* name) = 0;
    virtual int getWKMotionerParamType(const char* name, int index) = 0;
    virtual const char* GetWKMotionerParamName(const char* name, int index) = 0;
    virtual double GetWKMotionerParamMinValue(const char* name, int index) = 0;
    virtual double GetWKMotionerParamMaxValue(const char* name, int index) = 0;
    virtual double GetWKMotionerParamDefaultValue(const char* name, int index) = 0;
    virtual bool SetWKMotionerParamMinValue(const char* name, int index, double value) = 0;
    virtual bool SetWKMotionerParamMaxValue(const char* name, int index, double value) = 0;
    virtual bool SetWKMotionerParamDefaultValue(const char* name, int index, double value) = 0;

protected:
    ~IWKMotionerManager() = default;
};

extern "C" WM_MOTION_EXPORT IWKMotionerManager* GetWKMotionerManager();
