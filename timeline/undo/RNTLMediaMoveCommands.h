#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"
#include "timeline/undo/RNTLMediaMoveItem.h"

#include <vector>

class QMediaBlockChunk;
class QRNTimeLineWgt;

// The blocks of one press, moved or trimmed: every step of the press merges into the first
// command, so undo returns each block to its track and times at the press and redo to the
// latest ones. Commands recorded under it while it is current are its children: undone after
// its own blocks, redone before them.
class RNTLMediaMoveCommands : public RNTLBaseUndoCommand
{
public:
    RNTLMediaMoveCommands(QRNTimeLineWgt* timeLineWgt, const std::vector<QMediaBlockChunk*>& blocks,
                          int operation, unsigned int mergeId, QUndoCommand* parent = nullptr);
    ~RNTLMediaMoveCommands() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    // Every item is looked up before any moves, so a block that something outside the stack
    // removed costs only its own item: the others still go back.
    void replay(bool toPress);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    std::vector<RNTLMediaMoveItem> m_items;
    unsigned int m_mergeId = 0;
    int m_operation = 0;
};
