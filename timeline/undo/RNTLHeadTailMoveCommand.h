#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <vector>

class QEffectHeadTailChunk;
class QRNTimeLineWgt;

// The head/tail effects of one press, resized: all steps of the press merge into one command.
class RNTLHeadTailMoveCommand : public RNTLBaseUndoCommand
{
public:
    RNTLHeadTailMoveCommand(QRNTimeLineWgt* timeLineWgt, const std::vector<QEffectHeadTailChunk*>& effects,
                            unsigned int mergeId, QUndoCommand* parent = nullptr);
    ~RNTLHeadTailMoveCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
};
