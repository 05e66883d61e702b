/*
 * A parent command whose undo and redo only run its child commands, the steps of adding media to a
 * combined block.
 */
#include "timeline/undo/RNTLAddCombinedMediaCommands.h"

RNTLAddCombinedMediaCommands::RNTLAddCombinedMediaCommands(QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

RNTLAddCombinedMediaCommands::~RNTLAddCombinedMediaCommands() = default;

void RNTLAddCombinedMediaCommands::undo() { QUndoCommand::undo(); }

void RNTLAddCombinedMediaCommands::redo()
{
    // While canRedo is false the children's redo is skipped too; undo always runs them.
    if (!canRedo())
        return;
    PrintCommands(QStringLiteral("RNTLAddCombinedMediaCommands->redo-------------->"));
    QUndoCommand::redo();
}
