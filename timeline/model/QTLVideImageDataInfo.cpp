/*
 * Gives each record its own image: copies deep-copy the QImage, and the destructor deletes it.
 */
#include "timeline/model/QTLVideImageDataInfo.h"

QTLVideImageDataInfo::QTLVideImageDataInfo(const QTLVideImageDataInfo& other)
    : time(other.time)
    , image(other.image ? new QImage(other.image->copy()) : nullptr)
    , inUse(other.inUse)
    , mediaId(other.mediaId)
    , width(other.width)
    , height(other.height)
{
}

QTLVideImageDataInfo& QTLVideImageDataInfo::operator=(const QTLVideImageDataInfo& other)
{
    // Needed because the old image is deleted before other.image is read; without this check,
    // self-assignment would copy a freed image.
    if (this == &other)
        return *this;
    delete image;
    time = other.time;
    image = other.image ? new QImage(other.image->copy()) : nullptr;
    inUse = other.inUse;
    mediaId = other.mediaId;
    width = other.width;
    height = other.height;
    return *this;
}

QTLVideImageDataInfo::~QTLVideImageDataInfo() { delete image; }
