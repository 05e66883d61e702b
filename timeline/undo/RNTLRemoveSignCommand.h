#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QTimeSignInfo;
class QTimeSignView;

// A marker removed from the strip.
class RNTLRemoveSignCommand : public RNTLBaseUndoCommand
{
public:
    RNTLRemoveSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent = nullptr);
    ~RNTLRemoveSignCommand() override;

    void undo() override;
    void redo() override;};
