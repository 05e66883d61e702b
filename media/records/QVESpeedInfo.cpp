/*
 * Speed record with one percent field. effectiveSpeed replaces a stored value of zero or less with
 * 100.
 */
#include "media/records/QVESpeedInfo.h"

QVESpeedInfo::QVESpeedInfo()
{
    reset();
}

QVESpeedInfo::~QVESpeedInfo() = default;

void QVESpeedInfo::reset()
{
    // 100 percent: normal speed.
    m_speed = 100;
}

bool QVESpeedInfo::operator==(const QVESpeedInfo& other) const
{
    return m_speed == other.m_speed;
}

bool QVESpeedInfo::operator!=(const QVESpeedInfo& other) const
{
    return !(*this == other);
}

int QVESpeedInfo::effectiveSpeed() const
{
    return effectiveSpeed(m_speed);
}

int QVESpeedInfo::effectiveSpeed(int storedSpeed)
{
    // Example: stored 0 or -5 gives 100; stored 50 gives 50, half speed. The stored value itself
    // is not changed.
    return storedSpeed > 0 ? storedSpeed : 100;
}
