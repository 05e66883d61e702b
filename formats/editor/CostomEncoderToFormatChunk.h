#pragma once

namespace MEDIA_FORMAT {
class QFECostomEncoder;
class QFEFormatChunk;
}

// Makes the selection of a custom preset: category "Custom", the preset's media type
// and name, bound to the preset itself. A null preset leaves the target as it was.
void CostomEncoderToFormatChunk(MEDIA_FORMAT::QFEFormatChunk& target, MEDIA_FORMAT::QFECostomEncoder* preset);
