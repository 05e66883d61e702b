#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"
#include "timeline/undo/RNTLMeidaChunkInfo.h"

#include <QList>
#include <QMap>

class QMediaBlockChunk;
class QRNTimeLineWgt;

// The block groups before and after a change, each block kept as its position (track row and
// start): undo and redo hand the block group manager the table of the blocks found there now.
class QRNTLGroupChangeCommand : public RNTLBaseMediaCommand
{
public:
    QRNTLGroupChangeCommand(QRNTimeLineWgt* timeLineWgt, const QMap<int, QList<QMediaBlockChunk*> >& before,
                            const QMap<int, QList<QMediaBlockChunk*> >& after, QUndoCommand* parent = nullptr);
    ~QRNTLGroupChangeCommand() override;

    void undo() override;
    void redo() override;

    // Block table to position table; groups left empty are not kept.
    void copyGroupList(const QMap<int, QList<QMediaBlockChunk*> >& groups,
                       QMap<int, QList<RNTLMeidaChunkInfo> >& positions);
    // Position table to the blocks at those positions now; positions without a block are
    // dropped, and groups left empty with them.
    void copyInfoLitToGroup(QMap<int, QList<RNTLMeidaChunkInfo> >& positions,
                            QMap<int, QList<QMediaBlockChunk*> >& groups);

private:
    void restore(QMap<int, QList<RNTLMeidaChunkInfo> >& positions);

    QMap<int, QList<RNTLMeidaChunkInfo> > m_before;
    QMap<int, QList<RNTLMeidaChunkInfo> > m_after;
};
