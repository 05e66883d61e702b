#pragma once

#include "effects/motion/MotionExport.h"
#include "effects/motion/WMMediaParam.h"
#include "effects/motion/WMMotionChangeParam.h"

#include <cstdint>
#include <vector>

class IWatermarkMotioner;

// Schedules one layer's motioners over its life and applies the active ones to each frame in
// list order, their changes accumulating. It lists motioners; it never owns one.
class WM_MOTION_EXPORT WMMotionCombiner
{
public:
    WMMotionCombiner();
    virtual ~WMMotionCombiner();

    virtual bool ExecuteWatermarkParam(WM_MN::WMMotionChangeParam& param, WM_MN::WMMotionChangeParam* prev,
                                       WM_MN::WMMotionChangeParam* next, std::uint64_t time,
                                       std::uint64_t frameDuration);
    virtual void SetWatermarkParam(WM_MN::WMMediaParam param);
    virtual WM_MN::WMMediaParam GetWatermarkParam();

    bool AddMotioner(IWatermarkMotioner* motioner);
    bool InsertMotioner(IWatermarkMotioner* motioner, int index);
    bool checkupValid(int index, const std::vector<IWatermarkMotioner*>* motioners);
    bool RemoveMotioner(IWatermarkMotioner* motioner);
    void ClearAll();
    int Count();
    bool IsUseMask();

private:
    WM_MN::WMMediaParam m_mediaParam;
    std::vector<IWatermarkMotioner*> m_motioners;
};
