#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

class QEffectHeadTailChunk;
class QRNTimeLineWgt;

// A head/tail effect put on a block. It keeps a copy of the effect, with the host's data,
// and finds the block again by its track row and start.
class RNTLAddHeadTailCommand : public RNTLBaseMediaCommand
{
public:
    RNTLAddHeadTailCommand(QRNTimeLineWgt* timeLineWgt, QEffectHeadTailChunk* effect, QUndoCommand* parent = nullptr);
    ~RNTLAddHeadTailCommand() override;

    void undo() override;
    void redo() override;

protected:
    // Takes the effect on the copy's side off the block.
    void takeOut();
    // Puts a new effect made from the copy on the block.
    void putBack();

private:
    QEffectHeadTailChunk* m_copy = nullptr;
    int m_trackRow = -1;
    qint64 m_blockStart = 0;
};
