#pragma once

#include "formats/records/QFEBaseChunk.h"

namespace MEDIA_FORMAT {

// A media type of a category (a container family); its children are encoder presets.
class QMediaTypeChunk : public QFEBaseChunk
{
public:
    QMediaTypeChunk() : QFEBaseChunk(false) {}

    bool sourceFile = false; // stands for keeping the source file's format
    QString suffix;
    QString format;
    QString subIcon; // a preset bound to this type shows it
    // The category a copy came from; set only on the custom list's copies.
    QString categorie;
};

} // namespace MEDIA_FORMAT
