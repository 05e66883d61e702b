/*
 * Records replacing a block's speed sections after the change has already happened. It reuses the
 * add command's lookup, undo and redo. Because the block already shows the new state, the caller's
 * old state replaces the one the base constructor read from the block.
 */
#include "timeline/undo/RNTLMediaChangeMultiSpeedCommands.h"

#include <QObject>

RNTLMediaChangeMultiSpeedCommands::RNTLMediaChangeMultiSpeedCommands(QRNTimeLineWgt* timeLineWgt,
                                                                     QMediaBlockChunk* block, TLMediaMultiSpeed oldState,
                                                                     TLMediaMultiSpeed newState, QUndoCommand* parent)
    : RNTLMediaAddMultiSpeedCommands(timeLineWgt, block, newState, parent)
{
    m_oldState = oldState;
    setText(QObject::tr("RNTLMedia change --->MultiSpeed Commands"));
}

RNTLMediaChangeMultiSpeedCommands::~RNTLMediaChangeMultiSpeedCommands() = default;

void RNTLMediaChangeMultiSpeedCommands::undo() { RNTLMediaAddMultiSpeedCommands::undo(); }
void RNTLMediaChangeMultiSpeedCommands::redo() { RNTLMediaAddMultiSpeedCommands::redo(); }
