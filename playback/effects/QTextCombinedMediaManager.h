#pragma once

#include "playback/effects/QBaseCombinedMediaManager.h"

// The combined-media manager a combined block's settings own.
class QTextCombinedMediaManager : public QBaseCombinedMediaManager
{
};
