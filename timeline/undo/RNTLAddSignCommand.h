#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QTimeSignInfo;
class QTimeSignView;

// A marker added to the strip.
class RNTLAddSignCommand : public RNTLBaseUndoCommand
{
public:
    RNTLAddSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent = nullptr);
    ~RNTLAddSignCommand() override;

    void undo() override;
    void redo() override;};
