/*
 * Places, syncs, releases and copies the sub-blocks of a combined media block. The combined
 * block's controller holds a root node whose children are sub-tracks, each holding sub-blocks, and
 * every routine here walks that two-level tree. A sub-block's place is kept twice: as start and
 * duration percentages of the combined block's play duration, and as times in microseconds.
 * syncRatioToTime and syncTimeToRatio rewrite one form from the other. An instance does nothing
 * until setCombinerMediaChunk is called; the statics work on controllers directly and share one
 * process-wide track manager pointer, used when copying.
 */
#include "timeline/model/QCombinerTrackManger.h"

#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"

#include <vector>

namespace {

// Set through setTrackManager; while it is null, copies skip the manager's handling of a block's
// variant data.
QTrackManager* s_trackManager = nullptr;

// Calls f for each sub-block with its sub-track, in tree order; the casts take the root's children
// as tracks and their children as media blocks.
template<typename F>
void forEachSubBlock(QTrackItemChunk* root, F f)
{
    for (QTreeNode* trackNode : root->getChildrenList())
        for (QTreeNode* node : trackNode->getChildrenList())
            f(static_cast<QTrackItemChunk*>(trackNode), static_cast<QMediaBlockChunk*>(node));
}

} // namespace

QCombinerTrackManger::QCombinerTrackManger(QObject* parent)
    : QObject(parent)
{
}

QCombinerTrackManger::~QCombinerTrackManger() = default;

void QCombinerTrackManger::setCombinerMediaChunk(QMediaBlockChunk* combined) { m_combined = combined; }

QTrackItemChunk* QCombinerTrackManger::currtTrackItems()
{
    return m_combined ? m_combined->getCombinerController()->trackItemChunks() : nullptr;
}

void QCombinerTrackManger::changeMediaRatioToTime(QMediaBlockChunk* block, double startRatio, double durationRatio)
{
    if (!m_combined || !block)
        return;
    // With p = 10,000,000, ratios 90 and 20 give start 9,000,000 and duration 2,000,000. The end,
    // 11,000,000, passes p, so the start becomes 8,000,000 and its ratio 80. The minimum duration
    // is applied first, so a raised duration still pulls the start back, and each clamp rewrites
    // its ratio to match the time.
    const double p = double(m_combined->getPlayDuration());
    qint64 start = qint64(p * startRatio / 100);
    qint64 duration = qint64(p * durationRatio / 100);
    if (block->getMinimumDuration() > duration) {
        duration = block->getMinimumDuration();
        durationRatio = double(duration) / p * 100;
    }
    if (start + duration > qint64(p)) {
        start = qint64(p) - duration;
        startRatio = double(start) / p * 100;
    }
    // Only a duration longer than p makes the start negative; the block then starts at 0 and keeps
    // its full length past the end.
    if (start < 0) {
        start = 0;
        startRatio = 0;
    }
    block->setBlockStartTime(start);
    block->setStartTimeRatio(startRatio);
    block->setDurationRatio(durationRatio);
    block->setBlockDuration(duration);

    // Only video and audio sub-blocks get right trim or append lengths and speed sections here.
    const blockMediaType type = block->getMediaType();
    if (type != BlockMediaVideo && type != BlockMediaAudio)
        return;
    // Whatever the play range runs past the source becomes right append length. For example,
    // source 5,000,000, trim start 1,000,000 and play 6,000,000 end at 7,000,000, giving append
    // 2,000,000 and right trim 0. Otherwise the unplayed tail becomes the right trim.
    const qint64 source = block->getSourceDuration();
    const qint64 end = block->getPlayTrimStartTime() + block->getPlayDuration();
    if (end > source) {
        block->setTrimRightTimeLeng(0);
        block->setBlockRightAppendLeng(end - source);
    } else {
        block->setTrimRightTimeLeng(source - end);
        block->setBlockRightAppendLeng(0);
    }
    QTLSpeedRateController* speed = block->getSpeedRateController();
    if (speed && speed->getIsSpeedEnable()) {
        // Sections already set up keep their shape, with the first one's play duration reset to
        // the source duration; sections not yet set up are built by the speed event filter from
        // the block.
        if (speed->isInitSpeedRate()) {
            QList<QTLSpeedRateInfo> sections = speed->getMultiSpeedRate();
            if (!sections.isEmpty()) {
                sections.first().playDuration = source;
                speed->setMultiSpeedRate(sections);
            }
        } else {
            QList<QTLSpeedRateInfo> sections;
            QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections);
        }
    }
}

QMediaBlockChunk* QCombinerTrackManger::addMediaChunk(blockMediaType type, qint64 sourceDuration, double startRatio,
                                                      double durationRatio, qint64 trimLeft)
{
    if (!m_combined)
        return nullptr;
    // The block is placed before it joins any track.
    QMediaBlockChunk* block = creatRotioBlockChunk(type, sourceDuration, trimLeft);
    changeMediaRatioToTime(block, startRatio, durationRatio);
    // With a zero source duration the new block has no length of its own, so the placed play
    // duration becomes its source duration.
    if (sourceDuration == 0)
        block->setSourceDoration(block->getPlayDuration());
    block->setCombinerParent(m_combined);
    // Each sub-block added here gets a new sub-track of its own.
    auto* track = new QTrackItemChunk;
    track->setCombinerMedia(m_combined);
    currtTrackItems()->addChildren(track);
    track->addChildren(block);
    return block;
}

