#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QtGlobal>

class QBaseKeyframeInfo;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QKeyframeChunk;
class QMediaBlockChunk;
class QMimeData;
class QMouseEvent;
class QTLKeyframeDelegate;

// The keyframe filter of the track view: it selects a keyframe by its mark, drags it between
// its neighbours, deletes selected keyframes, adds keyframes for the host at the playhead or
// at a time, takes keyframes dropped from outside and keeps the playhead on the keyframe
// being worked on. Every add, removal and move is recorded for undo. Keyframe times are
// source times of their block.
class QTLKeyframeEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLKeyframeEventFilter(QWidget* trackView);
    ~QTLKeyframeEventFilter() override;

    // Forgets the current, pressed and dragged keyframe.
    void reRefresh() override;

    QTLKeyframeDelegate* keyframeDelegate();

    // Adds a keyframe at the playhead to the first selected block of every track that takes
    // one, the playhead clamped into the block.
    void addKeyframeSelected(QBaseKeyframeInfo* data);
    // A user edit: refused within 1 ms of another keyframe; recorded, selected, announced.
    QKeyframeChunk* addKeyframeInfo(QMediaBlockChunk* block, qint64 time, QBaseKeyframeInfo* data);
    // Adds or, with replace, reuses the keyframe within 1 ms; no signal, no record.
    QKeyframeChunk* addKeyframeInfoToChunk(QMediaBlockChunk* block, qint64 time, QBaseKeyframeInfo* data,
                                           bool replace);
    // The same, announced: the commands' replay.
    QKeyframeChunk* dddKeyframeInfoToChunkRefresh(QMediaBlockChunk* block, qint64 time, QBaseKeyframeInfo* data,
                                                  bool replace);

    // Removes the first keyframe of the block at exactly that time.
    bool removeKeyframeInfo(QMediaBlockChunk* block, qint64 time);
    // Records, takes out and destroys a keyframe of the block's list; false for any other.
    bool removeKeyframeChunk(QMediaBlockChunk* block, QKeyframeChunk* keyframe);
    // Moves the first keyframe of the block at exactly one time to another.
    bool changeKeyframeTime(QMediaBlockChunk* block, qint64 from, qint64 to);
    // Removes the first selected keyframe of every block; true when there was one.
    bool deleteSelectKeyframeChunk();
    void resetKeyframeCheckState(bool emitChange);

    void seekPlayToKeyframe(QMediaBlockChunk* block, QKeyframeChunk* keyframe);
    void pausePlay();

    // Keyframes dragged in: the host adds each one the drag carries, its time an offset from
    // the drop point, in answer to emitDragAddKeyframe.
    void addDragKeyframeChunk(qint64 offset, QBaseKeyframeInfo* data);
    QMediaBlockChunk* getDragAcceptMediaChunk();
    void setDragKeyframeMedia(QMediaBlockChunk* block);
    void dropFinishRefresh();
    // The block under the point that takes keyframes, with the source time there.
    QMediaBlockChunk* findAcceptKeyframeChunk(const QPoint& pos, qint64& time);
    // The keyframe whose mark is under the point, and its block.
    QKeyframeChunk* findOpearteKeyframeChunk(const QPoint& pos, QMediaBlockChunk** block);

    bool mousePress(QMouseEvent* event) override;
    bool mouseMove(QMouseEvent* event) override;
    bool mouseRelease(QMouseEvent* event) override;
    bool mouseDoubleClick(QMouseEvent* event) override;
    bool dragEnterEvent(QDragEnterEvent* event) override;
    bool dragMoveEvent(QDragMoveEvent* event) override;
    bool dragLeaveEvent(QDragLeaveEvent* event) override;
    bool dropEvent(QDropEvent* event) override;

signals:
    void emitKeyframeSelectChange();
    void emitAddedKeyframe(QMediaBlockChunk* block, QKeyframeChunk* keyframe);
    void emitPressKeyframe(QMediaBlockChunk* block, QKeyframeChunk* keyframe);
    void emitDragAddKeyframe(QMimeData* data);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
    // Several keyframes may be selected this way.
    bool changeKeyframeCheck(QKeyframeChunk* keyframe, int state);
    // Keyframes stay selected only while exactly one block is.
    void mediaBlockSelectChange();
    void setMediaKeyframeUnSelect(QMediaBlockChunk* block);
    // The current keyframe is unselected when the playhead leaves it.
    void playTimeChanged(qlonglong time);

private:
    void forgetKeyframesOf(QMediaBlockChunk* block);
    // The block under a drag becomes the accept block, with the drop keyframe where it points.
    QMediaBlockChunk* acceptDragAt(const QPoint& pos);
    void keyframeChanged(QMediaBlockChunk* block);
    void updateView();
    void updateViewport();

    struct Private;
    Private* d;
};
