/*
 * Chooses each block's background: blocks of a hidden track take the track's background, blocks
 * with check state 2 turn dark purple, and null or any other block falls back to the base colour.
 */
#include "playback/cutter/QTLXBMediaBkDelegateConrol.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"

QTLXBMediaBkDelegateConrol::~QTLXBMediaBkDelegateConrol() = default;

QColor QTLXBMediaBkDelegateConrol::mediaBlockBgColor(QMediaBlockChunk* block)
{
    if (!block)
        return QTrackBlockDelegateControl::mediaBlockBgColor(block);
    // A parent that is not a track never dims the block.
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    if (track && !track->trackIsVisible())
        return QColor(32, 32, 34);
    if (block->GetCheck() == 2)
        return QColor(47, 35, 48);
    return QTrackBlockDelegateControl::mediaBlockBgColor(block);
}
