#pragma once

#include "playback/media/QMediaChunkSubject.h"

// Announces a change of a block's audio to every observer but its sender.
class QMediaAudioSubject : public QMediaChunkSubject
{
public:
    virtual void updateAudioVolumeSubject(QBaseObserver* sender);
    virtual void updateAudioFadeInSubject(QBaseObserver* sender);
    virtual void updateAudioFadeOutSubject(QBaseObserver* sender);
    virtual void updateAudioEnableSubject(QBaseObserver* sender);
    virtual void updateAudioMuteSubject(QBaseObserver* sender);
};
