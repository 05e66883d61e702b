/*
 * Helpers for commands that find a block by its track and play start: a scan of the track's
 * children, and lookups that go widget, track view, filter, giving null at any missing step.
 */
#include "timeline/undo/RNTLBaseMediaCommand.h"

#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLBaseMediaCommand::RNTLBaseMediaCommand(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_timeLineWgt(timeLineWgt)
{
}

QMediaBlockChunk* RNTLBaseMediaCommand::findMedia(QTrackItemChunk* track, qint64 playStart)
{
    if (!track)
        return nullptr;
    for (QTreeNode* child : track->getChildrenList()) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(child);
        // Only the play start is compared, so of two blocks starting together the earlier child
        // wins.
        if (block && block->getPlayStartTime() == playStart)
            return block;
    }
    return nullptr;
}

QTLAudioEventFilter* RNTLBaseMediaCommand::audioFilter() const
{
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    return view ? view->audioFilter() : nullptr;
}

QTLHeadTailEventFilter* RNTLBaseMediaCommand::headTailFilter() const
{
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    return view ? view->headTailFilter() : nullptr;
}

QEffectController* RNTLBaseMediaCommand::headTailControllerAt(int trackRow, qint64 playStart)
{
    QMediaBlockChunk* block = findMedia(trackAtRow(m_timeLineWgt, trackRow), playStart);
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    // A block whose controller lacks head/tail support gives null, the same as a missing block.
    return effects && effects->isSupportHeadTail() ? effects : nullptr;
}
