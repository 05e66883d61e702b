#pragma once

#include <QObject>
#include <QVariant>

class QMediaBlockChunk;
class QMotionBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;

// The one place where motions join and leave blocks: every insertion and removal is announced
// to the host (which builds or drops its own object for the motion) and recorded for undo.
// It also copies, pastes, splits and releases a block's motions with the block.
class QTLMotionManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLMotionManager(QObject* parent = nullptr);
    ~QTLMotionManager() override;

    void setUndoManager(QRNTLUndoManager* undoManager);
    QRNTLUndoManager* undoManager();
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);

    // Owned by the caller until it is inserted into a block.
    QMotionBlockChunk* createMotionChunk();
    void addMotionChunk(QMediaBlockChunk* block, QMotionBlockChunk* motion);
    // A block that takes no motions leaves the motion with the caller, unannounced.
    void insertMotion(QMediaBlockChunk* block, QMotionBlockChunk* motion, int index);
    // Records, announces, takes out and destroys the motion.
    void removeMotionChunk(QMotionBlockChunk* motion);

    // Removes every motion of the block, last first, each announced and recorded.
    void releaseMediaMotion(QMediaBlockChunk* block);
    // Destroys every motion of a block that is about to go without undo, unannounced.
    static void releaseMediaAllMotion(QMediaBlockChunk* block);

    // Target first, source second. Into a clipboard copy: the host copies its data, nothing
    // is announced or recorded.
    void copySelectBlockChunkMotion(QMediaBlockChunk* target, QMediaBlockChunk* source);
    // From a clipboard copy, whose values already are the host's own copies.
    void pasteBlockChunkAddMotion(QMediaBlockChunk* target, QMediaBlockChunk* source);
    // After a split: the part whose times were set gets copies of the other part's motions.
    void apartMediaChunkMotion(QMediaBlockChunk* target, QMediaBlockChunk* source);
    // Records an addition for every motion of a block added with its motions, in list order.
    void synchrAddMotionUndoCommand(QMediaBlockChunk* block);

signals:
    void emitMotionCopyData(QMotionBlockChunk* motion, QVariant& value);
    void emitAddMotion(QMotionBlockChunk* motion);
    // The motion still has its block and setting data.
    void emitRemoveMotion(QMotionBlockChunk* motion);
    void emitAddMotionFinish(QMotionBlockChunk* motion);
    void emitRemoveMotionFinish(QMotionBlockChunk* motion);

private:
    void recordAdd(QMotionBlockChunk* motion);
    // Both blocks take motions; the target's list is emptied.
    bool startCopy(QMediaBlockChunk* target, QMediaBlockChunk* source);
    // A copy of the source motion with the value the host gives the copy.
    QMotionBlockChunk* hostCopy(QMotionBlockChunk* source);

    QRNTLUndoManager* m_undoManager = nullptr;
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
};
