/*
 * Renames a track between its name at construction and a new one. Both directions find the track
 * by its source row, write the name and refresh the track in the widget.
 */
#include "timeline/undo/RNTLSetTrackNameCommand.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLSetTrackNameCommand::RNTLSetTrackNameCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track,
                                                 const QString& name, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    if (!timeLineWgt || !track)
        return;
    m_timeLineWgt = timeLineWgt;
    m_row = sourceRowOf(timeLineWgt, track);
    // The name is converted from std::string here, and apply converts back with toStdString.
    m_oldName = QString::fromStdString(track->getTrackName());
    m_newName = name;
    setText(QStringLiteral("change Track name:%1,id:%2,name:%3").arg(m_row).arg(track->GetID()).arg(name));
}

RNTLSetTrackNameCommand::~RNTLSetTrackNameCommand() = default;

void RNTLSetTrackNameCommand::undo() { apply(m_oldName); }

void RNTLSetTrackNameCommand::redo()
{
    if (canRedo())
        apply(m_newName);
}

void RNTLSetTrackNameCommand::apply(const QString& name)
{
    QTrackItemChunk* track = trackAtRow(m_timeLineWgt, m_row);
    // If no track is at that row, nothing is written.
    if (!track)
        return;
    track->setTrackName(name.toStdString());
    m_timeLineWgt->refreshTrackItem(track);
}
