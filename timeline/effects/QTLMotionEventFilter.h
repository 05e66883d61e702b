#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QFileMotionBlockChunk;
class QMediaBlockChunk;
class QMimeData;
class QMotionBlockChunk;
class QMouseEvent;
class QTLMotionDelegate;
class QTLMotionManager;
class QTrackItemChunk;

// The motion filter of the track view: it owns the motion manager, makes the blocks' motion
// buttons clickable, takes motions dropped onto blocks that accept them and adds or removes
// motions for the host, each as one undo step. The host fills the dragged motion in answer to
// emitDragAddMotion and allows the drop with setStartDrag(true).
class QTLMotionEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLMotionEventFilter(QWidget* trackView);
    ~QTLMotionEventFilter() override;


    QTLMotionManager* motionManager();
    // The motion being dragged, made on first use.
    QMotionBlockChunk* dragMotionChunk();
    QTLMotionDelegate* motionDelegate();

    // The commands' replay: the same edits without an undo event of their own.
    void removeMotionRefresh(QMotionBlockChunk* motion);
    void addMotionRefresh(QMediaBlockChunk* block, QMotionBlockChunk* motion);
    void insetMotionRefresh(QMediaBlockChunk* block, QMotionBlockChunk* motion, int index);

    // A carrier for the host to fill with a motion for the block; the caller releases it.
    QFileMotionBlockChunk* createFileMotionChunk(QMediaBlockChunk* block);
    void releaseFileMotionChunk(QFileMotionBlockChunk* file);
    // Adds a copy of the carrier's motion to its block as one undo step.
    QMotionBlockChunk* addFileMotionChunk(QFileMotionBlockChunk* file);
    // Removes a motion as one undo step.
    void removeMotionSynchr(QMotionBlockChunk* motion);

    // The block whose motion button is at the viewport point.
    QMediaBlockChunk* fineOpearteMediaChunk(const QPoint& pos);
    // The row nearest to the point whose track accepts the dragged motion, or -1.
    int fineAcceptMedia(QPoint pos);
    bool dragMotionToTrack(QPoint pos);
    bool checkTrackAcceptMedia(QTrackItemChunk* track, QMotionBlockChunk* motion);
    bool dragMotionToMediaChunk(QMediaBlockChunk* block, int x);

    bool mousePress(QMouseEvent* event) override;
    bool mouseRelease(QMouseEvent* event) override;
    bool mouseMove(QMouseEvent* event) override;
    bool dragEnterEvent(QDragEnterEvent* event) override;
    bool dragMoveEvent(QDragMoveEvent* event) override;
    bool dragLeaveEvent(QDragLeaveEvent* event) override;
    bool dropEvent(QDropEvent* event) override;

signals:
    void emitDragAddMotion(QMimeData* data);
    void emitPressMotionCtrl(QMediaBlockChunk* block);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;

private:
    bool acceptsDragMotion(QMediaBlockChunk* block);
    void resetDragMotion();
    void updateView();

    struct Private;
    Private* d;
};
