#pragma once

#include "media/setting/QVETransformInfo.h"

#include <QColor>
#include <QFont>
#include <QString>

// A text to paint as a watermark.
class QVEPaintTextInfo
{
public:
    QVEPaintTextInfo();
    virtual ~QVEPaintTextInfo();

    virtual void reset();
    bool operator==(const QVEPaintTextInfo& other) const;
    bool operator!=(const QVEPaintTextInfo& other) const;

    QString m_text;
    QFont m_font;
    bool m_vertical; // one character per line
    QColor m_color;
    QVETransformInfo m_transform;
};
