#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

// Groups the commands of adding media to a combined block.
class RNTLAddCombinedMediaCommands : public RNTLBaseUndoCommand
{
public:
    explicit RNTLAddCombinedMediaCommands(QUndoCommand* parent = nullptr);
    ~RNTLAddCombinedMediaCommands() override;

    void undo() override;
    void redo() override;};
