#pragma once

#include <QByteArray>

namespace RN_MEDIA_COM {

// Which program, audio stream and subtitle of the source go into the output.
struct QSubtitleValueInfo
{
    int m_programIndex = 0;
    int m_audioStreamIndex = 0;
    // 0 none, 1 .. count an embedded stream (n is stream n - 1), count + 1 burned in,
    // anything higher the external file
    int m_subtitleChoice = 0;
    int m_subtitleStreamCount = 0;
    QByteArray m_subtitleFile; // UTF-8
};

} // namespace RN_MEDIA_COM
