#pragma once

#include "media/analysis/QXBFormatInfo.h"

namespace MEDIA_FORMAT {
class QFEFormatChunk;
}

// The conversion format record of a selected preset: container, suffix and flags from
// its catalogue encoder preset, values from the preset's effective settings, and for
// each value marked automatic the catalogue default where the setting leaves it unset.
// An unbound preset gives a reset record.
QXBFormatInfo FormatChunkToFormatInfo(const MEDIA_FORMAT::QFEFormatChunk* preset);
