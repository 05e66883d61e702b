/*
 * Keeps a media block's extra state behind a private pointer and works out its trim times, using
 * the speed controller when one exists and the block's own trim lengths otherwise. The speed, sign
 * and keyframe controllers are made on first request and deleted with the block. The speed
 * controller is made only while the process-wide speed-edit switch is on. The media-data
 * controller is reference counted: the block takes one reference when it is set and gives it back
 * when it is replaced or destroyed.
 */
#include "timeline/model/QTLMediaChunk.h"

#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/model/QBaseMediaDataController.h"

struct QTLMediaChunk::Private
{
    QVariant value;
    QBaseMediaDataController* dataController = nullptr;
    // Starts true, so a new block's media data counts as needing a refresh until this is cleared.
    bool needRefreshMediaData = true;
    void* mediaSettingData = nullptr;
    qint64 sourceDuration = 0;
    QTLSpeedRateController* speedController = nullptr;
    QTLMediaSignController* signController = nullptr;
    QTLKeyframeController* keyframeController = nullptr;
    qint64 loopFileDuration = 0;
    // 100 is the whole parent duration, and a start ratio of 0 is its beginning.
    double durationRatio = 100.0;
    double startRatio = 0.0;
    // -1 until an index is set.
    int groupIndex = -1;
    int groupTempIndex = -1;
    int editingSign = 0;
};

QTLMediaChunk::QTLMediaChunk()
    : d(new Private)
{
}

QTLMediaChunk::~QTLMediaChunk()
{
    delete d->speedController;
    delete d->signController;
    delete d->keyframeController;
    // Gives back the one reference taken in setMediaDataController.
    if (d->dataController)
        d->dataController->release();
}

qint64 QTLMediaChunk::getPlayStartTime() { return getBlockStartTime(); }
qint64 QTLMediaChunk::getPlayDuration() { return getBlockDuration(); }

qint64 QTLMediaChunk::getTrimDuration()
{
    // Asking for the controller creates one when speed editing is on, so this read can allocate
    // it.
    if (QTLSpeedRateController* speed = getSpeedRateController())
        return speed->getSrcTrimDuration();
    return getBlockDuration();
}

qint64 QTLMediaChunk::getTrimStartTime()
{
    if (QTLSpeedRateController* speed = getSpeedRateController())
        return speed->getSrcTrimStartTime();
    // Without speed sections, a stretched block reads no trim at the start; otherwise the block's
    // own left trim length is used.
    return stretchEnable() ? 0 : getTrimLeftTimeLeng();
}

qint64 QTLMediaChunk::getTrimRightTime()
{
    if (QTLSpeedRateController* speed = getSpeedRateController())
        return speed->getSrcTrimRightTime();
    return stretchEnable() ? 0 : getTrimRightTimeLeng();
}

unsigned int QTLMediaChunk::getMediaSpeed() { return getBlockSpeed(); }
qint64 QTLMediaChunk::getPlayTrimDuration() { return getBlockDuration(); }
qint64 QTLMediaChunk::getPlayTrimStartTime() { return getTrimLeftTimeLeng(); }
qint64 QTLMediaChunk::getPlayTrimRightTime() { return getTrimRightTimeLeng(); }
void QTLMediaChunk::setDurationRatio(double ratio) { d->durationRatio = ratio; }
double QTLMediaChunk::getDurationRatio() { return d->durationRatio; }
void QTLMediaChunk::setStartTimeRatio(double ratio) { d->startRatio = ratio; }
double QTLMediaChunk::getStartTimeRatio() { return d->startRatio; }
bool QTLMediaChunk::getIsRatioSpeed() { return false; }
void QTLMediaChunk::setVariant(const QVariant& value) { d->value = value; }
QVariant QTLMediaChunk::getVariant() { return d->value; }

void QTLMediaChunk::setMediaSettingData(void* data) { d->mediaSettingData = data; }
void* QTLMediaChunk::getMediaSettingData() { return d->mediaSettingData; }
void QTLMediaChunk::setMediaData(void*) {}

void* QTLMediaChunk::getMediaData()
{
    return d->dataController ? d->dataController->mediaData() : nullptr;
}

void QTLMediaChunk::setMediaDataController(QBaseMediaDataController* controller)
{
    // Setting the controller already held returns before release, so its count is not dropped and
    // raised again.
    if (controller == d->dataController)
        return;
    if (d->dataController)
        d->dataController->release();
    d->dataController = controller;
    // Null clears the chunk's controller, and getMediaData then returns null.
    if (controller)
        controller->addRef();
}

QBaseMediaDataController* QTLMediaChunk::getMediaDataController() { return d->dataController; }

void QTLMediaChunk::setMediaDataClone(QBaseMediaDataController* data)
{
    if (!data)
        return;
    QBaseMediaDataController* clone = data->mediaClone();
    setMediaDataController(clone);
    // The clone was born with a reference of its own; this chunk now holds the only one.
    if (clone)
        clone->release();
}
void QTLMediaChunk::setIsNeedRefreshMediaData(bool need) { d->needRefreshMediaData = need; }
bool QTLMediaChunk::getIsNeedRefreshMediaData() { return d->needRefreshMediaData; }
void QTLMediaChunk::setSourceDoration(qint64 duration) { d->sourceDuration = duration; }
qint64 QTLMediaChunk::getSourceDuration() { return d->sourceDuration; }
void QTLMediaChunk::setLoopFileDuration(qint64 duration) { d->loopFileDuration = duration; }
qint64 QTLMediaChunk::getLoopFileDuration() { return d->loopFileDuration; }
void QTLMediaChunk::setGroupIndex(int index) { d->groupIndex = index; }
int QTLMediaChunk::getGroupIndex() { return d->groupIndex; }
void QTLMediaChunk::setGroupTempIndex(int index) { d->groupTempIndex = index; }
int QTLMediaChunk::getGroupTempIndex() { return d->groupTempIndex; }
void QTLMediaChunk::setEditingSign(bool sign) { d->editingSign = sign ? 1 : 0; }
bool QTLMediaChunk::getEditingSign() { return d->editingSign != 0; }

namespace {
// One flag for the whole process, read by every block's getSpeedRateController.
bool s_speedEditEnable = false;
}

void QTLMediaChunk::setSpeedEditEnable(bool enable) { s_speedEditEnable = enable; }
bool QTLMediaChunk::speedEditEnable() { return s_speedEditEnable; }

QTLSpeedRateController* QTLMediaChunk::getSpeedRateController()
{
    // Turning the flag off later leaves controllers already made in place: they are still returned
    // and still used by the trim getters.
    if (!d->speedController && s_speedEditEnable)
        d->speedController = new QTLSpeedRateController(this);
    return d->speedController;
}

QTLMediaSignController* QTLMediaChunk::getSignController()
{
    // Sign and keyframe controllers are made on demand without any switch, and this block is
    // passed to them.
    if (!d->signController)
        d->signController = new QTLMediaSignController(this);
    return d->signController;
}

QTLKeyframeController* QTLMediaChunk::getKeyframeController()
{
    if (!d->keyframeController)
        d->keyframeController = new QTLKeyframeController(this);
    return d->keyframeController;
}
