#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

class QMotionBlockChunk;

// What the motion commands keep of a motion: a copy with the host's data for it, its block's
// track row and start, and its index in the block's list. They take the motion at that index
// out of the block, or put a fresh copy back there, through the motion filter with recording
// off.
class RNTLBaseMotionCommand : public RNTLBaseMediaCommand
{
public:
    // Records nothing for a null motion or one without block.
    RNTLBaseMotionCommand(QRNTimeLineWgt* timeLineWgt, QMotionBlockChunk* motion, QUndoCommand* parent);
    ~RNTLBaseMotionCommand() override;

protected:
    bool hasMotion() const { return m_copy != nullptr; }
    void takeOut();
    void putBack();

private:
    QMediaBlockChunk* block();

    QMotionBlockChunk* m_copy = nullptr;
    int m_row = -1;
    qint64 m_blockStart = 0;
    int m_index = -1;
};
