/*
 * Describes a picture watermark: its file, mirroring along either axis, and its placement. The
 * painter compares copies to skip unchanged repaints.
 */
#pragma once

#include "media/setting/QVETransformInfo.h"

#include <QString>

// A picture file to paint as a watermark.
class QVEPaintImageInfo
{
public:
    QVEPaintImageInfo();
    virtual ~QVEPaintImageInfo();

    virtual void reset();
    bool operator==(const QVEPaintImageInfo& other) const;
    bool operator!=(const QVEPaintImageInfo& other) const;

    QString m_imagePath;
    bool m_flipHorizontal;
    bool m_flipVertical;
    QVETransformInfo m_transform;
};
