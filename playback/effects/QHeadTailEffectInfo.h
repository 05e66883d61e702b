#pragma once

#include "playback/effects/QSubEffectInfo.h"

#include <QtGlobal>

// The intro or outro text effect of a block, from the fade in/out registry.
class QHeadTailEffectInfo : public QSubEffectInfo
{
public:
    explicit QHeadTailEffectInfo(MEDIA::effectDataType kind) : QSubEffectInfo(kind) {}

    // Times the effect within its block: its own length, the block's middle part and the
    // block's whole length, in microseconds.
    void setEffectDuration(qint64 effect, qint64 middle, qint64 block, bool head);
};
