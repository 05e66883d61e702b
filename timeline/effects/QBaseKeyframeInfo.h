#pragma once

#include "timeline/model/QBaseMediaDataController.h"

// The values a keyframe keeps for the host. The host derives its own holder that clones and
// compares its values; this base clones to nothing, so a keyframe given it keeps no data.
class QBaseKeyframeInfo : public QBaseMediaDataController
{
public:
    explicit QBaseKeyframeInfo(void* data);
    ~QBaseKeyframeInfo() override;

    QBaseMediaDataController* mediaClone() override;
};
