#pragma once

#include "playback/media/QTLImageSetting.h"

// The settings of a tool layer (media type 13). Until tool layers apply their effects it
// behaves as a picture block's settings.
class QToolMediaSetting : public QTLImageSetting
{
public:
    QToolMediaSetting() : QTLImageSetting(13) {}
};
