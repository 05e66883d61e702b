#pragma once

#include <QtGlobal>

// Raw pixels of a drawn text background. The pixel copy belongs to the caller, who frees it
// with delete[].
struct TextBackgoundImageInfo
{
    unsigned char *data = nullptr;
    quint32 length = 0;
    qint32 bytesPerLine = 0;
    qint32 bitsPerPixel = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 reserved1 = 0;
    qint32 reserved2 = 0;
};
