/*
 * Clears the selection through deselectAll on both undo and redo; redo skips it while canRedo is
 * false.
 */
#include "timeline/undo/RNTLResetSelectCommand.h"

RNTLResetSelectCommand::RNTLResetSelectCommand(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_timeLineWgt(timeLineWgt)
{
    // The label is set only when a widget is given.
    if (m_timeLineWgt)
        setText(QStringLiteral("reset Media Select"));
}

RNTLResetSelectCommand::~RNTLResetSelectCommand() = default;

void RNTLResetSelectCommand::undo() { deselectAll(m_timeLineWgt); }

void RNTLResetSelectCommand::redo()
{
    if (canRedo())
        deselectAll(m_timeLineWgt);
}
