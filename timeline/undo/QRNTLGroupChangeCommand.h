#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QList>
#include <QMap>

class QMediaBlockChunk;
class QRNTimeLineWgt;

// The block groups before and after a change.
class QRNTLGroupChangeCommand : public RNTLBaseUndoCommand
{
public:
    QRNTLGroupChangeCommand(QRNTimeLineWgt* timeLineWgt, QMap<int, QList<QMediaBlockChunk*> > before, QMap<int,
                            QList<QMediaBlockChunk*> > after, QUndoCommand* parent = nullptr);
    ~QRNTLGroupChangeCommand() override;

    void undo() override;
    void redo() override;};
