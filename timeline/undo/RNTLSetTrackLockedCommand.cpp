/*
 * Sets a track's locked state through RNTLTrackSwitchCommand, which receives the state read from
 * the track now, the new state and a label template.
 */
#include "timeline/undo/RNTLSetTrackLockedCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLSetTrackLockedCommand::RNTLSetTrackLockedCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool locked,
                                                 QUndoCommand* parent)
    : RNTLTrackSwitchCommand(timeLineWgt, track, track && track->trackIsLocked(), locked,
                             QStringLiteral("set Track Locked:%1,id:%2"), parent)
{
}

RNTLSetTrackLockedCommand::~RNTLSetTrackLockedCommand() = default;

void RNTLSetTrackLockedCommand::applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state)
{
    timeLineWgt->setTrackLocked(index, state);
}
