#pragma once

#include <QtGlobal>

#include <functional>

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

private:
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
