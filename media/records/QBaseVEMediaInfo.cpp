/*
 * Constructs, resets and compares the per-program settings record. Each reset and each comparison
 * is delegated to the record's parts.
 */
#include "media/records/QBaseVEMediaInfo.h"

QBaseVEMediaInfo::QBaseVEMediaInfo()
{
    // Without this call m_programIndex, a plain int, would be left indeterminate.
    reset();
}

QBaseVEMediaInfo::~QBaseVEMediaInfo() = default;

void QBaseVEMediaInfo::reset()
{
    m_path.clear();
    m_programIndex = 0;
    m_cropInfo.reset();
    m_effectInfo.reset();
    m_audioInfo.reset();
    m_subtitleInfo.reset();
    m_speedInfo.reset();
    m_watermarkInfo.reset();
}

bool QBaseVEMediaInfo::operator==(const QBaseVEMediaInfo& other) const
{
    // All eight members take part, so two records differing only in program index are unequal.
    return m_path == other.m_path && m_cropInfo == other.m_cropInfo
        && m_effectInfo == other.m_effectInfo && m_subtitleInfo == other.m_subtitleInfo
        && m_speedInfo == other.m_speedInfo && m_audioInfo == other.m_audioInfo
        && m_watermarkInfo == other.m_watermarkInfo && m_programIndex == other.m_programIndex;
}

bool QBaseVEMediaInfo::operator!=(const QBaseVEMediaInfo& other) const
{
    return !(*this == other);
}
