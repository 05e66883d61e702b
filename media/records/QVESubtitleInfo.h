#pragma once

#include "media/records/subltItemInfo.h"

#include <QList>
#include <QString>

// The source's subtitle streams, the one shown and its style.
class QVESubtitleInfo
{
public:
    QVESubtitleInfo();
    virtual ~QVESubtitleInfo();

    void reset();
    bool operator==(const QVESubtitleInfo& other) const;
    bool operator!=(const QVESubtitleInfo& other) const;

    int m_selectedIndex; // position in m_items; -1 or out of range: no subtitle
    QList<subltItemInfo> m_items;
    int m_opacity; // percent
    quint32 m_textColor;
    QString m_fontName;
    int m_fontSize;
    bool m_bold;
    bool m_italic;
    bool m_underline;
    bool m_strikeOut;
    quint32 m_color; // handed on while m_backOpacity is 0
    int m_offset;
    quint32 m_backColor; // its red, green and blue while m_backOpacity is not 0
    int m_backOpacity; // percent
    int m_alignment;
    double m_margin1;
    double m_margin2;
    qint64 m_subtitleValue;
};
