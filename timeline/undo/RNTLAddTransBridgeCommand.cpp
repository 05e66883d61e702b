/*
 * The bridge is captured into the record at construction; undo removes it and each redo after the
 * first rebuilds it. The text is set only when capturing succeeded.
 */
#include "timeline/undo/RNTLAddTransBridgeCommand.h"

RNTLAddTransBridgeCommand::RNTLAddTransBridgeCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge,
                                                     QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_record(timeLineWgt)
{
    if (timeLineWgt && bridge && m_record.recordBridge(bridge, false))
        setText(QStringLiteral("Add Transition bridge"));
}

RNTLAddTransBridgeCommand::~RNTLAddTransBridgeCommand() = default;

void RNTLAddTransBridgeCommand::undo()
{
    if (m_timeLineWgt)
        m_record.removeBridge();
}

void RNTLAddTransBridgeCommand::redo()
{
    if (canRedo() && m_timeLineWgt)
        m_record.rebuildBridge();
}
