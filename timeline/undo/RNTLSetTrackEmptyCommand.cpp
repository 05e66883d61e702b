/*
 * Switches a track's placeholder flag between its value when the command was made and a new one,
 * finding the track by source row each time. The reverse-placeholder flag read at construction is
 * written back whenever the flag is set to true.
 */
#include "timeline/undo/RNTLSetTrackEmptyCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLSetTrackEmptyCommand::RNTLSetTrackEmptyCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool empty,
                                                   QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    if (!timeLineWgt || !track)
        return;
    m_timeLineWgt = timeLineWgt;
    m_row = sourceRowOf(timeLineWgt, track);
    m_oldEmpty = track->getIsEmptyTrack();
    m_newEmpty = empty;
    m_reverseEmpty = track->getIsReverseEmptyTrack();
    setText(QStringLiteral("set Track empty:%1,id:%2").arg(m_row).arg(track->GetID()));
}

RNTLSetTrackEmptyCommand::~RNTLSetTrackEmptyCommand() = default;

void RNTLSetTrackEmptyCommand::undo()
{
    PrintCommands(QStringLiteral("RNTLSetTrackEmptyCommand->undo:%1").arg(int(m_oldEmpty)));
    apply(m_oldEmpty);
}

void RNTLSetTrackEmptyCommand::redo()
{
    if (!canRedo())
        return;
    PrintCommands(QStringLiteral("RNTLSetTrackEmptyCommand->redo:%1").arg(int(m_oldEmpty)));
    apply(m_newEmpty);
}

void RNTLSetTrackEmptyCommand::apply(bool empty)
{
    QTrackItemChunk* track = trackAtRow(m_timeLineWgt, m_row);
    if (!track)
        return;
    track->setIsEmptyTrack(empty);
    // Clearing the flag leaves the reverse flag as it is: going from true to false changes only
    // the placeholder flag.
    if (empty)
        track->setIsReverseEmptyTrack(m_reverseEmpty);
    m_timeLineWgt->refreshTrackItem(track);
}
