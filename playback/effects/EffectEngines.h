#pragma once

#include "effects/motion/IWKMotionerManager.h"
#include "effects/subtitle/ISubManager.h"
#include "effects/subtitle/ITextBackgoundManager.h"
#include "effects/subtitle/IVectorgraphManager.h"

// The C entry points of the effect engines' shared libraries.
extern "C" ISubManager* GetSubManager(int kind);
extern "C" IVectorgraphManager* GetVectorgraphManager();
extern "C" ITextBackgoundManager* GetTextBackgoundManager();
