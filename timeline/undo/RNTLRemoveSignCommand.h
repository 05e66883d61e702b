/*
 * Declares the strip marker removal, built on RNTLBaseSignCommand with a sign view and a marker.
 */
#pragma once

#include "timeline/undo/RNTLBaseSignCommand.h"

// A marker removed from the strip.
class RNTLRemoveSignCommand : public RNTLBaseSignCommand
{
public:
    RNTLRemoveSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent = nullptr);
    ~RNTLRemoveSignCommand() override;

    void undo() override;
    void redo() override;
};
