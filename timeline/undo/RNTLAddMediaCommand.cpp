/*
 * Undo and redo of adding a block, built on the kept-copy command under the text "add media".
 */
#include "timeline/undo/RNTLAddMediaCommand.h"

RNTLAddMediaCommand::RNTLAddMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                           QUndoCommand* parent)
    : RNTLKeptMediaCommand(timeLineWgt, block, QStringLiteral("add media"), parent)
{
}

RNTLAddMediaCommand::~RNTLAddMediaCommand() = default;

void RNTLAddMediaCommand::undo() { takeOff(); }

// Redo re-adds the block only while canRedo holds; undo always takes it off.
void RNTLAddMediaCommand::redo()
{
    if (canRedo())
        putBack();
}
