#pragma once

#include "timeline/effects/TLMediaMultiSpeed.h"
#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's speed sections and times before and after a section was added. Made before the
// change: the block's present state is the old one. Undo finds the block by the new times
// and gives it the old state, redo the reverse.
class RNTLMediaAddMultiSpeedCommands : public RNTLBaseUndoCommand
{
public:
    RNTLMediaAddMultiSpeedCommands(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, TLMediaMultiSpeed newState,
                                   QUndoCommand* parent = nullptr);
    ~RNTLMediaAddMultiSpeedCommands() override;

    void undo() override;
    void redo() override;

protected:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    int m_check = 0;
    TLMediaMultiSpeed m_oldState;
    TLMediaMultiSpeed m_newState;

private:
    QMediaBlockChunk* blockWithTimes(const RNTLMediaTimeInfo& times);
};
