#pragma once

#include "media/records/QVESpeedInfo.h"

namespace RN_MEDIA_COM {

// Volume, speed and rate of the whole output, in percent.
struct QAudioEffectSetting
{
    int m_volume = 100;
    int m_speed = 100; // kept as stored: a job may carry 0
    int m_rate = 100;

    // The speed handed on and divided by: a stored 0 means unchanged, 100.
    int effectiveSpeed() const { return QVESpeedInfo::effectiveSpeed(m_speed); }
};

} // namespace RN_MEDIA_COM
