#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's new selection: redo applies it, undo the opposite. The block is found again by
// its track and times like the other block commands, not by its place among the track's
// children: a block put back by undo lands at the end of that list, and an index would
// then name another block.
class RNTLSetMediaCheckCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetMediaCheckCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, bool checked,
                             QUndoCommand* parent = nullptr);
    ~RNTLSetMediaCheckCommand() override;

    void undo() override;
    void redo() override;

protected:
    // Gives the block the state (2 checked, 0 not); nothing when it is gone.
    void applyCheck(bool checked);

private:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    qint64 m_playStart = 0;
    qint64 m_playDuration = 0;
    bool m_checked = false;
};
