/*
 * Stores the overlay kind; assignment copies only that kind, so each subclass copies its own
 * fields.
 */
#include "media/convert/QSubMediaSetting.h"

namespace RN_MEDIA_COM {

QSubMediaSetting::QSubMediaSetting(int kind)
    : m_kind(kind)
{
}

QSubMediaSetting& QSubMediaSetting::operator=(const QSubMediaSetting& other)
{
    m_kind = other.m_kind;
    return *this;
}

QSubMediaSetting::~QSubMediaSetting() = default;

} // namespace RN_MEDIA_COM
