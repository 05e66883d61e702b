/*
 * Records a keyframe drag on a block. Undo moves the keyframe at the after time back to the before
 * time, and redo does the reverse. Both go through move, which takes the block from the base class
 * and the keyframe filter from the track view, and does nothing if either is missing.
 */
#include "timeline/undo/RNTLKeyframeTimeChangeCommand.h"

#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLKeyframeTimeChangeCommand::RNTLKeyframeTimeChangeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                             qint64 before, qint64 after, QUndoCommand* parent)
    : RNTLBaseMediaSignCommand(timeLineWgt, block, parent)
    , m_before(before)
    , m_after(after)
{
}

RNTLKeyframeTimeChangeCommand::~RNTLKeyframeTimeChangeCommand() = default;

void RNTLKeyframeTimeChangeCommand::undo() { move(m_after, m_before); }

void RNTLKeyframeTimeChangeCommand::redo()
{
    if (canRedo())
        move(m_before, m_after);
}

void RNTLKeyframeTimeChangeCommand::move(qint64 from, qint64 to)
{
    QMediaBlockChunk* block = recordedBlock();
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    QTLKeyframeEventFilter* filter = view ? view->keyframeFilter() : nullptr;
    if (!block || !filter)
        return;
    // Recording is paused while the filter moves the keyframe.
    RecordingPause pause(m_timeLineWgt);
    filter->changeKeyframeTime(block, from, to);
}
