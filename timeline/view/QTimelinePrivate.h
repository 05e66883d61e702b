#pragma once

// The converter is part of the model: blocks convert their times with it. Views that still
// include it from here get it from there.
#include "timeline/model/QTimelinePrivate.h"