QMediaBlockChunk* QCombinerTrackManger::creatRotioBlockChunk(blockMediaType type, qint64 duration, qint64 trimLeft)
{
    auto* block = new QMediaBlockChunk;
    block->setMediaType(type);
    // With a zero duration, the block's duration, source duration and left trim are not set here.
    if (duration != 0) {
        block->setBlockDuration(duration);
        block->setSourceDoration(duration);
        block->setTrimLeftTimeLeng(trimLeft);
    }
    return block;
}

bool QCombinerTrackManger::syncRatioToTime()
{
    if (!m_combined)
        return false;
    // Re-places every sub-block from its stored ratios, as needed after the combined block's play
    // duration changes.
    forEachSubBlock(currtTrackItems(), [this](QTrackItemChunk*, QMediaBlockChunk* block) {
        changeMediaRatioToTime(block, block->getStartTimeRatio(), block->getDurationRatio());
    });
    return true;
}

bool QCombinerTrackManger::syncTimeToRatio()
{
    if (!m_combined)
        return false;
    const double p = double(m_combined->getPlayDuration());
    // A sub-block starting at 2,000,000 in a p of 8,000,000 gets a start ratio of 25.
    forEachSubBlock(currtTrackItems(), [p](QTrackItemChunk*, QMediaBlockChunk* block) {
        block->setStartTimeRatio(double(block->getPlayStartTime()) / p * 100);
        block->setDurationRatio(double(block->getPlayDuration()) / p * 100);
    });
    return true;
}

bool QCombinerTrackManger::syncMediaParentObject()
{
    if (!m_combined)
        return false;
    // Points every sub-track and sub-block back at this combined block, as needed when its tree
    // came from another block.
    for (QTreeNode* trackNode : currtTrackItems()->getChildrenList())
        static_cast<QTrackItemChunk*>(trackNode)->setCombinerMedia(m_combined);
    forEachSubBlock(currtTrackItems(),
                    [this](QTrackItemChunk*, QMediaBlockChunk* block) { block->setCombinerParent(m_combined); });
    return true;
}

void QCombinerTrackManger::releaseCombinerAllMedia(QTLCombinerController* controller)
{
    if (!controller || !controller->trackItemChunks())
        return;
    QTrackItemChunk* root = controller->trackItemChunks();
    // All items are unchecked before the tree is torn down.
    root->setCheckAllItem(false);
    // Detach before deleting: detaching reads the child's counts.
    const std::vector<QTreeNode*> tracks = root->getChildrenList();
    root->removeAllchildren();
    for (QTreeNode* trackNode : tracks) {
        const std::vector<QTreeNode*> blocks = trackNode->getChildrenList();
        trackNode->removeAllchildren();
        for (QTreeNode* node : blocks) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            // The block's motions are released before the block itself is deleted.
            QTLMotionManager::releaseMediaAllMotion(block);
            delete block;
        }
        delete trackNode;
    }
}

void QCombinerTrackManger::copyCombinerAllMediaData(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    if (target && source)
        copyCombinerController(target->getCombinerController(), source->getCombinerController());
}

void QCombinerTrackManger::copyCombinerController(QTLCombinerController* target, QTLCombinerController* source)
{
    // Nothing is copied when either side lacks a root or the source has no sub-tracks.
    if (!target || !source || !target->trackItemChunks() || !source->trackItemChunks()
        || source->trackItemChunks()->getChildrenCount() == 0)
        return;
    // The copies belong to the target controller's own combined block, not to the source's.
    QMediaBlockChunk* combined = target->getParentChunk();
    for (QTreeNode* trackNode : source->trackItemChunks()->getChildrenList()) {
        auto* sourceTrack = static_cast<QTrackItemChunk*>(trackNode);
        auto* track = new QTrackItemChunk;
        track->copyTrackData(sourceTrack);
        track->setCombinerMedia(combined);
        for (QTreeNode* node : sourceTrack->getChildrenList()) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            // When a track manager is set, it is handed each source block with its variant value
            // before that value is put on the copy.
            QVariant value = block->getVariant();
            if (s_trackManager)
                s_trackManager->copyBlockChunkData(block, value);
            auto* copy = new QMediaBlockChunk;
            copy->copyBlockData(*block);
            copy->setVariant(value);
            copy->setCombinerParent(combined);
            track->addChildren(copy);
        }
        target->trackItemChunks()->addChildren(track);
    }
}

// Process-wide: every instance and every copy uses the last manager set.
void QCombinerTrackManger::setTrackManager(QTrackManager* manager) { s_trackManager = manager; }
QTrackManager* QCombinerTrackManger::getTrackManger() { return s_trackManager; }
