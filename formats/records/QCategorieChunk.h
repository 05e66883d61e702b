#pragma once

#include "formats/records/QFEBaseChunk.h"

namespace MEDIA_FORMAT {

// A category of the catalogue ("Audio", "Video"); its children are media types.
class QCategorieChunk : public QFEBaseChunk
{
public:
    QCategorieChunk() : QFEBaseChunk(false) {}
};

} // namespace MEDIA_FORMAT
