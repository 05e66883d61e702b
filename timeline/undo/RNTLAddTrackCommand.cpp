/*
 * Undo removes the track at the recorded source row; each later redo inserts a new track at that
 * row and refreshes it. Both run with recording paused.
 */
#include "timeline/undo/RNTLAddTrackCommand.h"

#include "timeline/view/QRNTimeLineWgt.h"

RNTLAddTrackCommand::RNTLAddTrackCommand(QRNTimeLineWgt* timeLineWgt, int row, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_timeLineWgt(timeLineWgt)
    , m_row(row)
{
    if (m_timeLineWgt)
        setText(QStringLiteral("add Track id %1").arg(row));
}

RNTLAddTrackCommand::~RNTLAddTrackCommand() = default;

void RNTLAddTrackCommand::undo()
{
    PrintCommands(QStringLiteral("RNTLAddTrackCommand->undo:%1").arg(m_row));
    if (!m_timeLineWgt)
        return;
    RecordingPause pause(m_timeLineWgt);
    // The source row is mapped to the current sorted position, which is what removal takes.
    m_timeLineWgt->removeTrackItemChunk(m_timeLineWgt->sourceToSortIndex(m_row));
}

void RNTLAddTrackCommand::redo()
{
    PrintCommands(QStringLiteral("RNTLAddTrackCommand->redo:%1").arg(m_row));
    // The push-time redo finds the track already inserted and stops here.
    if (!canRedo() || !m_timeLineWgt)
        return;
    RecordingPause pause(m_timeLineWgt);
    if (QTrackItemChunk* track
        = m_timeLineWgt->insertTrackItemChunk(static_cast<QRNTimeLineWgt::TrackItemType>(-1), m_row))
        m_timeLineWgt->refreshTrackItem(track);
}
