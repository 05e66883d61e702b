/*
 * Removes a head/tail effect by running the add command in reverse: its undo is the add's redo and
 * its redo is the add's undo.
 */
#include "timeline/undo/RNTLRemoveHeadTailCommand.h"

RNTLRemoveHeadTailCommand::RNTLRemoveHeadTailCommand(QRNTimeLineWgt* timeLineWgt, QEffectHeadTailChunk* effect,
                                                     QUndoCommand* parent)
    : RNTLAddHeadTailCommand(timeLineWgt, effect, parent)
{
    setText(QStringLiteral("remove HeadTail"));
}

RNTLRemoveHeadTailCommand::~RNTLRemoveHeadTailCommand() = default;

void RNTLRemoveHeadTailCommand::undo() { RNTLAddHeadTailCommand::redo(); }
void RNTLRemoveHeadTailCommand::redo() { RNTLAddHeadTailCommand::undo(); }
