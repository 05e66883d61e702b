/*
 * Undo and redo reuse the base's takeOut and putBack, keyed by the kept copy's marker id.
 */
#pragma once

#include "timeline/undo/RNTLBaseSignCommand.h"

// A marker added to the strip.
class RNTLAddSignCommand : public RNTLBaseSignCommand
{
public:
    RNTLAddSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent = nullptr);
    ~RNTLAddSignCommand() override;

    void undo() override;
    void redo() override;
};
