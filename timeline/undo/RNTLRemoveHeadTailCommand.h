#pragma once

#include "timeline/undo/RNTLAddHeadTailCommand.h"

// A head/tail effect taken off its block: the add command run backwards.
class RNTLRemoveHeadTailCommand : public RNTLAddHeadTailCommand
{
public:
    RNTLRemoveHeadTailCommand(QRNTimeLineWgt* timeLineWgt, QEffectHeadTailChunk* effect,
                              QUndoCommand* parent = nullptr);
    ~RNTLRemoveHeadTailCommand() override;

    void undo() override;
    void redo() override;
};
