#pragma once

#include <QObject>

class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;

// The motions of one timeline.
class QTLMotionManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLMotionManager(QObject* parent = nullptr);
    ~QTLMotionManager() override;

    void setUndoManager(QRNTLUndoManager* undoManager);
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
    void copySelectBlockChunkMotion(QMediaBlockChunk* target, QMediaBlockChunk* source);
    void pasteBlockChunkAddMotion(QMediaBlockChunk* block, QMediaBlockChunk* source);
    // After a split, gives the first block copies of the second block's motions.
    void apartMediaChunkMotion(QMediaBlockChunk* first, QMediaBlockChunk* second);
    void releaseMediaMotion(QMediaBlockChunk* block);
    static void releaseMediaAllMotion(QMediaBlockChunk* block);
    void synchrAddMotionUndoCommand(QMediaBlockChunk* block);
};
