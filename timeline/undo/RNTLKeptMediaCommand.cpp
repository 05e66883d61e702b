/*
 * Base for commands that add or remove a whole block. The constructor keeps an owned copy of the
 * block, with its check state and per-block variant, and the source row of the block's track.
 * putBack makes a fresh block of the copy's duration and type, fills it from the copy and adds it
 * to that track. takeOff finds the block whose play start and duration match the copy, releases
 * its motions, removes it from the track and deletes it. The copy is deleted with the command.
 */
#include "timeline/undo/RNTLKeptMediaCommand.h"

#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QVariant>

RNTLKeptMediaCommand::RNTLKeptMediaCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                           const QString& text, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    const int row = sourceRowOf(timeLineWgt, block);
    // With no block or no row, the widget and the copy stay null.
    if (!block || row < 0)
        return;
    m_timeLineWgt = timeLineWgt;
    m_row = row;
    QTrackManager* manager = timeLineWgt->trackManager(false);
    QVariant value = block->getVariant();
    manager->copyBlockChunkData(block, value);
    m_copy = new QMediaBlockChunk;
    manager->copyMediaBlockData(m_copy, block);
    m_copy->SetCheck(block->GetCheck());
    m_copy->setVariant(value);
    setText(text);
}

RNTLKeptMediaCommand::~RNTLKeptMediaCommand() { delete m_copy; }

void RNTLKeptMediaCommand::putBack()
{
    QTrackItemChunk* track = trackAtRow(m_timeLineWgt, m_row);
    if (!track || !m_copy)
        return;
    // A new block is made on each putBack, so the copy stays owned here and can be used again
    // after a later takeOff.
    QMediaBlockChunk* block = m_timeLineWgt->creatMediaBlock(m_copy->getBlockDuration(), m_copy->getMediaType());
    if (!block)
        return;
    m_timeLineWgt->trackManager(false)->copyMediaBlockData(block, m_copy);
    block->SetCheck(m_copy->GetCheck());
    RecordingPause pause(m_timeLineWgt);
    m_timeLineWgt->addBlockChunkRefresh(track, block, true);
}

void RNTLKeptMediaCommand::takeOff()
{
    QTrackItemChunk* track = trackAtRow(m_timeLineWgt, m_row);
    if (!m_copy)
        return;
    QMediaBlockChunk* block = findBlock(track, m_copy->getPlayStartTime(), m_copy->getPlayDuration());
    if (!block)
        return;
    {
        // The removal happens inside this scope so recording is back on before the block is
        // deleted.
        RecordingPause pause(m_timeLineWgt);
        // Motions still on the block go with it, and the host is told.
        if (QTLMotionManager* motions = m_timeLineWgt->trackViewView()->motionManager())
            motions->releaseMediaMotion(block);
        m_timeLineWgt->removeBlockChunkRefresh(track, block, true);
    }
    // The removed block is deleted here. From then on this command holds only the copy.
    delete block;
}
