/*
 * Hands each kind of audio change to every QMediaAudioObserver except its sender, calling that
 * observer's matching update method. It goes through dispatch, which skips observers of other
 * types; a null sender excludes no one, since only non-null observers are attached.
 */
#include "playback/media/QMediaAudioSubject.h"

#include "playback/media/QMediaAudioObserver.h"

using O = QMediaAudioObserver;

void QMediaAudioSubject::updateAudioVolumeSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataVolume(); });
}

void QMediaAudioSubject::updateAudioFadeInSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataFadeIn(); });
}

void QMediaAudioSubject::updateAudioFadeOutSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataFadeOut(); });
}

void QMediaAudioSubject::updateAudioEnableSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataAudioEnable(); });
}

void QMediaAudioSubject::updateAudioMuteSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataAudioMute(); });
}
