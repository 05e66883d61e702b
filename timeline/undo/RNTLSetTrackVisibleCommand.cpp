/*
 * Sets a track's visible state through RNTLTrackSwitchCommand, which receives the state read from
 * the track now, the new state and a label template.
 */
#include "timeline/undo/RNTLSetTrackVisibleCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLSetTrackVisibleCommand::RNTLSetTrackVisibleCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool visible,
                                                 QUndoCommand* parent)
    : RNTLTrackSwitchCommand(timeLineWgt, track, track && track->trackIsVisible(), visible,
                             QStringLiteral("set Track Visible:%1,id:%2"), parent)
{
}

RNTLSetTrackVisibleCommand::~RNTLSetTrackVisibleCommand() = default;

void RNTLSetTrackVisibleCommand::applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state)
{
    timeLineWgt->setTrackVisible(index, state);
}
