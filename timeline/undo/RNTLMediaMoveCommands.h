#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <vector>

class QMediaBlockChunk;
class QRNTimeLineWgt;

// The blocks of one press, moved or trimmed: all steps of the press merge into one command.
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
};
