/*
 * Shared base of the timeline commands: the first-redo gate, time-id and merge-type tags, helpers
 * that turn a source row and block times back into live nodes, a scoped pause of the undo
 * manager's recording, and a global trace switch. Helpers give null or -1 rather than fail when
 * the timeline, row or node is missing.
 */
#include "timeline/undo/RNTLBaseUndoCommand.h"

#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>

#include <algorithm>

namespace {
// One switch for all commands; off until commandsLogcatEnable turns it on.
bool s_logCommands = false;
}

RNTLBaseUndoCommand::RNTLBaseUndoCommand(QUndoCommand* parent)
    : QUndoCommand(parent)
{
}

RNTLBaseUndoCommand::~RNTLBaseUndoCommand() = default;

bool RNTLBaseUndoCommand::canRedo()
{
    // Example: a pushed command returns false on the push-time redo and true on every redo after
    // an undo; after setFirstHaveRedo it returns true from the start.
    if (m_firstRedo)
        return true;
    m_firstRedo = true;
    return false;
}

void RNTLBaseUndoCommand::setFirstHaveRedo() { m_firstRedo = true; }
void RNTLBaseUndoCommand::setTimeMsecId(qint64 id) { m_timeId = id; }
qint64 RNTLBaseUndoCommand::getTimeMsecId() { return m_timeId; }
void RNTLBaseUndoCommand::setMergeWithType(QString type) { m_mergeType = type; }
QString RNTLBaseUndoCommand::mergeWithType() const { return m_mergeType; }
void RNTLBaseUndoCommand::commandsLogcatEnable(bool enable) { s_logCommands = enable; }

QTrackItemChunk* RNTLBaseUndoCommand::trackAtRow(QRNTimeLineWgt* timeLineWgt, int sourceRow)
{
    if (!timeLineWgt || sourceRow < 0)
        return nullptr;
    // Widget lookups take the sorted position, so the source row is mapped first.
    return timeLineWgt->trackItemChunkAt(timeLineWgt->sourceToSortIndex(sourceRow));
}

int RNTLBaseUndoCommand::sourceRowOf(QRNTimeLineWgt* timeLineWgt, QTreeNode* node)
{
    if (!timeLineWgt || !node)
        return -1;
    auto* track = dynamic_cast<QTrackItemChunk*>(node);
    // A block's track is its direct parent; a node deeper than that yields -1.
    if (!track)
        track = dynamic_cast<QTrackItemChunk*>(node->getParent());
    return track ? timeLineWgt->trackManager(false)->indexOf(track) : -1;
}

QMediaBlockChunk* RNTLBaseUndoCommand::findBlock(QTrackItemChunk* track, qint64 playStart, qint64 playDuration,
                                                 const std::vector<QMediaBlockChunk*>& taken)
{
    if (!track)
        return nullptr;
    for (QTreeNode* child : track->getChildrenList()) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(child);
        // Passing the blocks already matched lets a caller pick out several blocks with equal
        // times one by one.
        if (block && block->getPlayStartTime() == playStart && block->getPlayDuration() == playDuration
            && std::find(taken.begin(), taken.end(), block) == taken.end())
            return block;
    }
    return nullptr;
}

void RNTLBaseUndoCommand::deselectAll(QRNTimeLineWgt* timeLineWgt)
{
    if (!timeLineWgt)
        return;
    QTrackView* view = timeLineWgt->trackViewView();
    view->deSelectAllBlock();
    if (QTLTransitionEventFilter* transitions = view->transitionFilter())
        transitions->deSelectAllBlock();
}

RNTLBaseUndoCommand::RecordingPause::RecordingPause(QRNTimeLineWgt* timeLineWgt)
    : m_manager(timeLineWgt ? timeLineWgt->undoManager() : nullptr)
{
    if (!m_manager)
        return;
    m_enabled = m_manager->getUndoEable();
    m_manager->setUndoEnable(false);
}

RNTLBaseUndoCommand::RecordingPause::~RecordingPause()
{
    if (m_manager)
        m_manager->setUndoEnable(m_enabled);
}

void PrintCommands(QString text)
{
    if (s_logCommands)
        qDebug().noquote() << text;
}
