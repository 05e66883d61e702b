#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTLMotionManager;
class QTrackItemChunk;
class QTrackManager;

// What a drag on the blocks does to the model, step by step: moves, edge trims and head/tail
// resizes of the selected blocks, snapping, and the drag ghosts with the edit their release
// makes. Every step is computed from the values the blocks saved at the press, in time, so
// it runs without a view; the view turns the pointer into a time offset and passes it in.
class QTLBlockDragEdit
{
public:
    // Which block times a step lists and snaps.
    enum Operate
    {
        OperateMove = 0,
        OperateLeftEdge = 1,
        OperateRightEdge = 2
    };
    // A closed interval of time offsets.
    struct Range
    {
        qint64 low;
        qint64 high;
    };
    struct Hooks
    {
        // The rows of the gesture, by default the manager's tracks in order.
        std::function<int()> rowCount;
        std::function<QTrackItemChunk*(int row)> trackOfRow;
        // Locked or hidden tracks take no block; all tracks when unset.
        std::function<bool(QTrackItemChunk*)> trackEditable;
        // Whether the block's head and tail effects follow its length by ratio.
        std::function<bool(QMediaBlockChunk*)> effectsFollowLength;
        // Cuts the block at the time, the tail transition bound to the dropped ghost staying
        // with the left part; by default the block editor's cut without its hooks.
        std::function<void(QMediaBlockChunk*, qint64 time, QMediaBlockChunk* dropped)> cutAt;
    };

    explicit QTLBlockDragEdit(QTrackManager* manager, QRNTLUndoManager* undoManager = nullptr,
                              QRNTimeLineWgt* timeLineWgt = nullptr);
    ~QTLBlockDragEdit();
    QTLBlockDragEdit(const QTLBlockDragEdit&) = delete;
    QTLBlockDragEdit& operator=(const QTLBlockDragEdit&) = delete;

    void setTrackManager(QTrackManager* manager);
    void setHooks(const Hooks& hooks);
    void setUndoManager(QRNTLUndoManager* undoManager, QRNTimeLineWgt* timeLineWgt);
    void setMotionManager(QTLMotionManager* manager);
    // Blocks of a track lie end to end; trims move ghosts that the release lays out.
    void setAbut(bool abut);
    // A block may grow past its source's end into its right-append length.
    void setRightAppend(bool enable);
    // The timeline's fixed length; 0 for none.
    void setFixedLength(qint64 length);
    // Selected blocks may change rows.
    void setSwapTracks(bool enable);
    // Ghost-move mode: the gesture moves ghosts, and blocks pass over others.
    void setGhostMode(bool enable);
    bool isGhostMoving() const;

    // The latest ends among the selected and the unselected blocks at the press; the play
    // length follows the later one while a gesture runs.
    void savePressEnds();
    qint64 pressMaxEnd() const;
    void updatePlayMaxTime();
    // A deleted block is no longer one of the press ends; null forgets both.
    void forgetBlock(QMediaBlockChunk* block);

    // Moves. The selected blocks move by the offset within the obstacles of their tracks;
    // true when they jumped over an obstacle, so that later steps count from the new place.
    bool moveSelected(qint64 offset);
    // Narrows the allowed offsets to those where the track's selected blocks find room.
    void moveRanges(QTrackItemChunk* track, std::vector<Range>& ranges, qint64 offset, bool ghost);
    bool canMoveRows(int rowOffset, qint64 offset);
    void moveSelectedRows(int rowOffset);

    // Edge trims and head/tail resizes of the selected blocks, the offset from the press.
    void trimLeftStep(qint64 offset);
    void trimRightStep(qint64 offset);
    void resizeHeadTailStep(qint64 offset, bool head);

    // Snapping: the times that snap, the nearest pair, and the selected blocks moved by it.
    void snapTimes(std::vector<qint64>& times, bool selected, Operate operate);
    // The signed difference time - candidate of the nearest pair; 0 when a list is empty.
    static qint64 nearestOffset(const std::vector<qint64>& candidates, const std::vector<qint64>& times);
    void applySnap(qint64 offset, Operate operate);

    // A drag step recorded: the first of a press stays the current command, later ones merge.
    void recordStep(int moveState, unsigned int pressSerial);
    // The model hears every selected block moved, gap-free main tracks left out.
    void reportSelectedMoved(int operation);

    // Ghosts. Each selected block gets a ghost in its place that takes the selection; their
    // times join the snap list. False when no block was selected.
    bool createGhosts(std::vector<qint64>& snaps);
    std::vector<QMediaBlockChunk*>& ghosts();
    bool ghostsChanged();
    // The release: the blocks take their ghosts' places in one recorded edit (added blocks
    // recorded as additions when add), then the ghosts go. The gesture's state (a
    // QTrackManager operation) is recorded with the move.
    void commitGhosts(bool add, int moveState, unsigned int pressSerial);
    // Ghosts of a gesture whose release never came leave their tracks and are deleted.
    void dropGhosts();
    void deleteGhosts();

    // Lays the track's real blocks gap-free from 0; true when their order changed.
    bool layEndToEnd(QTrackItemChunk* track, bool leftEdgeOrder);
    // Gap-free main tracks: blocks laid from 0 in time order, each reported with the operation.
    void layGapFree(QTrackItemChunk* track, int operation);
    static bool isGapFreeMainTrack(QTrackItemChunk* track);
    // The track's blocks in time order.
    static std::vector<QMediaBlockChunk*> blocksInOrder(QTrackItemChunk* track, bool ascending);

private:
    int rowCount();
    QTrackItemChunk* trackOfRow(int row);
    bool trackEditable(QTrackItemChunk* track);
    qint64 minimumFollowing(QMediaBlockChunk* block);
    void eachSelectedInOrder(
        bool ascending, const std::function<void(QTrackItemChunk*, const std::vector<QMediaBlockChunk*>&, size_t)>& visit);
    void setEndTrims(QMediaBlockChunk* block, qint64 duration, qint64 sourceLongest);
    void cutAndShiftUnder();
    void takeGhostsOff();

    QTrackManager* m_manager;
    QRNTLUndoManager* m_undo;
    QRNTimeLineWgt* m_timeline;
    QTLMotionManager* m_motions = nullptr;
    Hooks m_hooks;
    bool m_abut = false;
    bool m_rightAppend = false;
    qint64 m_fixedLength = 0;
    bool m_swapTracks = true;
    bool m_ghostMode = false;
    QMediaBlockChunk* m_maxEndSelected = nullptr;
    QMediaBlockChunk* m_maxEndUnselected = nullptr;
    std::vector<QMediaBlockChunk*> m_ghosts;
};
