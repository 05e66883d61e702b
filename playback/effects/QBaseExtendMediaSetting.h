#pragma once

#include "playback/effects/QBaseMediaSettings.h"

// The base of settings objects that extend another block's settings (motions, transitions,
// keyframes): no layer of their own, only an effect manager with the watermark motion.
class QBaseExtendMediaSetting : public QBaseMediaSettings
{
public:
    explicit QBaseExtendMediaSetting(int mediaType) : QBaseMediaSettings(mediaType) {}

    virtual void extendMediaSettingrefresh() {}
    int mediaSupperData() override { return 0; }
    bool initSettings(QBaseMediaInfo& value) override { return initThirdEffect(value); }
    bool initThirdEffect(QBaseMediaInfo& value) override;
};
