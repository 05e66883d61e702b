#pragma once

#include "playback/effects/QVideoMotionSetting.h"

// The transition at a block's head or tail: a motion whose timing covers the bridge.
class QTransitionMotionSetting : public QVideoMotionSetting
{
public:
    QTransitionMotionSetting(int mediaType, QMutex* mutex) : QVideoMotionSetting(mediaType, mutex) {}
};
