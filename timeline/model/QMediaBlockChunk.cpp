/*
 * Implements the track block. A private struct holds the host's opaque objects, the flags and the
 * controllers, which are created on first use. The destructor deletes the thumbnail loader and
 * each controller that was made. The minimum-duration queries combine the base media minimum with
 * the head/tail effect lengths and the two transition lengths. copyBlockData copies the base state
 * field by field, then passes the effect, audio, transition, motion, speed, sign, keyframe and
 * combiner data to each controller's own copy routine, creating controllers on both blocks as it
 * goes.
 */
#include "timeline/model/QMediaBlockChunk.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTLCombinerController.h"

#include <algorithm>

namespace {
// Key of the bool value that copyBlockData reads from the source and writes here, so the reversed
// flag travels with a copy.
const char kReverseKey[] = "RNTL_MEDIA_REVERSE_KEY";

// An effect or transition that is absent counts as 0. For example, a block with only a 2000 head
// effect adds 2000 to the sum.
template<typename Block>
qint64 durationOf(Block* block)
{
    return block ? block->getBlockDuration() : 0;
}
}

// The three void pointers are only stored and returned; the block never dereferences or deletes
// them. Each controller pointer stays null until its getter first runs.
struct QMediaBlockChunk::Private
{
    void* watermarkObject = nullptr;
    void* audioBgObject = nullptr;
    void* playObject = nullptr;
    bool watermarkEnable = false;
    bool audioBgEnable = false;
    bool fixedMedia = false;
    QEffectController* effectController = nullptr;
    QTLAudioController* audioController = nullptr;
    QTLTransitionController* transitionController = nullptr;
    QTLMotionController* motionController = nullptr;
    // Set by setCombinerParent. When it is non-null, this block is a sub-block of a combined
    // block, which changes both getMinimumDuration and getIsRatioSpeed.
    QMediaBlockChunk* combinerParent = nullptr;
    QTLCombinerController* combinerController = nullptr;
    QBaseVideoRefreshObject* videoRefresh = nullptr;
};

QMediaBlockChunk::QMediaBlockChunk()
    : d(new Private)
{
}

// Only what exists is deleted: a controller pointer is null unless its getter ran, and delete on
// null does nothing. Each controller was given this block at creation, and this body runs before
// the base part is destroyed.
QMediaBlockChunk::~QMediaBlockChunk()
{
    delete d->videoRefresh;
    delete d->effectController;
    delete d->audioController;
    delete d->transitionController;
    delete d->motionController;
    delete d->combinerController;
}

// Calling the two getters creates the effect and transition controllers if they are missing.
// Worked example: base minimum 500, head 1000, tail 800, no ratio change and no combiner parent
// gives 1800. With transitions of 300 and 400 it stays 1800, because max(1800, 700) is kept.
qint64 QMediaBlockChunk::getMinimumDuration()
{
    qint64 minimum = QTLMediaChunk::getMinimumDuration();
    QEffectController* effects = getEffectController();
    // A sub-block of a combined block, or one whose effects follow it by ratio, may shrink
    // under its head and tail effects.
    if (!d->combinerParent && !effects->getRatioChangeEnable())
        minimum = std::max(minimum, durationOf(effects->getHeadTail(true)) + durationOf(effects->getHeadTail(false)));
    QTLTransitionController* transitions = getTransitionController();
    // Transitions at both ends always bound the minimum, even for a sub-block or for effects that
    // follow the block by ratio.
    minimum = std::max(minimum, durationOf(transitions->getTransition(true)) + durationOf(transitions->getTransition(false)));
    return minimum;
}

// Only a video or audio sub-block of a combined block changes speed by ratio. Any other media
// type, or a block with no combiner parent, gives false.
bool QMediaBlockChunk::getIsRatioSpeed()
{
    const blockMediaType type = getMediaType();
    return d->combinerParent && (type == BlockMediaVideo || type == BlockMediaAudio);
}

// Leaves out both the effect bound and the transition bound that getMinimumDuration adds.
qint64 QMediaBlockChunk::getMinimumDurationNoTrans() { return QTLMediaChunk::getMinimumDuration(); }

// Starts from the full minimum, so transitions already count, and so does head/tail where
// getMinimumDuration applies it. With headTail true, the head/tail sum is enforced even where
// getMinimumDuration lets the block shrink under it. Example: a sub-block with head 600, tail 400,
// base minimum 200 and no transitions. getMinimumDuration gives 200; this gives 1000.
qint64 QMediaBlockChunk::getMinimumDurationNoEffect(bool headTail)
{
    qint64 minimum = getMinimumDuration();
    if (headTail) {
        QEffectController* effects = getEffectController();
        minimum = std::max(minimum, durationOf(effects->getHeadTail(true)) + durationOf(effects->getHeadTail(false)));
    }
    return minimum;
}

void QMediaBlockChunk::setCombinerParent(QMediaBlockChunk* parent) { d->combinerParent = parent; }
QMediaBlockChunk* QMediaBlockChunk::getCombinerParent() { return d->combinerParent; }

// Created on the first call and tied to this block through setMediaChunk before it is returned;
// later calls return the same object.
QEffectController* QMediaBlockChunk::getEffectController()
{
    if (!d->effectController) {
        d->effectController = new QEffectController;
        d->effectController->setMediaChunk(this);
    }
    return d->effectController;
}

// Created on first call like the other controllers. getMinimumDuration, copyBlockData and the
// refresh coordinator call these getters without a null check.
QTLAudioController* QMediaBlockChunk::getAudioController()
{
    if (!d->audioController)
        d->audioController = new QTLAudioController(this);
    return d->audioController;
}

