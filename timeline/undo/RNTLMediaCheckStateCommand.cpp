/*
 * Records a block's selection with separate undo and redo values. The base command receives the
 * redo value, and undo here applies the undo value through the base's applyCheck.
 */
#include "timeline/undo/RNTLMediaCheckStateCommand.h"

RNTLMediaCheckStateCommand::RNTLMediaCheckStateCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                       bool undoChecked, bool redoChecked, QUndoCommand* parent)
    : RNTLSetMediaCheckCommand(timeLineWgt, block, redoChecked, parent)
    , m_undoChecked(undoChecked)
{
    setText(QStringLiteral("MediaCheckState Command"));
}

RNTLMediaCheckStateCommand::~RNTLMediaCheckStateCommand() = default;

void RNTLMediaCheckStateCommand::undo() { applyCheck(m_undoChecked); }
