/*
 * Declares the track rename command, which keeps the source row and both names rather than the
 * track pointer.
 */
#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new name.
class RNTLSetTrackNameCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackNameCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, const QString& name,
                            QUndoCommand* parent = nullptr);
    ~RNTLSetTrackNameCommand() override;

    void undo() override;
    void redo() override;

private:
    void apply(const QString& name);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    // Stays -1 when the constructor gets a null widget or track.
    int m_row = -1;
    QString m_oldName;
    QString m_newName;
};
