#pragma once

#include <QUndoCommand>

// The base of the timeline's undo commands. A command is made after (or just before) the
// edit it records, so the redo that pushing it triggers does nothing unless the command
// was told to perform it.
class RNTLBaseUndoCommand : public QUndoCommand
{
public:
    explicit RNTLBaseUndoCommand(QUndoCommand* parent = nullptr);
    ~RNTLBaseUndoCommand() override;

    // Makes the first redo perform the edit: for a command made as a child of another.
    void setFirstHaveRedo();
};
