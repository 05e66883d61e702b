#pragma once

#include "formats/records/MediaDefInfo.h"

namespace MEDIA_FORMAT {

// The user's edited defaults of one encoder preset, with the names of that preset.
class QFECustomDefInfo : public MediaDefInfo
{
public:
    QFECustomDefInfo() = default;

    QString categorie;
    QString mediaType;
    QString encoder;
};

} // namespace MEDIA_FORMAT
