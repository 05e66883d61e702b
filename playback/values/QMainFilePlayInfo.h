#pragma once

#include "playback/values/QMainAudioInfo.h"
#include "playback/values/QMainStreamInfo.h"
#include "playback/values/QMainSubtlInfo.h"
#include "playback/values/QMainVideoInfo.h"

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
