#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of the block that plays its own file as the main picture (media type 6).
class QTLMainPlaySetting : public QBaseMediaSettings
{
public:
    QTLMainPlaySetting() : QBaseMediaSettings(6) {}

    int mediaSupperData() override { return MainFileLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool mainFilePlayInit(void* layer) override;
    bool mainFilePlayRefresh(void* layer) override;
};
