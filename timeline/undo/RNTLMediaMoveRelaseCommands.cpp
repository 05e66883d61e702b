/*
 * Groups the commands made when a gesture ends. Undo and redo run its children through
 * QUndoCommand. After that, if setEmitTrackSort(true) was called, they tell the track manager that
 * the block order on the tracks changed. Redo does nothing at all when canRedo is false.
 */
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"

#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"

RNTLMediaMoveRelaseCommands::RNTLMediaMoveRelaseCommands(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_timeLineWgt(timeLineWgt)
{
}

RNTLMediaMoveRelaseCommands::~RNTLMediaMoveRelaseCommands() = default;

void RNTLMediaMoveRelaseCommands::undo()
{
    QUndoCommand::undo();
    announceSort();
}

void RNTLMediaMoveRelaseCommands::redo()
{
    if (!canRedo())
        return;
    PrintCommands(QStringLiteral("RNTLMediaMoveRelaseCommands->redo-------------->"));
    QUndoCommand::redo();
    announceSort();
}

void RNTLMediaMoveRelaseCommands::setEmitTrackSort(bool emitSort) { m_emitSort = emitSort; }

void RNTLMediaMoveRelaseCommands::announceSort()
{
    if (m_emitSort && m_timeLineWgt)
        m_timeLineWgt->trackManager(false)->trackMediaSortChange(nullptr);
}
