#pragma once

#include "effects/motion/WMMotionVariable.h"
#include "effects/motion/WMMotionerParam.h"

// One named motion applied to one layer. Made and destroyed by the registry.
class IWatermarkMotioner
{
public:
    virtual ~IWatermarkMotioner() = default;
    virtual bool ChangeWatermarkParam(WM_MN::WMMotionerParam& param) = 0;
    virtual bool IsUseMask() = 0;
    virtual void SetMotionVariable(WM_MN::WMMotionVariable variable) = 0;
    virtual WM_MN::WMMotionVariable GetMotionVariable() = 0;
    virtual bool SetParam(const char* name, double value) = 0;
    virtual double GetParam(const char* name) = 0;
};
