#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The settings of a text block (media type 4): a text layer.
class QStdTextSetting : public QBaseMediaSettings
{
public:
    explicit QStdTextSetting(int mediaType = 4) : QBaseMediaSettings(mediaType) {}

    int mediaSupperData() override { return TextLayer; }
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkInit(void* layer) override;
    bool waterMarkRefresh(void* layer) override;
    bool isSupperWMMotionMgr() override { return textKeyframing || textMotion; }

    bool textKeyframing = false;
    bool textMotion = false;
};
