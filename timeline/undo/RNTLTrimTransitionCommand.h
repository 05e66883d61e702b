#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QtGlobal>

class QRNTimeLineWgt;
class QTransitionBlockChunk;

// Made before a transition's length changes.
class RNTLTrimTransitionCommand : public RNTLBaseUndoCommand
{
public:
    RNTLTrimTransitionCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition, qint64 length,
                              QUndoCommand* parent = nullptr);
    ~RNTLTrimTransitionCommand() override;

    void undo() override;
    void redo() override;};
