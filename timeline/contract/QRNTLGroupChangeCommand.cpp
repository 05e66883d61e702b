/*
 * Undo command whose constructor ignores the timeline widget and both group maps and keeps only
 * the parent command; undo and redo do nothing.
 */
#include "timeline/undo/QRNTLGroupChangeCommand.h"

QRNTLGroupChangeCommand::QRNTLGroupChangeCommand(QRNTimeLineWgt*, QMap<int, QList<QMediaBlockChunk*> >, QMap<int,
                                                 QList<QMediaBlockChunk*> >, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
}

QRNTLGroupChangeCommand::~QRNTLGroupChangeCommand() = default;

void QRNTLGroupChangeCommand::undo() {}
void QRNTLGroupChangeCommand::redo() {}
