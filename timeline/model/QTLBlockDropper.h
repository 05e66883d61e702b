#pragma once

#include "timeline/model/blockMediaType.h"

#include <QtGlobal>

#include <functional>
#include <vector>

class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTLMotionManager;
class QTrackItemChunk;
class QTrackManager;

// The blocks a drag from outside the timeline brings: the host lists new blocks for the
// running drag, they are placed end to end on the first row that takes them at the drop
// point (or their ghosts are, while a ghost drag goes on), and whatever a drag that left
// never placed is taken back. The dropper owns the listed blocks until they stay on their
// tracks. It runs on the track manager alone; the rows as shown and what only the view
// knows come in as hooks.
class QTLBlockDropper
{
public:
    struct Hooks
    {
        // The rows as shown, top to bottom; by default the manager's tracks in order.
        std::function<int()> rowCount;
        std::function<QTrackItemChunk*(int row)> trackOfRow;
        // A new track for a drop no row takes; its row is written back. By default one is
        // appended to the manager.
        std::function<QTrackItemChunk*(int& row)> appendTrack;
        // Placed blocks end up the only selection: blocks, effects, transitions, keyframes.
        std::function<void()> clearSelection;
        std::function<void(QMediaBlockChunk*)> initSpeedSections;
        // The timeline's fixed length; 0 for none.
        std::function<qint64()> fixedLength;
        // Committing a drop refreshes the empty tracks between resetting the selection and
        // recording the blocks.
        std::function<void()> refreshEmptyTracks;
    };
    enum DropKind
    {
        // Files dropped: the blocks are placed and recorded at once; the list is emptied.
        FileDrop,
        // Blocks dragged in: placed while the drag goes on, recorded when it is dropped.
        BlockDrag,
        // Blocks dragged in as ghosts: any editable row takes them, the blocks stay listed.
        GhostDrag
    };

    QTLBlockDropper();
    // Blocks still listed leave their tracks and are deleted.
    ~QTLBlockDropper();
    QTLBlockDropper(const QTLBlockDropper&) = delete;
    QTLBlockDropper& operator=(const QTLBlockDropper&) = delete;

    void setTrackManager(QTrackManager* manager);
    // Commands are recorded through the undo manager; the timeline is only handed to them.
    void setUndoManager(QRNTLUndoManager* undoManager, QRNTimeLineWgt* timeLineWgt);
    void setMotionManager(QTLMotionManager* manager);
    void setHooks(const Hooks& hooks);

    // A new unattached block listed for the running drop; null for a duration below 1.
    QMediaBlockChunk* listBlock(qint64 duration, blockMediaType type);
    const std::vector<QMediaBlockChunk*>& blocks() const;
    bool hasBlocks() const;
    void setDragging(bool dragging);
    // The track made for a running drag because no row took its blocks; null for none.
    QTrackItemChunk* dragTrack() const;
    void forgetDragTrack();

    // From the row under the drop point, downwards (upwards where the rows are shown
    // reversed and that row is not a reverse track): the first row that takes the whole
    // stretch from the time, or any editable row for a ghost drag. A main track takes
    // blocks unless it is fixed; reverse tracks never. Null when none does.
    QTrackItemChunk* findAcceptDropTrack(int row, qint64 time, qint64 total, DropKind kind, bool reversedShown,
                                         int& found);
    // Places the listed blocks end to end from the time on the row found, or on a new track.
    // A block the fixed length refuses ends the placing. Ghosts are copies of the blocks,
    // added to the list given. The track placed on; null when nothing could be placed.
    QTrackItemChunk* drop(int row, qint64 time, DropKind kind, bool reversedShown,
                          std::vector<QMediaBlockChunk*>* ghosts, int& placedRow);
    // The drop of a block drag is recorded: the selection reset, then each block added.
    // The blocks then stay on their tracks and leave the list.
    void commitBlocks();
    // The blocks stay where a ghost drop's commit put them; the list forgets them.
    void keepBlocks();
    // The listed blocks leave their tracks and are deleted; true when there were any. The
    // timeline's end is refreshed when asked and one of them reached it.
    bool removeBlocks(bool refreshMaxTime = true);
    // Ghosts leave their tracks and their blocks; the caller deletes them.
    void detachGhosts(const std::vector<QMediaBlockChunk*>& ghosts);

private:
    int rowCount();
    QTrackItemChunk* trackOfRow(int row);

    QTrackManager* m_manager = nullptr;
    QRNTLUndoManager* m_undo = nullptr;
    QRNTimeLineWgt* m_timeline = nullptr;
    QTLMotionManager* m_motions = nullptr;
    Hooks m_hooks;
    std::vector<QMediaBlockChunk*> m_blocks;
    QTrackItemChunk* m_dragTrack = nullptr;
};
