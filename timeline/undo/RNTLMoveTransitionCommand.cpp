/*
 * Resizes a transition by one drag step and folds the steps of one drag into one undo entry. On
 * top of the base trim command it keeps the pre-drag length, a merge id and a tag. Undo and redo
 * both clear selection, then call the base apply with true or false.
 */
#include "timeline/undo/RNTLMoveTransitionCommand.h"

#include "timeline/undo/RNTLTransBridgeRecord.h"

RNTLMoveTransitionCommand::RNTLMoveTransitionCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition,
                                                     qint64 oldLength, qint64 newLength, int mergeId,
                                                     QUndoCommand* parent)
    : RNTLTrimTransitionCommand(timeLineWgt, transition, newLength, parent)
    , m_mergeId(mergeId)
    , m_tag(QStringLiteral("mouse Trim Trans"))
{
    if (!timeLineWgt || !transition)
        return;
    // Only a command built with both pointers sets m_forceSelect, and mergeWith refuses while it
    // is false.
    m_forceSelect = true;
    m_oldLength = oldLength;
    setMergeWithType(QStringLiteral("TransitionMove"));
    setText(QStringLiteral("Move Transition Command"));
}

RNTLMoveTransitionCommand::~RNTLMoveTransitionCommand() = default;

void RNTLMoveTransitionCommand::undo()
{
    if (!m_timeLineWgt)
        return;
    RNTLTransBridgeRecord(m_timeLineWgt).deselectAll();
    QUndoCommand::undo();
    apply(true);
}

void RNTLMoveTransitionCommand::redo()
{
    if (!canRedo() || !m_timeLineWgt)
        return;
    PrintCommands(QStringLiteral("RNTLMoveTransitionCommand->redo-------------->"));
    QUndoCommand::redo();
    RNTLTransBridgeRecord(m_timeLineWgt).deselectAll();
    apply(false);
}

int RNTLMoveTransitionCommand::id() const { return m_mergeId; }

bool RNTLMoveTransitionCommand::mergeWith(const QUndoCommand* other)
{
    auto* step = dynamic_cast<const RNTLMoveTransitionCommand*>(other);
    if (!m_forceSelect || !step || step->id() != id())
        return false;
    if (step->mergeWithType() != mergeWithType() || step->m_tag != m_tag)
        return false;
    // Only the new length is taken: this command keeps its own old length, so undoing the merged
    // entry goes back to the length before the drag.
    m_newLength = step->m_newLength;
    return true;
}
