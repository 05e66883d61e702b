#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// The base of the commands that add or remove a whole block: it keeps an owned copy of the
// block (the host's per-block value copied by the host) and its track's source row, puts a
// new block made from the copy on that track, or takes the block matching the copy off it.
class RNTLKeptMediaCommand : public RNTLBaseUndoCommand
{
public:
    ~RNTLKeptMediaCommand() override;

protected:
    RNTLKeptMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, const QString& text,
                         QUndoCommand* parent);
    void putBack();
    void takeOff();

private:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    QMediaBlockChunk* m_copy = nullptr;
};
