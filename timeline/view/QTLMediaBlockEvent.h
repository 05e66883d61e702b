#pragma once

#include "timeline/model/QTLBlockDragEdit.h"
#include "timeline/model/blockMediaType.h"

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QAbstractSlider;
class QBlockTipsWgt;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEffectHeadTailChunk;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMediaBlockChunk;
class QMouseEvent;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QScrollBar;
class QTimelinePrivate;
class QTimerEvent;
class QTrackItemChunk;
class QTrackManager;
class QTrackView;
class QWidget;
struct RNTLMediaTimeInfo;

// The mouse gestures on the blocks of one track view: a click selects blocks and head/tail
// effects, a drag on a block body moves the selected blocks, a drag on a block edge trims
// them, a drag on the inner edge of a head or tail effect resizes the selected effects.
// Every step recomputes the blocks from the values saved at the press, so the result follows
// the pointer instead of accumulating. The view forwards its events here first.
class QTLMediaBlockEvent : public QObject
{
    Q_OBJECT

public:
    enum BlockMoveState
    {
        MoveNone = 0,
        MoveLeftEdge = 1,
        MoveRightEdge = 2,
        MoveBody = 3,
        MoveHeadEdge = 4,
        MoveTailEdge = 5
    };
    // Which block times a step lists and snaps.
    enum MouseBlockOperate
    {
        OperateMove = QTLBlockDragEdit::OperateMove,
        OperateLeftEdge = QTLBlockDragEdit::OperateLeftEdge,
        OperateRightEdge = QTLBlockDragEdit::OperateRightEdge
    };
    // A closed interval: of time offsets for moves, of content pixels for edge zones.
    using rangePoint = QTLBlockDragEdit::Range;

    explicit QTLMediaBlockEvent(QTrackView* parent);
    ~QTLMediaBlockEvent() override;

    void setTrackManager(QTrackManager* manager);
    void setResizeTipEnable(bool enable);
    bool getResizeTipEnable();
    QBlockTipsWgt* blockResizeTipsWgt();
    int getBlockMoveState();
    bool isMouseOperating();
    // A drag and drop of blocks over the view runs: reports carry operation 0, nothing is
    // recorded.
    void setDragFile(bool dragging);
    // The timeline recreated its content: no block of the last gesture is kept.
    void reRefresh();

    // Entry points of the view; true when the gesture took the event.
    bool mousePressEvent(QMouseEvent* event);
    bool mouseMoveEvent(QMouseEvent* event);
    bool mouseReleaseEvent(QMouseEvent* event);
    bool keyPressEvent(QKeyEvent* event);
    bool keyReleaseEvent(QKeyEvent* event);
    bool focusOutEvent(QFocusEvent* event);
    bool changeEvent(QEvent* event);
    bool leaveEvent(QEvent* event);
    bool enterEvent(QEvent* event);
    bool dragEnterEvent(QDragEnterEvent* event);
    bool dragMoveEvent(QDragMoveEvent* event);
    bool dropEvent(QDropEvent* event);
    void viewportLeaveEvent(QEvent* event);

    // The gesture a press at the viewport point would start, with what lies under it.
    int mouseBlockDown(QPoint pos, QTrackItemChunk** track, QMediaBlockChunk** block, QEffectHeadTailChunk** effect);
    bool mouseMoveBlockOperate(QMouseEvent* event);

    // Moves.
    bool mouseGlobalMoveBlockEvent(QMouseEvent* event);
    bool isCanGlobalVerticalMove(int rowOffset, QMouseEvent* event);
    bool vertiacalMoveToRow(int rowOffset);
    bool globalhorizontalMove(QMouseEvent* event);
    void getMoveEnableRange(QTrackItemChunk* track, std::vector<rangePoint>& ranges, int pressX, int currentX,
                            bool ghost);
    bool dragMoveBlockEvent(QMouseEvent* event);
    // A press record at the viewport point, so that the next drag moves act as a body drag.
    void initBlockPressOperate(QPoint& pos);
    bool dropBlockEvent(QDropEvent* event);
    bool dragLeaveEvent(QDragLeaveEvent* event);
    QMediaBlockChunk* findMediaBlock(QPoint pos);
    void allMainTrackSort();
    void mainTrackResort(QTrackItemChunk* track);

    // Trims.
    bool mouseGlobalMoveLeftBlockEvent(QMouseEvent* event);
    bool mouseGlobalMoveRightBlockEvent(QMouseEvent* event);
    bool mouseGlobalMoveResizeTranEvent(QMouseEvent* event);

