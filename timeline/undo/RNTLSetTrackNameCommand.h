#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QString>

class QRNTimeLineWgt;
class QTrackItemChunk;

// A track's old and new name.
class RNTLSetTrackNameCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackNameCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, QString name,
                            QUndoCommand* parent = nullptr);
    ~RNTLSetTrackNameCommand() override;

    void undo() override;
    void redo() override;};
