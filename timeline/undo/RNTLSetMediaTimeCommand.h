#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// Made before a block's times change; finds the block again by row, play start and play duration.
class RNTLSetMediaTimeCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetMediaTimeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, RNTLMediaTimeInfo times,
                            int operation, QUndoCommand* parent = nullptr);
    ~RNTLSetMediaTimeCommand() override;

    void undo() override;
    void redo() override;};
