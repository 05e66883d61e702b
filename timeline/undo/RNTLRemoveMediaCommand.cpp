/*
 * Takes a block off its track with the state kept by RNTLKeptMediaCommand: undo calls putBack, and
 * redo calls takeOff only while canRedo allows.
 */
#include "timeline/undo/RNTLRemoveMediaCommand.h"

RNTLRemoveMediaCommand::RNTLRemoveMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                           QUndoCommand* parent)
    : RNTLKeptMediaCommand(timeLineWgt, block, QStringLiteral("remove media"), parent)
{
}

RNTLRemoveMediaCommand::~RNTLRemoveMediaCommand() = default;

void RNTLRemoveMediaCommand::undo() { putBack(); }

void RNTLRemoveMediaCommand::redo()
{
    if (canRedo())
        takeOff();
}
