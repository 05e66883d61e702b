#pragma once

#include "timeline/model/QBaseMediaDataController.h"

class QKeyframeInfo;

// The host data of one keyframe block: it owns the keyframe's values.
class QKeyframeDataController : public QBaseMediaDataController
{
public:
    // Takes ownership of the values.
    explicit QKeyframeDataController(QKeyframeInfo* info);
    ~QKeyframeDataController() override;

    QBaseMediaDataController* mediaClone() override;
    bool compare(QBaseMediaDataController& other) override;

    QKeyframeInfo* keyframeInfo() const;
};
