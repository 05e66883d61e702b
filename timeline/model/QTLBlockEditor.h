#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>
#include <vector>

class IBaseChunk;
class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QUndoCommand;
class RNTLBaseUndoCommand;
struct RNTLMediaTimeInfo;
class QTLMotionManager;
class QTLTransitionManager;
class QTrackItemChunk;
class QTrackManager;

// The edits of blocks that change the model only: what a key, a menu or the end of a gesture
// asks of the timeline, runnable without a view. What only the view knows (its keyframe
// selection, whether fades are edited, how far a transition may reach) comes in as hooks;
// an edit leaves out what a missing hook would do. Commands are recorded through the undo
// manager when one is given; the timeline is only handed to them.
class QTLBlockEditor
{
public:
    struct Hooks
    {
        std::function<void(QMediaBlockChunk*)> unselectKeyframes;
        std::function<void(QMediaBlockChunk*, bool fadeOutFirst)> correctFades;
        // The longest transition the block may have at that end.
        std::function<qint64(QMediaBlockChunk*, bool head)> transitionRoom;
        // Whether the block's head and tail effects follow its length by ratio.
        std::function<bool(QMediaBlockChunk*)> effectsFollowLength;
        // Bridges whose transitions a trim pulled apart are dropped.
        std::function<void()> dropLooseBridges;
        // The rows blocks are placed on, by default the manager's tracks in order, and the
        // track a new row gets.
        std::function<int()> rowCount;
        std::function<QTrackItemChunk*(int row)> trackOfRow;
        std::function<QTrackItemChunk*()> appendTrack;
        // Placed blocks end up the only selection: blocks, effects, transitions, keyframes.
        std::function<void()> clearSelection;
        std::function<void(QMediaBlockChunk*)> initSpeedSections;
        // The block a transition at that end would be shared with.
        std::function<QMediaBlockChunk*(QMediaBlockChunk*, bool head)> touchingBlock;
        // Pasted copies of one group form a new group.
        std::function<void(QList<QMediaBlockChunk*>&)> groupPasted;
        // Splitting selected grouped blocks: their groups are dissolved and the change is
        // recorded, or the pieces join their blocks' groups.
        std::function<void(QList<QMediaBlockChunk*>&)> ungroupSplit;
        std::function<void(QList<QMediaBlockChunk*>&)> groupPieces;
        // Deleting the selection: the selected blocks' groups go first; the rows are rebuilt
        // once empty tracks were dropped; a track's blocks are laid end to end again, true
        // when their order changed.
        std::function<void()> deleteSelectedGroups;
        std::function<void()> tracksDropped;
        std::function<bool(QTrackItemChunk*)> resortTrack;
    };

    explicit QTLBlockEditor(QTrackManager* manager, QRNTLUndoManager* undoManager = nullptr,
                            QRNTimeLineWgt* timeLineWgt = nullptr);

    void setMotionManager(QTLMotionManager* manager);
    void setTransitionManager(QTLTransitionManager* manager);
    void setHooks(const Hooks& hooks);
    // A block may grow past its source's end into its right-append length.
    void setRightAppend(bool enable);
    // The timeline's fixed length; 0 for none.
    void setFixedLength(qint64 length);

    // Split. A block is cut at a time strictly inside it, when both parts reach its minimum
    // duration, or both its minimum without transitions; drag ghosts and their blocks never.
    static bool isApartCandidate(QMediaBlockChunk* block, qint64 time, bool selectedOnly);
    // The first candidate among the track's blocks, in child order.
    static QMediaBlockChunk* apartCandidate(QTrackItemChunk* track, qint64 time, bool selectedOnly);
    // Whether a block (only a selected one, when asked) lies strictly around the time, on any
    // of the tracks: what enables the split at the playhead.
    static bool hasBlockAroundTime(const QList<QTrackItemChunk*>& tracks, qint64 time, bool selectedOnly);
    // The first candidate of each editable track, in the order of the tracks given.
    QList<QMediaBlockChunk*> apartCandidates(const QList<QTrackItemChunk*>& tracks, qint64 time, bool selectedOnly);
    // Cuts each listed block at the time. Selected-only cuts only selected blocks unless the
    // policy splits every block, and dissolves the blocks' groups (or, keeping groups, puts
    // each piece in its block's group); otherwise the pieces join no group. False when
    // nothing was cut.
    bool cutApartList(const QList<QMediaBlockChunk*>& list, qint64 time, bool selectedOnly, bool selectedPolicy,
                      QMediaBlockChunk* dropped, bool keepGroups);
    // Cuts the block at the time: it keeps the left part, a copy added beside it takes the
    // right part and is returned. Selected-only moves the selection to the right piece. A
    // tail transition goes with the right piece unless it is bound to the dropped ghost.
    QMediaBlockChunk* cutApartBlock(QMediaBlockChunk* block, qint64 time, bool selectedOnly, QMediaBlockChunk* dropped,
                                    bool recordCheckAsSet);

