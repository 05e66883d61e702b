#pragma once

#include "media/convert/QRelativeRect.h"

#include <QtGlobal>

namespace RN_MEDIA_COM {

// Crop, rotation, flip and aspect handling of the output picture.
struct QCropSettings
{
    int m_cropMode = 0; // 2: the crop size follows the rotation
    int m_fitMode = 0;
    int m_cropWidth = 0; // pixels
    int m_cropHeight = 0;
    int m_rotation = 0; // degrees
    int m_flip = 0;
    int m_keepAspect = 1;
    quint32 m_padColor = 0xFF000000u; // ARGB
    QRelativeRect m_cropRect;
    QRelativeRect m_outputRect; // instead of m_cropRect when fitting
};

} // namespace RN_MEDIA_COM
