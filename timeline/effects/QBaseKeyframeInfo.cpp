/*
 * A keyframe data holder that passes its data pointer to the base controller; its clone is always
 * null.
 */
#include "timeline/effects/QBaseKeyframeInfo.h"

QBaseKeyframeInfo::QBaseKeyframeInfo(void* data)
    : QBaseMediaDataController(data)
{
}

QBaseKeyframeInfo::~QBaseKeyframeInfo() = default;

QBaseMediaDataController* QBaseKeyframeInfo::mediaClone() { return nullptr; }