QTLTransitionController* QMediaBlockChunk::getTransitionController()
{
    if (!d->transitionController)
        d->transitionController = new QTLTransitionController(this);
    return d->transitionController;
}

QTLMotionController* QMediaBlockChunk::getMotionController()
{
    if (!d->motionController)
        d->motionController = new QTLMotionController(this);
    return d->motionController;
}

QTLCombinerController* QMediaBlockChunk::getCombinerController()
{
    if (!d->combinerController)
        d->combinerController = new QTLCombinerController(this);
    return d->combinerController;
}

// Copying a block onto itself does nothing. Every controller getter below creates on demand, so
// both blocks end up with all of their controllers.
void QMediaBlockChunk::copyBlockData(QMediaBlockChunk& source)
{
    if (&source == this)
        return;
    setWatermarkEnable(source.getWatermarkEnable());
    setAudioBgEnable(source.getAudioBgEnable());

    setBlockName(source.getBlockName());
    setBlockSpeed(source.getBlockSpeed());
    setBlockStartTime(source.getBlockStartTime());
    setBlockDuration(source.getBlockDuration());
    setBlockRightAppendLeng(source.getBlockRightAppendLeng());
    setBoolValue(kReverseKey, source.getBoolValue(kReverseKey));

    setBlockIcon(source.getBlockIcon(), false);
    setMediaType(source.getMediaType());
    setTempRow(source.getTempRow());
    setTrimLeftTimeLeng(source.getTrimLeftTimeLeng());
    setTrimRightTimeLeng(source.getTrimRightTimeLeng());

    setVariant(source.getVariant());
    setHaveAudioEnable(source.getHaveAudioEnable());
    setHaveVideoEnable(source.getHaveVideoEnable());
    setSourceDoration(source.getSourceDuration());
    setLoopFileDuration(source.getLoopFileDuration());
    setStretchEnable(source.stretchEnable());
    copyBlockAttribute(&source);

    setDurationRatio(source.getDurationRatio());
    setStartTimeRatio(source.getStartTimeRatio());
    setGroupIndex(source.getGroupIndex());
    setGroupTempIndex(source.getGroupTempIndex());
    setMediaUniqueID(source.getMediaUniqueID());

    // The background-audio flag was copied at the top, so this test holds exactly when the
    // source's flag is on. The values are read with pressed false: the live values, not the ones
    // saved at a press.
    QTLAudioController* audio = getAudioController();
    QTLAudioController* sourceAudio = source.getAudioController();
    if (source.getAudioBgEnable() && getAudioBgEnable()) {
        audio->setFadeInTime(sourceAudio->getFadeInTime(false));
        audio->setFadeOutTime(sourceAudio->getFadeOutTime(false));
        audio->setAudioVolume(sourceAudio->getAudioVolume(false));
    }

    // The effect controller copies itself from the whole source controller.
    getEffectController()->copyEffectCtrlData(*source.getEffectController());

    getTransitionController()->setSupportTransition(source.getTransitionController()->getSupportTransition());

    QTLMotionController* motions = getMotionController();
    QTLMotionController* sourceMotions = source.getMotionController();
    motions->setSupportMotion(sourceMotions->getSupportMotion());
    // The accepted-type list is copied only when both motion controllers have a manager. It goes
    // from the source's manager into this block's.
    if (motions->effectAccepteTypeMgr() && sourceMotions->effectAccepteTypeMgr())
        sourceMotions->effectAccepteTypeMgr()->copyListToMgr(motions->effectAccepteTypeMgr());

    // A block with no speed controller skips the speed copy.
    if (QTLSpeedRateController* speed = getSpeedRateController())
        speed->copySpeedRateData(source.getSpeedRateController());

    getSignController()->copySignData(source.getSignController());
    getKeyframeController()->copyKeyframeData(source.getKeyframeController());
    getCombinerController()->copyCombinerData(source.getCombinerController());

    setMediaDataClone(source.getMediaDataController());
}

// Whoever replaces a loader has dealt with the old one; the block deletes the one it holds.
void QMediaBlockChunk::setVideoRefreshObject(QBaseVideoRefreshObject* loader) { d->videoRefresh = loader; }

QBaseVideoRefreshObject* QMediaBlockChunk::getVideoRefreshObject() { return d->videoRefresh; }
void QMediaBlockChunk::setWatermarkObject(void* object) { d->watermarkObject = object; }
void* QMediaBlockChunk::getWatermarkObject() { return d->watermarkObject; }
void QMediaBlockChunk::setAudioBgObject(void* object) { d->audioBgObject = object; }
void* QMediaBlockChunk::getAudioBgObject() { return d->audioBgObject; }
void QMediaBlockChunk::setPlayObject(void* object) { d->playObject = object; }
void* QMediaBlockChunk::getPlayObject() { return d->playObject; }
void QMediaBlockChunk::setWatermarkEnable(bool enable) { d->watermarkEnable = enable; }
bool QMediaBlockChunk::getWatermarkEnable() { return d->watermarkEnable; }
void QMediaBlockChunk::setAudioBgEnable(bool enable) { d->audioBgEnable = enable; }
bool QMediaBlockChunk::getAudioBgEnable() { return d->audioBgEnable; }
void QMediaBlockChunk::setFixedMedia(bool fixed) { d->fixedMedia = fixed; }
bool QMediaBlockChunk::getFixedMedia() { return d->fixedMedia; }
