/*
 * Undo and redo for a keyframe added to a block. The command keeps its own copy of the keyframe
 * and gets the block from the base class. Both removing and re-adding go through the track view's
 * keyframe filter under a RecordingPause.
 */
#include "timeline/undo/RNTLAddKeyframeCommand.h"

#include "timeline/effects/QBaseKeyframeInfo.h"
#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLAddKeyframeCommand::RNTLAddKeyframeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                               QKeyframeChunk* keyframe, QUndoCommand* parent)
    : RNTLBaseMediaSignCommand(timeLineWgt, block, parent)
{
    // With no keyframe given, m_copy stays null and both directions return at once.
    if (keyframe)
        m_copy = new QKeyframeChunk(*keyframe);
}

RNTLAddKeyframeCommand::~RNTLAddKeyframeCommand() { delete m_copy; }

void RNTLAddKeyframeCommand::undo() { takeOut(); }

void RNTLAddKeyframeCommand::redo()
{
    if (canRedo())
        putBack();
}

QTLKeyframeEventFilter* RNTLAddKeyframeCommand::keyframeFilter() const
{
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    return view ? view->keyframeFilter() : nullptr;
}

void RNTLAddKeyframeCommand::takeOut()
{
    QMediaBlockChunk* block = m_copy ? recordedBlock() : nullptr;
    QTLKeyframeEventFilter* filter = keyframeFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    // The keyframe is found by time only, so whichever keyframe sits at the copy's time is
    // removed.
    filter->removeKeyframeInfo(block, m_copy->getKeyframeTime());
}

void RNTLAddKeyframeCommand::putBack()
{
    QMediaBlockChunk* block = m_copy ? recordedBlock() : nullptr;
    QTLKeyframeEventFilter* filter = keyframeFilter();
    if (!block || !filter)
        return;
    {
        RecordingPause pause(m_timeLineWgt);
        // The copy's data controller is passed as keyframe info; a controller of any other type
        // reaches the filter as null through the dynamic_cast.
        filter->dddKeyframeInfoToChunkRefresh(block, m_copy->getKeyframeTime(),
                                              dynamic_cast<QBaseKeyframeInfo*>(m_copy->getMediaDataController()), true);
    }
    // Setting the block's check state to 2 happens after the pause's scope has closed.
    m_timeLineWgt->trackViewView()->changeBkChunkCheck(block, 2);
}
