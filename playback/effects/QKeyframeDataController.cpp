/*
 * Wraps one keyframe's values in a data controller that owns, copies and compares them, and finds
 * keyframes on a timeline block. Lookups go from the block to its keyframe list, then to a
 * keyframe block, then to its data controller and finally to the values. setKeyframeDataInfo
 * stores a fresh copy, so callers keep their own values.
 */
#include "playback/effects/QKeyframeDataController.h"

#include "playback/effects/QKeyframeInfo.h"
#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/model/QTLMediaChunk.h"

namespace {

// The block's keyframe list when it may carry keyframes and has any.
QTLKeyframeController* keyframesOf(QTLMediaChunk* block)
{
    QTLKeyframeController* controller = block ? block->getKeyframeController() : nullptr;
    // A list that disallows keyframes, has no notes or is empty counts as none, so the finders
    // loop zero times.
    if (!controller || !controller->isSupportKeyframe() || !controller->keyframeNotes() || controller->count() <= 0)
        return nullptr;
    return controller;
}

} // namespace

QKeyframeDataController::QKeyframeDataController(QKeyframeInfo* info)
    : QBaseKeyframeInfo(info)
{
}

QKeyframeDataController::~QKeyframeDataController()
{
    // The values handed in at construction are freed together with the controller.
    delete keyframeInfo();
}

QKeyframeInfo* QKeyframeDataController::keyframeInfo() const
{
    return static_cast<QKeyframeInfo*>(const_cast<QKeyframeDataController*>(this)->mediaData());
}

QBaseMediaDataController* QKeyframeDataController::mediaClone()
{
    QKeyframeInfo* info = keyframeInfo();
    // A clone gets its own copy of the values, so editing one leaves the other untouched; no
    // values gives no clone.
    return info ? new QKeyframeDataController(new QKeyframeInfo(*info)) : nullptr;
}

bool QKeyframeDataController::compare(QBaseMediaDataController& other)
{
    auto* keyframe = dynamic_cast<QKeyframeDataController*>(&other);
    QKeyframeInfo* mine = keyframeInfo();
    QKeyframeInfo* theirs = keyframe ? keyframe->keyframeInfo() : nullptr;
    // False when either side lacks values or other is not a keyframe controller.
    return mine && theirs && *mine == *theirs;
}

QKeyframeChunk* QKeyframeDataController::findSelectedKeyframe(QTLMediaChunk* block)
{
    QTLKeyframeController* controller = keyframesOf(block);
    for (int i = 0; controller && i < controller->count(); ++i) {
        QKeyframeChunk* keyframe = controller->indexAt(i);
        if (keyframe && keyframe->GetCheck() == 2)
            return keyframe;
    }
    return nullptr;
}

QKeyframeInfo* QKeyframeDataController::getKeyframeDataInfoForMedia(QTLMediaChunk* block)
{
    return getKeyframeDataInfo(findSelectedKeyframe(block));
}

QKeyframeInfo* QKeyframeDataController::getKeyframeDataInfo(QKeyframeChunk* keyframe)
{
    auto* data = keyframe ? dynamic_cast<QKeyframeDataController*>(keyframe->getMediaDataController()) : nullptr;
    return data ? data->keyframeInfo() : nullptr;
}

bool QKeyframeDataController::setKeyframeDataInfo(QKeyframeChunk* keyframe, QKeyframeInfo* info)
{
    if (!keyframe)
        return false;
    // A null info still installs a controller, one with no values.
    auto* data = new QKeyframeDataController(info ? new QKeyframeInfo(*info) : nullptr);
    keyframe->setMediaDataController(data);
    data->release();
    return true;
}

QKeyframeChunk* QKeyframeDataController::findKeyframeForTime(QTLMediaChunk* block, qint64 time)
{
    QTLKeyframeController* controller = keyframesOf(block);
    for (int i = 0; controller && i < controller->count(); ++i) {
        QKeyframeChunk* keyframe = controller->indexAt(i);
        // Times must match exactly, so a time between two keyframes finds none.
        if (keyframe && keyframe->getKeyframeTime() == time)
            return keyframe;
    }
    return nullptr;
}
