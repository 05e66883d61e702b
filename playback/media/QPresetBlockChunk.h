#pragma once

#include "timeline/model/QMediaBlockChunk.h"

// A preset block played before or after the main media; its times are its own, not the
// timeline's. Its storage carries the bool "PRESET_BLOCK_KEY".
class QPresetBlockChunk : public QMediaBlockChunk
{
public:
    QPresetBlockChunk();

    qint64 getPlayStartTime() override { return m_playStart; }
    qint64 getPlayDuration() override { return m_playDuration; }
    qint64 getTrimStartTime() override { return m_trimStart; }
    qint64 getTrimDuration() override { return m_trimDuration; }
    void setPlayStartTime(qint64 time) { m_playStart = time; }
    void setPlayDuration(qint64 time) { m_playDuration = time; }
    void setTrimStartTime(qint64 time) { m_trimStart = time; }
    void setTrimDuration(qint64 time) { m_trimDuration = time; }

private:
    qint64 m_playStart = 0;
    qint64 m_playDuration = 0;
    qint64 m_trimStart = 0;
    qint64 m_trimDuration = 0;
};
