/*
 * Builds the text form of a timeline that TimelineSnapshot::take returns, one QString per line.
 * take walks the track manager's root in row order and, for each track, writes the track line,
 * then each block's lines in (start, duration) order through the helpers in the anonymous
 * namespace, collecting group membership as it goes. After the tracks come the group table, the
 * bridges from the transition manager, the ruler markers, and the selection and play-duration
 * lines. Markers and bridges are sorted so that only their content is compared, not the order they
 * are stored in.
 */
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QBaseMediaDataController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTrackView.h"

#include <QMap>

#include <algorithm>
#include <utility>

namespace {

// Switches print as 1 or 0, so every line keeps a fixed shape.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The row is the index under the manager's root, so a track that changes rows changes the text
// even if its id stays the same.
QString trackLine(int row, QTrackItemChunk* track)
{
    return QStringLiteral("track %1 id=%2 name=\"%3\" visible=%4 locked=%5 muted=%6 empty=%7 reverseEmpty=%8 "
                          "main=%9 reverse=%10 fixed=%11 blocks=%12")
        .arg(row)
        .arg(track->GetID())
        .arg(QString::fromStdString(track->getTrackName()))
        .arg(flag(track->trackIsVisible()), flag(track->trackIsLocked()), flag(track->trackIsMuted()),
             flag(track->getIsEmptyTrack()), flag(track->getIsReverseEmptyTrack()), flag(track->getIsMainTrack()),
             flag(track->getIsReverseTrack()), flag(track->getIsFixedTrack()))
        .arg(track->getChildrenCount());
}

QString blockLine(QMediaBlockChunk* block)
{
    // The media type prints as its integer value and the group index as stored; take also lists,
    // under the group table, each block whose index is at least 0.
    return QStringLiteral("  block type=%1 start=%2 duration=%3 trimLeft=%4 trimRight=%5 append=%6 speed=%7 "
                          "source=%8 check=%9 group=%10 fixed=%11")
        .arg(int(block->getMediaType()))
        .arg(block->getBlockStartTime())
        .arg(block->getBlockDuration())
        .arg(block->getTrimLeftTimeLeng())
        .arg(block->getTrimRightTimeLeng())
        .arg(block->getBlockRightAppendLeng())
        .arg(block->getBlockSpeed())
        .arg(block->getSourceDuration())
        .arg(block->GetCheck())
        .arg(block->getGroupIndex())
        .arg(flag(block->getFixedMedia()));
}

// A block's speed sections as any reader sees them (a block with none stored reads its one
// default section, not stored here) and the source trims they give.
QString speedLine(QMediaBlockChunk* block)
{
    QTLSpeedRateController* speed = block->getSpeedRateController();
    // A block without a speed controller still gives a line, so a controller that appears or
    // vanishes shows up as a difference.
    if (!speed)
        return QStringLiteral("    speed none");
    QList<QTLSpeedRateInfo> stored;
    // With no sections stored, one section is built from the source duration and the span the
    // block plays from its source: trimLeft + duration + trimRight - append. For a 10 s block with
    // no trims and no append, that span is 10 s.
    if (speed->isInitSpeedRate())
        stored = speed->getMultiSpeedRate();
    else
        stored << QTLSpeedRateInfo(block->getSourceDuration(), block->getTrimLeftTimeLeng() + block->getBlockDuration()
                                                                   + block->getTrimRightTimeLeng()
                                                                   - block->getBlockRightAppendLeng());
    QString sections;
    for (const QTLSpeedRateInfo& section : stored)
        sections += QStringLiteral(" {%1,%2}").arg(section.sourceDuration).arg(section.playDuration);
    // trimmed drops the leading space that each section adds.
    return QStringLiteral("    speed sections=%1 sourceStart=%2 sourceDuration=%3 sourceRight=%4")
        .arg(sections.trimmed())
        .arg(speed->getSrcTrimStartTime())
        .arg(speed->getSrcTrimDuration())
        .arg(speed->getSrcTrimRightTime());
}

// A block's audio: its switch and layer, volume, fades and mute.
QString audioLine(QMediaBlockChunk* block)
{
    QTLAudioController* audio = block->getAudioController();
    // Without an audio controller, only the block's audio switch can be shown.
    if (!audio)
        return QStringLiteral("    audio none have=%1").arg(flag(block->getHaveAudioEnable()));
    return QStringLiteral("    audio have=%1 layer=%2 volume=%3 fadeIn=%4 fadeOut=%5 mute=%6")
        .arg(flag(block->getHaveAudioEnable()), flag(block->getAudioBgEnable()))
        .arg(audio->getAudioVolume(false), 0, 'g', 12)
        .arg(audio->getFadeInTime(false))
        .arg(audio->getFadeOutTime(false))
        .arg(flag(audio->getAudioMute()));
}

QString signText(const QTimeSignInfo* sign)
{
    return QStringLiteral("time=%1 name=\"%2\" note=\"%3\" selected=%4")
        .arg(sign->time)
        .arg(sign->name, sign->note, flag(sign->selected));
}

// Markers sorted: undo puts a marker back at the end of its list, and nothing finds markers
// by that order.
QStringList signLines(const QString& prefix, const std::vector<QTimeSignInfo*>& signs)
{
    QStringList lines;
    for (const QTimeSignInfo* sign : signs)
        lines << prefix + signText(sign);
    // Sorting makes the list independent of marker order; equal markers give equal lines and both
    // stay in the list.
    lines.sort();
    return lines;
}

// A block's transitions, with where their bridge's other side sits ("row:start" of its block).
QStringList transitionLines(QTrackManager* manager, QMediaBlockChunk* block)
{
    QStringList lines;
    // Head first, then tail, so the two sides always come out in the same order.
    for (bool head : {true, false}) {
        QTransitionBlockChunk* transition = block->getTransitionController()->getTransition(head);
        if (!transition)
            continue;
        // The partner stays none when there is no bridge, or when the bridge has no note for this
        // side.
        QString partner = QStringLiteral("none");
        QTransitionBridgeChunk* bridge = transition->getBridgeObject();
        if (QTransitionBlockChunk* other = bridge ? bridge->getTransitionNote(head) : nullptr) {
            auto* otherBlock = dynamic_cast<QMediaBlockChunk*>(other->getParentMediaChunk());
            auto* otherTrack = otherBlock ? dynamic_cast<QTrackItemChunk*>(otherBlock->getParent()) : nullptr;
            // A partner block that is not under a track prints as detached instead of row:start.
            partner = otherTrack ? QStringLiteral("%1:%2").arg(manager->indexOf(otherTrack)).arg(otherBlock->getBlockStartTime())
                                 : QStringLiteral("detached");
        }
        lines << QStringLiteral("    %1 length=%2 bridgeDuration=%3 bridged=%4 partner=%5")
                     .arg(head ? QStringLiteral("head") : QStringLiteral("tail"))
                     .arg(transition->getTransitionDuration())
                     .arg(transition->getBridgeDuration())
                     .arg(flag(bridge != nullptr), partner);
    }
    return lines;
}

// A block's head and tail effects with their lengths, ratios, checks and host data.
QStringList headTailLines(QMediaBlockChunk* block)
{
    QStringList lines;
    QEffectController* effects = block->getEffectController();
    for (bool head : {true, false}) {
        // A block without an effect controller gives no effect lines, the same as a block with no
        // effects.
        QEffectHeadTailChunk* effect = effects ? effects->getHeadTail(head) : nullptr;
        if (!effect)
            continue;
        lines << QStringLiteral("    effect %1 length=%2 ratio=%3 kind=%4 check=%5 data=%6")
                     .arg(head ? QStringLiteral("head") : QStringLiteral("tail"))
                     .arg(effect->getEffectDuration())
                     .arg(effect->getDurationRatio(), 0, 'g', 12)
                     .arg(int(effect->getMediaType()))
                     .arg(effect->GetCheck())
                     .arg(effect->getVariant().toString());
    }
    return lines;
}

// A host data holder by its data pointer, which the tests' holders use as their value.
QString dataOf(QBaseMediaDataController* data)
{
    // The pointer is printed as a number, and none marks a missing holder.
    return data ? QString::number(reinterpret_cast<quintptr>(data->mediaData())) : QStringLiteral("none");
}

// A block's keyframes in list order and its motions by index, with their host data.
QStringList keyframeAndMotionLines(QMediaBlockChunk* block)
{
    QStringList lines;
    QTLKeyframeController* keyframes = block->getKeyframeController();
    // Keyframes are listed in the controller's own index order, not sorted.
    for (int i = 0; i < keyframes->count(); ++i) {
        QKeyframeChunk* keyframe = keyframes->indexAt(i);
        lines << QStringLiteral("    keyframe time=%1 check=%2 type=%3 data=%4")
                     .arg(keyframe->getKeyframeTime())
                     .arg(keyframe->GetCheck())
                     .arg(keyframe->getEffectMediaType())
                     .arg(dataOf(keyframe->getMediaDataController()));
    }
    QTLMotionController* motions = block->getMotionController();
    for (int i = 0; i < motions->count(); ++i) {
        QMotionBlockChunk* motion = motions->indexAt(i);
        lines << QStringLiteral("    motion %1 type=%2 start=%3 duration=%4 builtIn=%5 value=%6 data=%7")
                     .arg(i)
                     .arg(motion->getEffectMediaType())
                     .arg(motion->getMotionStartTime())
                     .arg(motion->getMotionDurtion())
                     .arg(flag(motion->getIsBuiltIn()), motion->getVariant().toString(),
                          dataOf(motion->getMediaDataController()));
    }
    return lines;
}

// The live bridges, sorted: a bridge built again by undo comes back at another place in the tree.
QStringList bridgeLines(QRNTimeLineWgt* timeline)
{
    QStringList lines;
    QTLTransitionManager* transitions = timeline->trackViewView()->transitionManager();
    // With no transition manager, nothing is printed, not even the selection count.
    if (!transitions)
        return lines;
    for (QTreeNode* node : transitions->BridgeChunks()->getChildrenList()) {
        // The static_cast relies on the bridge chunk node holding only bridges.
        auto* bridge = static_cast<QTransitionBridgeChunk*>(node);
        lines << QStringLiteral("bridge mode=%1 duration=%2 check=%3 notes=%4%5 data=%6")
                     .arg(int(bridge->transitionMode()))
                     .arg(bridge->getBlockDuration())
                     .arg(bridge->GetCheck())
                     .arg(flag(bridge->getTransitionNote(true) != nullptr), flag(bridge->getTransitionNote(false) != nullptr))
                     .arg(bridge->getVariant().toString());
    }
    // Sorting happens before the selection-count line is added, so that line always stays last in
    // this group.
    lines.sort();
    lines << QStringLiteral("bridges selected=%1").arg(transitions->getTransChunkSelectCount());
    return lines;
}

} // namespace

