/*
 * Creates the owned format record on first access and copies whole records into and out of it,
 * failing when the record cannot be made.
 */
#include "media/analysis/QXBBaseFormatSetting.h"

#include "media/analysis/QXBFormatInfo.h"

#include <new>

QXBBaseFormatSetting::QXBBaseFormatSetting()
    : m_formatInfo(nullptr)
{
}

QXBBaseFormatSetting::~QXBBaseFormatSetting()
{
    delete m_formatInfo;
}

QXBFormatInfo* QXBBaseFormatSetting::formatInfo()
{
    if (!m_formatInfo)
        m_formatInfo = new (std::nothrow) QXBFormatInfo;
    return m_formatInfo;
}

bool QXBBaseFormatSetting::getForamtInfo(QXBFormatInfo& info)
{
    QXBFormatInfo* held = formatInfo();
    if (!held)
        return false;
    // Skips copying a record onto itself.
    if (held != &info)
        info = *held;
    return true;
}

bool QXBBaseFormatSetting::setForamtInfo(const QXBFormatInfo& info)
{
    QXBFormatInfo* held = formatInfo();
    if (!held)
        return false;
    if (held != &info)
        *held = info;
    return true;
}
