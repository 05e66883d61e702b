#pragma once

#include "playback/media/QBaseMediaSettings.h"

// The settings of a combined block (media type 15): its frame is an image layer. Until
// combined media convert their children's geometry it only keeps that record.
class QTextCombinedSetting : public QBaseMediaSettings
{
public:
    QTextCombinedSetting() : QBaseMediaSettings(15) {}

    int mediaSupperData() override { return ImageLayer; }
    bool initSettings(QBaseMediaInfo& value) override { return fillImage(value, MemorySource::KeyedStream); }
};
