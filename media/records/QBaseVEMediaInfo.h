#pragma once

#include "media/records/QVEAudioInfo.h"
#include "media/records/QVECropInfo.h"
#include "media/records/QVEEffectInfo.h"
#include "media/records/QVESpeedInfo.h"
#include "media/records/QVESubtitleInfo.h"
#include "media/records/QVEWatermarkInfo.h"

#include <QString>

// Everything the user can set for one program of one source before it is played or
// converted.
class QBaseVEMediaInfo
{
public:
    QBaseVEMediaInfo();
    virtual ~QBaseVEMediaInfo();

    void reset();
    bool operator==(const QBaseVEMediaInfo& other) const;
    bool operator!=(const QBaseVEMediaInfo& other) const;

    QString m_path;
    int m_programIndex;
    QVECropInfo m_cropInfo;
    QVEEffectInfo m_effectInfo;
    QVEAudioInfo m_audioInfo;
    QVESubtitleInfo m_subtitleInfo;
    QVESpeedInfo m_speedInfo;
    QVEWatermarkInfo m_watermarkInfo;
};
