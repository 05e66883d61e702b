#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/RNTLMediaTimeChangeCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// Made before a block's times change: the block's present times are the old ones.
class RNTLSetMediaTimeCommand : public RNTLMediaTimeChangeCommand
{
public:
    RNTLSetMediaTimeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, RNTLMediaTimeInfo times,
                            int operation, QUndoCommand* parent = nullptr);
    ~RNTLSetMediaTimeCommand() override;
};
