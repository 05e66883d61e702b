#pragma once

#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/model/RNTLMediaTimeInfo.h"

#include <QList>

// A block's speed sections with the times that go with them.
struct TLMediaMultiSpeed
{
    QList<QTLSpeedRateInfo> sections;
    RNTLMediaTimeInfo times;
};
