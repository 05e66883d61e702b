/*
 * Removes a transition bridge through an RNTLTransBridgeRecord filled at construction: redo
 * removes the recorded bridge and undo rebuilds it.
 */
#include "timeline/undo/RNTLRemoveTransitionCommand.h"

RNTLRemoveTransitionCommand::RNTLRemoveTransitionCommand(QRNTimeLineWgt* timeLineWgt,
                                                         QTransitionBridgeChunk* bridge, bool disconnect,
                                                         QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_record(timeLineWgt)
{
    // The label is set only when recordBridge reports success.
    if (timeLineWgt && bridge && m_record.recordBridge(bridge, disconnect))
        setText(QStringLiteral("remove Transition bridge"));
}

RNTLRemoveTransitionCommand::~RNTLRemoveTransitionCommand() = default;

void RNTLRemoveTransitionCommand::undo()
{
    // Neither direction runs child commands.
    if (m_timeLineWgt)
        m_record.rebuildBridge();
}

void RNTLRemoveTransitionCommand::redo()
{
    if (canRedo() && m_timeLineWgt)
        m_record.removeBridge();
}
