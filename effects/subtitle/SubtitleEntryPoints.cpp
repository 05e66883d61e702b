#include "effects/subtitle/CFadeIOSubManager.h"
#include "effects/subtitle/SonavexEffectExport.h"

// The two registries, process-wide and stateless: 1 asks for the head and tail registry,
// anything else for the plain one.
SONAVEX_EFFECT_EXPORT ISubManager *GetSubManager(int kind)
{
    static CSubManager plain;
    static CFadeIOSubManager headTail;
    if (kind == 1)
        return &headTail;
    return &plain;
}
