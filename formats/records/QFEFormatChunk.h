#pragma once

#include "formats/records/QFEBaseChunk.h"

namespace MEDIA_FORMAT {

// A selected preset (the current one, or an entry of the recent list): three names and
// the node they resolve to. For the category "Custom" that node is a custom preset,
// otherwise a catalogue encoder preset.
class QFEFormatChunk : public QFEBaseChunk
{
public:
    QFEFormatChunk() : QFEBaseChunk(false) {}

    QString categorie;
    QString mediaType;
    QString encoder;
    QFEBaseChunk* sourceChunk = nullptr; // bound node, not owned; null until bound
};

} // namespace MEDIA_FORMAT
