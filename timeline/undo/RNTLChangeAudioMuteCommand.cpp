/*
 * Undo and redo give a block its old or new mute flag, finding the block by source row and play
 * start on every call and setting it through the audio filter with recording paused.
 */
#include "timeline/undo/RNTLChangeAudioMuteCommand.h"

#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"

RNTLChangeAudioMuteCommand::RNTLChangeAudioMuteCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, bool oldValue,
                                                       bool newValue, QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_oldValue(oldValue)
    , m_newValue(newValue)
{
    // Without block m_row stays -1, so apply finds no block and does nothing.
    if (!timeLineWgt || !block)
        return;
    m_row = sourceRowOf(timeLineWgt, block);
    m_playStart = block->getPlayStartTime();
}

RNTLChangeAudioMuteCommand::~RNTLChangeAudioMuteCommand() = default;

void RNTLChangeAudioMuteCommand::undo() { apply(m_oldValue); }

void RNTLChangeAudioMuteCommand::redo()
{
    if (m_timeLineWgt && canRedo())
        apply(m_newValue);
}

void RNTLChangeAudioMuteCommand::apply(bool value)
{
    // Looked up on every call rather than kept, so a block rebuilt at the same row and play start
    // is still found.
    QMediaBlockChunk* block = findMedia(trackAtRow(m_timeLineWgt, m_row), m_playStart);
    QTLAudioEventFilter* filter = audioFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    filter->changeAudioMute(block, value, true, false);
}
