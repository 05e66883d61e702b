#include "effects/subtitle/ShapeEntryPoints.h"

#include "effects/subtitle/CVectorgrapManager.h"
#include "effects/subtitle/TextBackgoundManager.h"

namespace {
CVectorgrapManager s_vectorManager;
// Empty at start: whoever knows the pictures registers them with AddEffect.
TextBackgoundManager s_textBackgoundManager;
}

IVectorgraphManager *GetVectorgraphManager()
{
    return &s_vectorManager;
}

ITextBackgoundManager *GetTextBackgoundManager()
{
    return &s_textBackgoundManager;
}
