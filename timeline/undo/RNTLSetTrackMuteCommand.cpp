/*
 * Sets a track's audio mute through RNTLTrackSwitchCommand, which receives the state read from the
 * track now, the new state and a label template.
 */
#include "timeline/undo/RNTLSetTrackMuteCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLSetTrackMuteCommand::RNTLSetTrackMuteCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool muted,
                                                 QUndoCommand* parent)
    : RNTLTrackSwitchCommand(timeLineWgt, track, track && track->trackIsMuted(), muted,
                             QStringLiteral("set Track Muted:%1,id:%2"), parent)
{
}

RNTLSetTrackMuteCommand::~RNTLSetTrackMuteCommand() = default;

void RNTLSetTrackMuteCommand::applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state)
{
    timeLineWgt->setTrackAudioMute(index, state);
}
