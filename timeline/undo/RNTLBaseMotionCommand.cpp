/*
 * Records a motion as its block's source row, block start and index in the block's motion list,
 * plus an owned heap copy with its variant. takeOut removes the motion now at that index; putBack
 * asks the manager for a new chunk, copies the kept data into it and inserts it at the index. Both
 * go through the track view's motion filter with recording paused, and both do nothing once the
 * block cannot be found.
 */
#include "timeline/undo/RNTLBaseMotionCommand.h"

#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLMotionEventFilter.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QVariant>

RNTLBaseMotionCommand::RNTLBaseMotionCommand(QRNTimeLineWgt* timeLineWgt, QMotionBlockChunk* motion,
                                             QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    // A motion whose parent is not a media block records nothing, and m_copy staying null stops
    // later replays.
    auto* owner = motion ? dynamic_cast<QMediaBlockChunk*>(motion->getParentMediaChunk()) : nullptr;
    if (!owner || !timeLineWgt)
        return;
    m_row = sourceRowOf(timeLineWgt, owner);
    m_blockStart = owner->getBlockStartTime();
    m_index = owner->getMotionController()->indexOf(motion);
    QVariant value = motion->getVariant();
    if (QTLMotionManager* manager = timeLineWgt->trackViewView()->motionManager())
        emit manager->emitMotionCopyData(motion, value);
    // The copy is owned here and freed in the destructor; it never enters the timeline itself.
    m_copy = new QMotionBlockChunk;
    m_copy->copyMotionData(*motion);
    m_copy->setVariant(value);
}

RNTLBaseMotionCommand::~RNTLBaseMotionCommand() { delete m_copy; }

QMediaBlockChunk* RNTLBaseMotionCommand::block()
{
    if (!m_timeLineWgt || !m_copy)
        return nullptr;
    return findMedia(trackAtRow(m_timeLineWgt, m_row), m_blockStart);
}

void RNTLBaseMotionCommand::takeOut()
{
    QMediaBlockChunk* owner = block();
    QTLMotionController* motions = owner ? owner->getMotionController() : nullptr;
    if (!motions || !motions->isSupportMotion())
        return;
    // Removes whatever motion now sits at the recorded index.
    QMotionBlockChunk* motion = motions->indexAt(m_index);
    QTLMotionEventFilter* filter = m_timeLineWgt->trackViewView()->motionFilter();
    if (!motion || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    filter->removeMotionRefresh(motion);
}

void RNTLBaseMotionCommand::putBack()
{
    QMediaBlockChunk* owner = block();
    QTLMotionEventFilter* filter = owner ? m_timeLineWgt->trackViewView()->motionFilter() : nullptr;
    QTLMotionManager* manager = filter ? filter->motionManager() : nullptr;
    if (!manager)
        return;
    // A new chunk on every insert lets the kept copy serve each later redo.
    QMotionBlockChunk* motion = manager->createMotionChunk();
    motion->copyMotionData(*m_copy);
    {
        RecordingPause pause(m_timeLineWgt);
        filter->insetMotionRefresh(owner, motion, m_index);
    }
    // A block that no longer takes motions refused it: it was never handed over.
    if (owner->getMotionController()->indexOf(motion) < 0)
        delete motion;
}
