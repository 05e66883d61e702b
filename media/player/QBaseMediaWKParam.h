#pragma once

#include <QString>
#include <QtGlobal>

// What a composition player view lays over its canvas: one media file as the video layer,
// the sound layer or both, possibly reversed, and the composition's start and length.
struct QBaseMediaWKParam
{
    QString path;
    bool asVideoLayer = false;
    bool asAudioLayer = false;
    bool reversed = false;
    qint64 position = 0; // microseconds
    qint64 duration = 0; // microseconds
};
