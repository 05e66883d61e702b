/*
 * Background audio item. Its own defaults (no loop, start at 0, 100 for value, rate and volume, no
 * player layer) live in one helper shared by the constructor and reset; reset also resets the base
 * item.
 */
#include "media/records/audioBgItemInfo.h"

audioBgItemInfo::audioBgItemInfo()
{
    // The base constructor has already set the base fields; only this class's are left.
    resetOwnFields();
}

audioBgItemInfo::~audioBgItemInfo() = default;

void audioBgItemInfo::reset()
{
    baseIndexItemInfo::reset();
    resetOwnFields();
}

void audioBgItemInfo::resetOwnFields()
{
    m_loop = false;
    m_startTime = 0;
    m_itemValue = 100;
    m_denoise = 0;
    m_rate = 100;
    m_volume = 100;
    m_removed = false;
    m_playObject = nullptr;
}

bool audioBgItemInfo::operator==(const audioBgItemInfo& other) const
{
    // The play object pointer counts, so an item that has gained a player layer no longer equals
    // its earlier copy.
    return baseIndexItemInfo::operator==(other) && m_loop == other.m_loop
        && m_startTime == other.m_startTime && m_itemValue == other.m_itemValue
        && m_denoise == other.m_denoise && m_rate == other.m_rate && m_volume == other.m_volume
        && m_removed == other.m_removed && m_playObject == other.m_playObject;
}

bool audioBgItemInfo::operator!=(const audioBgItemInfo& other) const
{
    return !(*this == other);
}
