#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

// The one stack entry of adding media to a combined block: the commands of that edit are its
// children, and undo and redo replay only them.
class RNTLAddCombinedMediaCommands : public RNTLBaseUndoCommand
{
public:
    explicit RNTLAddCombinedMediaCommands(QUndoCommand* parent = nullptr);
    ~RNTLAddCombinedMediaCommands() override;

    void undo() override;
    void redo() override;
};