    // Snapping.
    void blockNearOperate(QMouseEvent* event, MouseBlockOperate operate);
    void getBlockTimeList(std::vector<qint64>& times, bool selected, MouseBlockOperate operate);
    // The signed difference time - candidate of the nearest pair; 0 when a list is empty.
    qint64 fineBlockNearOffest(std::vector<qint64>& candidates, std::vector<qint64>& times);
    void blockOffestToTime(qint64 offset, MouseBlockOperate operate);

    // Drag ghosts.
    std::vector<QMediaBlockChunk*>& getMoveFakeBlockChunks();
    void releaseMoveChunk();
    void endMoveChunkSet(bool add);
    // Ghost-move mode: at the first drag step every selected block gets a ghost that the
    // gesture moves; the release applies the ghosts' places in one recorded edit.
    void startMoveChunkInit();
    bool isOperateChunkLocationChange();
    // Lays the track's real blocks gap-free from 0; true when their order changed.
    bool trackAutoResort(QTrackItemChunk* track);

    // Feedback.
    void findTrannBlockMoveRange(QMediaBlockChunk* block, std::vector<rangePoint>& ranges);
    void showBlockInfo();
    void showBlockTrimInfo(QPoint& pos, QString start, QString duration);
    void showTranBlockInfo(QPoint& pos, QString duration);
    void showBlockTip(bool show, QPoint& pos, QString text);
    // The auto-scroll tick interval in ms for a pointer that many pixels (less one) outside.
    static int autoScrollInterval(int outside);

    QTrackItemChunk* findTrackItemChunk(QPoint pos);
    QEffectHeadTailChunk* findHeadTailBlock(QPoint pos, QMediaBlockChunk* block);
    void resetPressEvent(QMouseEvent* event);
    // Clicks without a gesture, for hosts that drive selection themselves.
    bool mousePressBlockEvent(QMouseEvent* event);
    bool mouseReleaseBlockEvent(QMouseEvent* event);
    bool mousePressBlockAccept(QMouseEvent* event, QMediaBlockChunk* block);
    bool mousePressBlockOpearte(QMouseEvent* event);
    void resetEffectCheckState();
    bool blockMoveRelease(QMouseEvent* event);
    void updatePlayMaxTime();
    static QString getTypeString(blockMediaType type);

    // Forwarders to the view.
    QWidget* viewport();
    QScrollBar* verticalScrollBar();
    QAbstractSlider* viewHScrollBar();
    QAbstractItemModel* model();
    QRNTLUndoManager* undoManager();
    QTimelinePrivate* TimelineInfo();
    QRect visualRect(const QModelIndex& index);
    QModelIndex indexAt(const QPoint& pos);
    void setCursor(Qt::CursorShape shape);
    void update();
    bool isActiveWindow();
    qint64 fixedTimeLenght();
    int getPressRespondWidth();
    int getPressHTEffRespondWidth();
    void resetBlockCheckState();

public slots:
    void mediaDeleted(QMediaBlockChunk* block);
    void headTailMediaDeleted(QEffectHeadTailChunk* effect);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool mouseBlockDownOperate(QMouseEvent* event);
    bool mousePressBlockCheckChange(bool multi, QMediaBlockChunk* block);
    void selectPressEffect(bool multi);
    void saveBlockPressMaxTime();
    bool mouseBlockUpOperate(QMouseEvent* event);
    void bodyClickSelection(QMouseEvent* event, QMediaBlockChunk* block);
    void selectAtPress(QMouseEvent* event, QMediaBlockChunk* block);
    void saveUndoOperate();
    void updataMoveCommands();
    void updateOperateBlock();
    void stopOperateTimer();
    void autoScrollStartStop(QMouseEvent* event);
    void autoScrollTick();
    void hoverCursor(QMouseEvent* event);
    void dropStaleGhosts();
    QMediaBlockChunk* blockUnder(QTrackItemChunk* track, int contentX);
    // The time the pointer lies from the press.
    qint64 pressOffset(QMouseEvent* event);
    QTLBlockDragEdit& dragEdit();
    QTrackItemChunk* trackOfIndex(const QModelIndex& index);
    QTrackItemChunk* trackOfRow(int row);
    int rowCount();
    QPoint contentPoint(const QPoint& viewportPoint);
    int hScrollValue();
    int vScrollValue();
    qint64 currentMaxEnd();
    QRNTimeLineWgt* timeline();

    struct Private;
    Private* d;
};

void printMediaTimeInfo(RNTLMediaTimeInfo info);
