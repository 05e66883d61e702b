/*
 * Records a block's volume change as one undo step. The constructor keeps the block's track source
 * row and play start rather than the pointer. Undo and redo both call apply, which finds the block
 * again from those two values and sets the old or new volume through the audio filter.
 */
#include "timeline/undo/RNTLChangeVolumeCommand.h"

#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"

RNTLChangeVolumeCommand::RNTLChangeVolumeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, double oldValue,
                                                 double newValue, QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_oldValue(oldValue)
    , m_newValue(newValue)
{
    // With no widget or block, the row stays -1 and the start 0, and no other field is set.
    if (!timeLineWgt || !block)
        return;
    m_row = sourceRowOf(timeLineWgt, block);
    m_playStart = block->getPlayStartTime();
}

RNTLChangeVolumeCommand::~RNTLChangeVolumeCommand() = default;

void RNTLChangeVolumeCommand::undo() { apply(m_oldValue); }

void RNTLChangeVolumeCommand::redo()
{
    // Only redo checks canRedo; undo always applies the old value.
    if (m_timeLineWgt && canRedo())
        apply(m_newValue);
}

void RNTLChangeVolumeCommand::apply(double value)
{
    QMediaBlockChunk* block = findMedia(trackAtRow(m_timeLineWgt, m_row), m_playStart);
    QTLAudioEventFilter* filter = audioFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    filter->setMediaVolume(block, value, true);
}