    // Trims. Each time change is a step of its own on the stack, never under a parent command.
    // The first selected block of the track strictly around the time loses the part before
    // (from start) or after it, down to its minimum; false when none changed.
    bool trimTrackToTime(QTrackItemChunk* track, bool fromStart, qint64 time);
    // Moves one edge of the block to the time within its source, neighbours, minimum,
    // maximum and the fixed length, recorded as one step; the new time of the edge.
    qint64 trimBkChunk(QMediaBlockChunk* block, qint64 time, bool leftEdge);
    // Sets the block's length within its minimum and source, recorded as one step; the later
    // blocks of the track move by the change.
    void changeBkChunkDuration(QMediaBlockChunk* block, qint64 duration);
    // Lowers the speed so that the block fits before the next one and above its minimum; the
    // speed set is written back. False when nothing was set. Not recorded.
    bool changeBkChunkSpeed(QMediaBlockChunk* block, unsigned int& speed);

    // Deletes the selected blocks, recorded in the open undo event. With a combined block the
    // tracks left empty go too. Where blocks abut, each track then closes its gaps, the moves
    // filed under one step; the tracks are asked for once the deletion is done.
    void deleteSelected(bool abut, const std::function<QList<QTrackItemChunk*>()>& tracks);

    // Seeking from block to block over the visible tracks: whether one holds a block, and
    // the nearest block start after (forward) or before the time, else the end or 0.
    static bool hasVisibleBlocks(const QList<QTrackItemChunk*>& tracks);
    static qint64 neighbourBlockStart(const QList<QTrackItemChunk*>& tracks, qint64 time, bool forward, qint64 end);

    // The state a gesture starts from, on the tracks of the rows as shown: every block's
    // sort time, the selected blocks' and selected head and tail effects' press values (and
    // their undo values and rows when the gesture records), the tracks' order when blocks
    // abut. Returns the snap positions: time 0, then the edges of the unselected blocks on
    // the listed tracks (visible ones, or all) and the marks each unselected block adds.
    static std::vector<qint64> savePressState(
        const QList<QTrackItemChunk*>& tracks, bool saveUndo, bool abut, bool hiddenListed,
        const std::function<void(QMediaBlockChunk*, std::vector<qint64>&)>& blockMarks = nullptr);

    // Lays the listed blocks end to end from time 0 in list order, each move recorded; drag
    // ghosts are skipped. The track of the first block laid; null when none was.
    QTrackItemChunk* layEndToEnd(const std::vector<IBaseChunk*>& list);
    // The same as one undo step announcing the track's new order: under the gesture's open
    // parent command when there is one, else a step of its own.
    void changeMediaSortList(const std::vector<IBaseChunk*>& list);

    // Adding and pasting at a time. The blocks go to the first row free over their stretch,
    // or to a new track, end up selected and are recorded on the stack.
    static bool trackHasOverlap(QTrackItemChunk* track, qint64 start, qint64 length);
    // The fixed main track takes no blocks.
    static bool isFixedMainTrack(QTrackItemChunk* track);
    // Fits the block into the fixed length: cut back at the end, or refused.
    bool correctBlockChunk(QMediaBlockChunk* block);
    // The same for a given fixed length; 0 for none.
    static bool fitBlockToLength(QMediaBlockChunk* block, qint64 fixed);
    // -1 when no row is free.
    int findCanAddStartRow(qint64 time, qint64 length, int startRow, bool searchBelow);
    int findCanPasteStartRow(qint64 time, int startRow, bool rowGiven);
    // The track of the row; past the last row a new track is appended, and a row of -1
    // becomes that track's. A placeholder track becomes an ordinary one.
    QTrackItemChunk* placementTrackOrNew(int& row);
    // Unattached blocks placed one after another from the time; the row they went to is
    // written back. False when nothing could be placed or a block did not fit.
    bool addBlockChunkForTime(qint64 time, QList<QMediaBlockChunk*>& blocks, bool searchBelow, int startRow, int& row);
    // Copies of the clipboard, keeping their rows and times relative to each other; the base
    // row is written back. False for an empty clipboard.
    bool pasteBlockChunkForTime(qint64 time, int startRow, bool rowGiven, int& base);

private:
    void rememberCopiedTransitions(QMediaBlockChunk* copy, QMediaBlockChunk* block);
    void restorePastedTransitions(QMediaBlockChunk* block);
    int placementRowCount();
    QTrackItemChunk* placementTrack(int row);
    void moveApartTransitions(QMediaBlockChunk* block, QMediaBlockChunk* piece, qint64 time, QMediaBlockChunk* dropped);
    void record(const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make);
    void recordTimes(QMediaBlockChunk* block, const RNTLMediaTimeInfo& times, int operation);
    void correctFades(QMediaBlockChunk* block, bool fadeOutFirst);

    QTrackManager* m_manager;
    QRNTLUndoManager* m_undo;
    QRNTimeLineWgt* m_timeline;
    QTLMotionManager* m_motions = nullptr;
    QTLTransitionManager* m_transitions = nullptr;
    Hooks m_hooks;
    bool m_rightAppend = false;
    qint64 m_fixedLength = 0;
};
