#pragma once

#include "timeline/effects/TLMediaMultiSpeed.h"
#include "timeline/undo/RNTLMediaAddMultiSpeedCommands.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's speed sections replaced: made after the change, so the old state is given.
class RNTLMediaChangeMultiSpeedCommands : public RNTLMediaAddMultiSpeedCommands
{
public:
    RNTLMediaChangeMultiSpeedCommands(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, TLMediaMultiSpeed oldState,
                                      TLMediaMultiSpeed newState, QUndoCommand* parent = nullptr);
    ~RNTLMediaChangeMultiSpeedCommands() override;

    void undo() override;
    void redo() override;
};
