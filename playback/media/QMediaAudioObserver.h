#pragma once

#include "playback/media/QBaseObserver.h"

// A view of a block's volume, fades, audio switch and mute.
class QMediaAudioObserver : public QBaseObserver
{
public:
    using QBaseObserver::QBaseObserver;

    void updateToUi() override {}
    virtual void updataVolume() {}
    virtual void updataFadeIn() {}
    virtual void updataFadeOut() {}
    virtual void updataAudioEnable() {}
    virtual void updataAudioMute() {}
};
