/*
 * Records a change of block groups as two tables of block positions and restores either one by
 * handing the block group manager a table rebuilt from it. Blocks are kept as track row and start
 * time, not as pointers, so a block removed and made anew at the same place is still found.
 * copyGroupList runs twice at construction, once for the groups before and once for after;
 * copyInfoLitToGroup runs on each undo or redo.
 */
#include "timeline/undo/QRNTLGroupChangeCommand.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"

QRNTLGroupChangeCommand::QRNTLGroupChangeCommand(QRNTimeLineWgt* timeLineWgt,
                                                 const QMap<int, QList<QMediaBlockChunk*> >& before,
                                                 const QMap<int, QList<QMediaBlockChunk*> >& after,
                                                 QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    // Without a timeline no row can be read, so both tables stay empty and undo and redo do
    // nothing.
    if (!m_timeLineWgt)
        return;
    copyGroupList(before, m_before);
    copyGroupList(after, m_after);
    setText(QStringLiteral("operate Group Change Commands"));
}

QRNTLGroupChangeCommand::~QRNTLGroupChangeCommand() = default;

void QRNTLGroupChangeCommand::undo()
{
    if (!m_timeLineWgt)
        return;
    PrintCommands(QStringLiteral("QRNTLGroupChangeCommand->undo-------------->"));
    restore(m_before);
}

void QRNTLGroupChangeCommand::redo()
{
    // Redo is skipped while canRedo is false; undo has no such check.
    if (!m_timeLineWgt || !canRedo())
        return;
    PrintCommands(QStringLiteral("QRNTLGroupChangeCommand->redo-------------->"));
    restore(m_after);
}

void QRNTLGroupChangeCommand::copyGroupList(const QMap<int, QList<QMediaBlockChunk*> >& groups,
                                            QMap<int, QList<RNTLMeidaChunkInfo> >& positions)
{
    if (!m_timeLineWgt)
        return;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        QList<RNTLMeidaChunkInfo> list;
        for (QMediaBlockChunk* block : it.value()) {
            if (!block)
                continue;
            RNTLMeidaChunkInfo info;
            // Row and start together are the key that copyInfoLitToGroup looks a block up by
            // later.
            info.row = sourceRowOf(m_timeLineWgt, block);
            info.startTime = block->getBlockStartTime();
            list << info;
        }
        // A group whose blocks were all null is not stored, so a key of the input table can be
        // missing from m_before or m_after.
        if (!list.isEmpty())
            positions.insert(it.key(), list);
    }
}

void QRNTLGroupChangeCommand::copyInfoLitToGroup(QMap<int, QList<RNTLMeidaChunkInfo> >& positions,
                                                 QMap<int, QList<QMediaBlockChunk*> >& groups)
{
    if (!m_timeLineWgt)
        return;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        QList<QMediaBlockChunk*> list;
        for (const RNTLMeidaChunkInfo& info : it.value()) {
            // A block moved or deleted since recording is not found and drops out of its group: a
            // group of three with one block gone is restored with two.
            if (QMediaBlockChunk* block = findMedia(trackAtRow(m_timeLineWgt, info.row), info.startTime))
                list << block;
        }
        if (!list.isEmpty())
            groups.insert(it.key(), list);
    }
}

void QRNTLGroupChangeCommand::restore(QMap<int, QList<RNTLMeidaChunkInfo> >& positions)
{
    QMap<int, QList<QMediaBlockChunk*> > groups;
    copyInfoLitToGroup(positions, groups);
    // The manager is handed the whole rebuilt table at once; without a group manager the restore
    // does nothing.
    if (QTLBlockGroupManager* manager = m_timeLineWgt->groupManager())
        manager->setGroupInfoList(groups);
}
