#pragma once

#include "playback/media/QMainAudioInfo.h"
#include "playback/media/QMainStreamInfo.h"
#include "playback/media/QMainSubtlInfo.h"
#include "playback/media/QMainVideoInfo.h"

// The record of a block that plays its own file as the composition's main picture. Copies go
// part by part; reset leaves the parts alone.
class QMainFilePlayInfo
{
public:
    void reset() {}

    QMainVideoInfo video;
    QMainAudioInfo audio;
    QMainSubtlInfo subtitle;
    QMainStreamInfo streams;
};
