#include "playback/effects/QKeyframeDataController.h"

#include "playback/effects/QKeyframeInfo.h"

QKeyframeDataController::QKeyframeDataController(QKeyframeInfo* info)
    : QBaseMediaDataController(info)
{
}

QKeyframeDataController::~QKeyframeDataController()
{
    delete keyframeInfo();
}

QKeyframeInfo* QKeyframeDataController::keyframeInfo() const
{
    return static_cast<QKeyframeInfo*>(const_cast<QKeyframeDataController*>(this)->mediaData());
}

QBaseMediaDataController* QKeyframeDataController::mediaClone()
{
    QKeyframeInfo* info = keyframeInfo();
    return info ? new QKeyframeDataController(new QKeyframeInfo(*info)) : nullptr;
}

bool QKeyframeDataController::compare(QBaseMediaDataController& other)
{
    auto* keyframe = dynamic_cast<QKeyframeDataController*>(&other);
    QKeyframeInfo* mine = keyframeInfo();
    QKeyframeInfo* theirs = keyframe ? keyframe->keyframeInfo() : nullptr;
    return mine && theirs && *mine == *theirs;
}
