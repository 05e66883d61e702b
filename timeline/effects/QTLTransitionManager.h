#pragma once

#include <QObject>
#include <QtGlobal>

class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTransitionBlockChunk;
class QTransitionBridgeChunk;
class QTreeNode;

// The transitions of one timeline and the bridges between touching blocks.
class QTLTransitionManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLTransitionManager(QObject* parent = nullptr);
    ~QTLTransitionManager() override;

    void setUndoManager(QRNTLUndoManager* undoManager);
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
    // The node that holds every bridge.
    QTreeNode* BridgeChunks();
    QTransitionBridgeChunk* createTransBridge();
    void addTransBridge(QTransitionBridgeChunk* bridge);
    QTransitionBlockChunk* addTransitionToMedia(QMediaBlockChunk* block, qint64 length, qint64 bridgeDuration,
                                                bool head);
    void addTransToBridge(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition);
    void createBridgeTrans(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition);
    void changeTransDuration(QTransitionBlockChunk* transition, qint64 length);
    void removeTransChunk(QTransitionBlockChunk* transition, bool head);
    void releaseMediaBridge(QMediaBlockChunk* block);
    void releaseAllTransition();
    QTransitionBlockChunk* copySelectBlockChunkTrans(QTransitionBlockChunk* transition);
    void clearTransitionClipboard();
    void transCheckStateChanged();

signals:
    void emitAddedBridge(QTransitionBridgeChunk* bridge);
    void emitTransSelectChange();
};
