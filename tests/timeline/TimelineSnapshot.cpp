#include "TimelineSnapshot.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <QMap>

#include <algorithm>
#include <utility>

namespace {

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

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

} // namespace

QStringList TimelineSnapshot::take(QRNTimeLineWgt* timeline)
{
    QStringList lines;
    QTrackManager* manager = timeline->trackManager(false);
    QTrackItemChunk* root = manager->trackChunks();
    // Group number -> members as "row:start", in track order then child order.
    QMap<int, QStringList> groups;
    for (int row = 0; row < root->getChildrenCount(); ++row) {
        auto* track = dynamic_cast<QTrackItemChunk*>(root->getChildren(row));
        if (!track) {
            lines << QStringLiteral("track %1 missing").arg(row);
            continue;
        }
        lines << trackLine(row, track);
        std::vector<QTreeNode*> blocks = track->getChildrenList();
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
            if (block->getGroupIndex() >= 0)
                groups[block->getGroupIndex()] << QStringLiteral("%1:%2").arg(row).arg(block->getBlockStartTime());
        }
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        lines << QStringLiteral("group %1: %2").arg(it.key()).arg(it.value().join(QLatin1Char(' ')));
    lines << QStringLiteral("selected=%1 duration=%2")
                 .arg(manager->getBlockChunkSelectCount())
                 .arg(manager->getPlayDuration());
    return lines;
}
