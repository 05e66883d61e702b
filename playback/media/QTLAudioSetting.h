#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of an audio block (media type 2): an audio layer only.
class QTLAudioSetting : public QBaseMediaSettings
{
public:
    QTLAudioSetting() : QBaseMediaSettings(2) {}

    int mediaSupperData() override { return AudioLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool audioBgInit(void* layer) override;
    bool audioBgRefresh(void* layer) override;

    QString audioName;
};
