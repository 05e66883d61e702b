/*
 * Base of the commands that flip one on/off track switch: the constructor keeps the track's source
 * row rather than its pointer, and undo or redo turn that row into a model index and hand the kept
 * state to the subclass's applyState.
 */
#include "timeline/undo/RNTLTrackSwitchCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLTrackSwitchCommand::RNTLTrackSwitchCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool oldState,
                                               bool newState, const QString& text, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    // Without widget or track nothing is recorded and the text stays unset.
    if (!timeLineWgt || !track)
        return;
    m_timeLineWgt = timeLineWgt;
    m_row = sourceRowOf(timeLineWgt, track);
    m_old = oldState;
    m_new = newState;
    setText(text.arg(m_row).arg(track->GetID()));
}

RNTLTrackSwitchCommand::~RNTLTrackSwitchCommand() = default;

void RNTLTrackSwitchCommand::undo() { apply(m_old); }

void RNTLTrackSwitchCommand::redo()
{
    if (canRedo())
        apply(m_new);
}

void RNTLTrackSwitchCommand::apply(bool state)
{
    if (!trackAtRow(m_timeLineWgt, m_row))
        return;
    applyState(m_timeLineWgt, m_timeLineWgt->indexForRow(m_timeLineWgt->sourceToSortIndex(m_row)), state);
}
