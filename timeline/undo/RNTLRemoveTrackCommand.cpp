/*
 * Records a track's name, placeholder flag and visible, locked and muted switches before it goes,
 * with its position as a source-model row. Redo maps that row to the sorted index and removes the
 * track. Undo inserts a new track at the row, restores the name and flags, then runs child
 * commands.
 */
#include "timeline/undo/RNTLRemoveTrackCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLRemoveTrackCommand::RNTLRemoveTrackCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track,
                                               QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    if (!timeLineWgt || !track)
        return;
    m_timeLineWgt = timeLineWgt;
    // The source row is kept, not a sorted index; redo converts it with sourceToSortIndex each
    // time it runs.
    m_row = sourceRowOf(timeLineWgt, track);
    m_info.name = QString::fromStdString(track->getTrackName());
    m_info.itemHeight = track->getItemHeight();
    m_info.visible = track->trackIsVisible();
    m_info.locked = track->trackIsLocked();
    m_info.empty = track->getIsEmptyTrack();
    m_info.muted = track->trackIsMuted();
    setText(QStringLiteral("remove Track row:%1,id:%2,name:%3").arg(m_row).arg(track->GetID()).arg(m_info.name));
}

RNTLRemoveTrackCommand::~RNTLRemoveTrackCommand() = default;

void RNTLRemoveTrackCommand::undo()
{
    if (!m_timeLineWgt)
        return;
    {
        // The pause object lives only in this block, so it is destroyed before QUndoCommand::undo
        // runs the child commands.
        RecordingPause pause(m_timeLineWgt);
        QTrackItemChunk* track
            = m_timeLineWgt->insertTrackItemChunk(static_cast<QRNTimeLineWgt::TrackItemType>(-1), m_row);
        // If the widget gives no track, the child commands are not undone either.
        if (!track)
            return;
        track->setTrackName(m_info.name.toStdString());
        track->setIsEmptyTrack(m_info.empty);
        m_timeLineWgt->refreshTrackItem(track);
        // The widget may place a new track beside a trailing placeholder: the switches go to
        // the track just inserted, wherever it landed.
        const QModelIndex index = m_timeLineWgt->indexForRow(m_timeLineWgt->indexOf(track));
        m_timeLineWgt->setTrackVisible(index, m_info.visible);
        m_timeLineWgt->setTrackLocked(index, m_info.locked);
        m_timeLineWgt->setTrackAudioMute(index, m_info.muted);
    }
    QUndoCommand::undo();
}

void RNTLRemoveTrackCommand::redo()
{
    if (!canRedo() || !m_timeLineWgt)
        return;
    RecordingPause pause(m_timeLineWgt);
    m_timeLineWgt->removeTrackItemChunk(m_timeLineWgt->sourceToSortIndex(m_row));
}
