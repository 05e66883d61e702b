#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"
#include "timeline/view/QTimeSignInfo.h"

class QTimeSignView;

// A marker's old and new record.
class RNTLSignChangeCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSignChangeCommand(QTimeSignView* signView, QTimeSignInfo* sign, QTimeSignInfo oldInfo,
                          QTimeSignInfo newInfo, QUndoCommand* parent = nullptr);
    ~RNTLSignChangeCommand() override;

    void undo() override;
    void redo() override;};
