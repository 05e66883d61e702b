#pragma once

class CWatermarkMotioner;

// One row of the descriptor table: a named motion, its kind, whether it writes the layer's
// mask, the member that computes it and up to ten numeric parameter descriptions.
struct WMMotionerInfo
{
    struct ParamSlot
    {
        const char* name;
        int type;
        double minValue;
        double maxValue;
        double defaultValue;
    };

    static constexpr int kMaxParams = 10;
    static constexpr int kTransition = 1;
    static constexpr int kMotion = 2;

    int type; // 0 ends the table
    const char* name;
    int useMask;
    void (CWatermarkMotioner::*function)();
    int paramCount;
    ParamSlot params[kMaxParams];
};

// Rows before the end row; the table never grows or shrinks at run time.
constexpr int kWMMotionerCount = 138;

// The table, ended by a row of kind 0. Parameter limits and defaults may be changed at run time.
extern WMMotionerInfo g_WMMotionerInfo[kWMMotionerCount + 1];