QStringList TimelineSnapshot::take(QRNTimeLineWgt* timeline)
{
    QStringList lines;
    QTrackManager* manager = timeline->trackManager(false);
    QTrackItemChunk* root = manager->trackChunks();
    // Group number -> members as "row:start", in track order then child order.
    QMap<int, QStringList> groups;
    // Rows are visited in child order, and a child that is not a track is reported in place, so
    // later tracks keep their row numbers.
    for (int row = 0; row < root->getChildrenCount(); ++row) {
        auto* track = dynamic_cast<QTrackItemChunk*>(root->getChildren(row));
        if (!track) {
            lines << QStringLiteral("track %1 missing").arg(row);
            continue;
        }
        lines << trackLine(row, track);
        std::vector<QTreeNode*> blocks = track->getChildrenList();
        // Media blocks sort before any other child, and blocks sort by start time, then duration.
        // stable_sort keeps child order for equal keys, so two blocks with the same start and
        // length, or two non-block children, keep their relative order.
        std::stable_sort(blocks.begin(), blocks.end(), [](QTreeNode* a, QTreeNode* b) {
            auto* first = dynamic_cast<QMediaBlockChunk*>(a);
            auto* second = dynamic_cast<QMediaBlockChunk*>(b);
            if (!first || !second)
                return first && !second;
            return std::make_pair(first->getBlockStartTime(), first->getBlockDuration())
                < std::make_pair(second->getBlockStartTime(), second->getBlockDuration());
        });
        for (QTreeNode* child : blocks) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(child);
            if (!block) {
                lines << QStringLiteral("  not a media block");
                continue;
            }
            lines << blockLine(block);
            lines << audioLine(block);
            lines << speedLine(block);
            lines << signLines(QStringLiteral("    marker "), *block->getSignController()->signList());
            lines << transitionLines(manager, block);
            lines << headTailLines(block);
            lines << keyframeAndMotionLines(block);
            // QMap keeps group numbers ascending, and each group's members arrive in row order,
            // then time order, so the group lines do not depend on how the groups were formed.
            if (block->getGroupIndex() >= 0)
                groups[block->getGroupIndex()] << QStringLiteral("%1:%2").arg(row).arg(block->getBlockStartTime());
        }
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        lines << QStringLiteral("group %1: %2").arg(it.key()).arg(it.value().join(QLatin1Char(' ')));
    lines << bridgeLines(timeline);
    if (QTimeSignView* strip = timeline->timeSignView()) {
        std::vector<QTimeSignInfo*> signs;
        // The ruler is read by index until at returns null; the loop condition declares the sign,
        // so reading stops at the first missing one.
        for (int i = 0; QTimeSignInfo* sign = strip->at(i); ++i)
            signs.push_back(sign);
        lines << signLines(QStringLiteral("ruler marker "), signs);
    }
    // The head/tail selection count is printed only when the view has a head/tail manager.
    if (QTLHeadTailManager* headTail = timeline->trackViewView()->headTailManager())
        lines << QStringLiteral("effects selected=%1").arg(headTail->getHeadTailSelectCount());
    // The last line holds the manager's selected-block count and the timeline's play duration.
    lines << QStringLiteral("selected=%1 duration=%2")
                 .arg(manager->getBlockChunkSelectCount())
                 .arg(manager->getPlayDuration());
    return lines;
}
