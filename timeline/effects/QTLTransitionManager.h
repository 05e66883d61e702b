#pragma once

#include <QObject>
#include <QVariant>
#include <QtGlobal>

class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTransitionBlockChunk;
class QTransitionBridgeChunk;
class QTreeNode;

// Owns every transition bridge of one timeline and, through them, every transition: creates
// and deletes them, attaches transitions to blocks and bridges, keeps the two sides of a
// bridge equally long, copies transitions of selected blocks into its own clipboard, records
// the bridge-level undo commands and tells the host about every change.
class QTLTransitionManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLTransitionManager(QObject* parent = nullptr);
    ~QTLTransitionManager() override;

    void setUndoManager(QRNTLUndoManager* undoManager);
    QRNTLUndoManager* undoManager();
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);

    // The node whose children are the live bridges; their check states are the selection.
    QTreeNode* BridgeChunks();
    int getTransChunkSelectCount();
    QTransitionBridgeChunk* getTransitionSelected();
    void transCheckStateChanged();

    QTransitionBlockChunk* createTransChunk();
    QTransitionBlockChunk* creatTransition(qint64 duration, qint64 bridgeDuration, bool head);
    // A bridge with its own id, outside the tree.
    QTransitionBridgeChunk* createTransBridge();
    // A bridge with its own id, in the tree; no signal, no command.
    QTransitionBridgeChunk* createBridge();
    void addTransBridge(QTransitionBridgeChunk* bridge);
    // Replaces the block's transition of the side; null where the block takes none.
    QTransitionBlockChunk* addTransitionToMedia(QMediaBlockChunk* block, qint64 duration, qint64 bridgeDuration,
                                                bool head);
    bool addTransToBridge(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition);
    void createBridgeTrans(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition);
    QTransitionBridgeChunk* addTransitionBridge(QTransitionBlockChunk* transition);
    QTransitionBridgeChunk* findBridgeForId(qint64 id);
    // At least the shortest transition; a bridged partner follows.
    void changeTransDuration(QTransitionBlockChunk* transition, qint64 duration);

    // With release, a bridge left without notes goes too.
    bool deleteTransition(QTransitionBlockChunk* transition, bool release);
    bool removeTransChunk(QTransitionBlockChunk* transition, bool release);
    bool removeTranstion(QMediaBlockChunk* block, bool head, bool release);
    void deleteTransBridge(QTransitionBridgeChunk* bridge, bool disconnect);
    void deleteSelectTransChunk();
    void releaseMediaBridge(QMediaBlockChunk* block);
    // The bridge only; its notes stay.
    bool deleteBridge(QTransitionBridgeChunk* bridge);
    // Refused while the bridge still joins two notes.
    bool retrieveDeleteBridge(QTransitionBridgeChunk* bridge);
    void releaseBridge();
    void releaseAllTransition();

    QTransitionBlockChunk* copySelectBlockChunkTrans(QTransitionBlockChunk* transition);
    QTransitionBridgeChunk* findCopyBridgeForId(qint64 id);
    void resetCopyTransition();
    void clearTransitionClipboard();

signals:
    void emitTransSelectChange();
    // The host may replace the value with its own copy of the bridge's data.
    void emitTransitionBridgeCopyData(QTransitionBridgeChunk* bridge, QVariant& value);
    void emitAddedBridge(QTransitionBridgeChunk* bridge);
    void emitDeleteBridge(QTransitionBridgeChunk* bridge);
    void emitAddedTrans(QTransitionBlockChunk* transition);
    void emitDeleteTrans(QTransitionBlockChunk* transition);
    void emitBridgeDurtionChange(QTransitionBridgeChunk* bridge);
    void emitTransDurtionChange(QTransitionBlockChunk* transition);
    void emitAddTransBridgeDurtionChange(QTransitionBridgeChunk* bridge);

private:
    struct Private;
    Private* d;
};
