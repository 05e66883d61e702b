#pragma once

#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QtGlobal>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDragTransitionBridgeChunk;
class QDropEvent;
class QEvent;
class QFileTransitionBridgeChunk;
class QMediaBlockChunk;
class QMimeData;
class QMouseEvent;
class QPaintEvent;
class QRNTLUndoManager;
class QTLTransitionDelegate;
class QTLTransitionManager;
class QTrackItemChunk;
class QTransitionBlockChunk;

// The transition filter of the track view. It owns the transition manager and offers the
// operations through which the transition commands replay their changes; none of them
// records a command itself.
class QTLTransitionEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    // What a press on a transition starts.
    enum TansMoveState
    {
        TMS_None = 0,
        TMS_Move = 1,
        TMS_ResizeHead = 2,
        TMS_ResizeTail = 3,
    };

    explicit QTLTransitionEventFilter(QWidget* trackView);
    ~QTLTransitionEventFilter() override;

    QRNTLUndoManager* undoManager() override;
    void showBlockTip(bool show, QPoint& pos, QString text) override;

    QTLTransitionManager* transitionManager();

    // Gestures: a press on a transition selects its bridge and starts moving the transition
    // across its cut or resizing it at its inner edge.
    bool mousePress(QMouseEvent* event) override;
    bool mouseMove(QMouseEvent* event) override;
    bool mouseRelease(QMouseEvent* event) override;
    bool paintEvent(QPaintEvent* event);
    bool mouseMoveTranEvent(QMouseEvent* event);
    bool mouseMoveResizeTranEvent(QMouseEvent* event);
    // Records one step of a resize drag; the steps of one drag merge into one undo step.
    void updataMoveResizeCommands(QMouseEvent* event);
    void showTransitonInfo();
    void showTranBlockInfo(QPoint& pos, QString text);
    bool releaseShowContextMenu(QMouseEvent* event);

    // The transition at a viewport point and what a press there starts.
    bool fineOpearteChunk(const QPoint& pos, QTransitionBlockChunk** out, TansMoveState& state);
    void getTransitionForPoint(const QPoint& pos, QTransitionBlockChunk** out);
    QTLTransitionDelegate* transDelegate();

    // The neighbour that touches the block exactly at that end and supports transitions.
    QMediaBlockChunk* findBridgeChunkForLogic(QMediaBlockChunk* block, bool head);
    // The longest transition that end of the block may have.
    qint64 getTransMaxRangeForMediaChunk(QMediaBlockChunk* block, bool head);
    qint64 getTransMaxRange(QTransitionBlockChunk* transition);
    // The neighbour across the transition's cut.
    QMediaBlockChunk* findBridgeChunk(QTransitionBlockChunk* transition);
    bool transitionMoveEnable(QTransitionBlockChunk* transition);
    // Whether the bridge can take another mode: it overlaps, or its transition has a
    // neighbour to reach across the cut.
    bool changeBrigdeModeEnable(QTransitionBridgeChunk* bridge);
    // Gives the bridge the mode, each as one undo step; false when it has it already.
    bool changeBrigdeMode(QTransitionBridgeChunk* bridge, QTransitionBridgeChunk::TransitionMode mode);
    // Adds the side the bridge lacks.
    bool changeBrigdeOverlap(QTransitionBridgeChunk* bridge, bool fromPrefix);
    // Keeps only one side, as long as the whole bridge was.
    bool changeBrigdeModeReplace(QTransitionBridgeChunk* bridge, bool toPrefix);
    bool deleteTransition(QTransitionBlockChunk* transition);
    // Sets the bridge's total length, each side kept within its minimum and room; returns the
    // total it got.
    qint64 changeBridgeDuration(QTransitionBridgeChunk* bridge, qint64 length);
    void resetTransCheckState();
    void deSelectAllBlock();
    void deleteSelectTransitionChunk();
    // Deletes every bridge whose two blocks no longer touch.
    void deleteDisconnectBridge(bool disconnect);

    // Replay operations of the transition commands.
    void addTransBirdgeRefresh(QTransitionBridgeChunk* bridge, bool notify);
    void removeTransBirdgeRefresh(QTransitionBridgeChunk* bridge, bool notify);
    bool changeTransBirdgeCheck(QTransitionBridgeChunk* bridge, int state);
    void changeTransitionDurtion(QTransitionBlockChunk* transition, qint64 duration);
    bool removeTransitionChunk(QTransitionBlockChunk* transition, bool release);
    bool addTransitionToBridge(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition);
    void transCheckStateChanged();

    // Drops of transitions from the host: the host sets the drag bridge's length (and its
    // data) in answer to emitDragAddTransition; a length of 0 refuses the drag.
    bool dragEnterEvent(QDragEnterEvent* event) override;
    bool dragMoveEvent(QDragMoveEvent* event) override;
    bool dragLeaveEvent(QDragLeaveEvent* event) override;
    bool dropEvent(QDropEvent* event) override;
    QDragTransitionBridgeChunk* dragBridgeChunk();
    // The row of the nearest track that accepts transitions, or -1.
    int fineAcceptTrans(QPoint pos);
    bool checkTrackAcceptTrans(QTrackItemChunk* track);
    bool dragTransToTrack(QPoint pos);
    bool dragTransToMediaChunk(QMediaBlockChunk* block, int x);
    bool dropTransChange();

    // Bridges that a caller describes by their notes; the caller owns the file bridge until
    // releaseFileBridgeChunk.
    QFileTransitionBridgeChunk* createFileBridgeChunk(QMediaBlockChunk* block, bool head, qint64 length,
                                                      qint64 paired);
    QTransitionBridgeChunk* addFileBridgeChunk(QFileTransitionBridgeChunk* file);
    bool releaseFileBridgeChunk(QFileTransitionBridgeChunk* file);

signals:
    void emitDragAddTransition(QMimeData* data);
    void emitBrigdeModeChanged(QTransitionBridgeChunk* bridge);

public slots:
    // The manager deleted a bridge: no pointer to it is kept.
    void deleteBridge(QTransitionBridgeChunk* bridge);

private:
    void repaint();
    // Takes away the bridges of the transitions at the cut between the two blocks.
    void removeBridgesAtCut(QMediaBlockChunk* left, QMediaBlockChunk* right);
    QTransitionBridgeChunk* buildBridge(QMediaBlockChunk* left, qint64 leftLength, QMediaBlockChunk* right,
                                        qint64 rightLength);

    struct Private;
    Private* d;
};
