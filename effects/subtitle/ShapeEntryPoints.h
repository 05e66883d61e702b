#pragma once

#include "effects/subtitle/SonavexEffectExport.h"

class IVectorgraphManager;
class ITextBackgoundManager;

// The process-wide registries of vector shapes and of text backgrounds.
SONAVEX_EFFECT_EXPORT IVectorgraphManager *GetVectorgraphManager();
SONAVEX_EFFECT_EXPORT ITextBackgoundManager *GetTextBackgoundManager();
