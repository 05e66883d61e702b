#pragma once

#include <QtGlobal>

namespace RN_MEDIA_COM {

// The part of the source to convert, in microseconds.
struct QTrimTimeSet
{
    qint64 m_startTime = 0;
    qint64 m_endTime = 0; // start + duration; the converters do not read it
    qint64 m_duration = 0; // 0: to the end of the source
};

} // namespace RN_MEDIA_COM
