#pragma once

#include "timeline/model/QTLBlockDropper.h"
#include "timeline/model/blockMediaType.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTableView>

#include <vector>

class IBaseChunk;
class QAbstractItemModel;
class QAbstractSlider;
class QAuxiliaryLineDelegate;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEffectHeadTailChunk;
class QMediaBlockChunk;
class QMimeData;
class QMouseEvent;
class QPainter;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QScrollBar;
class QTLAudioEventFilter;
class QTLBlockEditor;
class QTLBaseTrackViewEventFilter;
class QTLCutEventFilter;
class QTLHeadTailEventFilter;
class QTLHeadTailManager;
class QTLKeyframeEventFilter;
class QTLMediaBlockEvent;
class QTLMediaChunk;
class QTLMediaSignEventFilter;
class QTLMotionEventFilter;
class QTLMotionManager;
class QTLPlayControl;
class QTLSpeedRateEventFilter;
class QTLTransitionEventFilter;
class QTLTransitionManager;
class QTimeSignView;
class QTimelinePrivate;
class QBlockTipsWgt;
class QTrackDelegate;
class QTrackHeaderView;
class QTrackItemChunk;
class QTrackManager;
class QTrackModel;
class QTrackSortModel;
struct RNTLMediaTimeInfo;

// The track area of the timeline: one row per track, the blocks of each track painted along
// the time axis and edited with the mouse, the keyboard and drag and drop. Its parent is the
// timeline widget, through which it reaches the converter and the ruler. The eight filters
// on its viewport are its children; the one installed last is asked first.
class QTrackView : public QTableView
{
    Q_OBJECT

public:
    enum BlockOperateMode
    {
        BlockOperateDirect = 0,
        BlockOperateGhost = 1
    };
    enum TrackOperateMode
    {
        TrackOperateVisibleOnly = 0,
        TrackOperateHiddenToo = 1
    };
    // 0 splits only the selected blocks, any other value every block under the time.
    enum TLApartPolicy
    {
        ApartSelected = 0,
        ApartAll = 1
    };
    // The kinds of selection resetOtherMediaCheckState clears.
    enum mediaTypeCheckMutex
    {
        MediaCheckBlock = 1,
        MediaCheckHeadTail = 2,
        MediaCheckTransition = 4
    };
    Q_DECLARE_FLAGS(mediaTypeCheckMutexes, mediaTypeCheckMutex)

    typedef QString (*MediaStringCallback)(QMediaBlockChunk*);
    typedef void (*DrawEmptyStateCallback)(QPainter*, QRect, void*);

    explicit QTrackView(QWidget* parent = nullptr);
    ~QTrackView() override;

    // Virtual operations in slot order: drags arriving through the track header.
    virtual void dragEnterHeadViewEvent(QDragEnterEvent* event);
    virtual void dragLeaveHeadViewEvent(QDragLeaveEvent* event);
    virtual void dragMoveHeadViewEvent(QDragMoveEvent* event);
    virtual void dropHeadViewEvent(QDropEvent* event);

    void setBlockOperateMode(BlockOperateMode mode);
    BlockOperateMode blockOperateMode();
    void setTrackOperateMode(TrackOperateMode mode);
    TrackOperateMode trackOperateMode();
    // False for no track, a locked track, and a hidden one unless hidden tracks stay editable.
    bool trackIsEditEnable(QTrackItemChunk* track);
    void setMediaSwapTrackEnable(bool enable);
    bool isMediaSwapTrackEnable();
    void setBlockAbutSortEnable(bool enable);
    bool isBlockAbutSortEnable();
    // Lays the blocks end to end from time 0, in list order; drag ghosts are skipped.
    void changeMediaSortList(std::vector<IBaseChunk*>& list);

    void setUndoManager(QRNTLUndoManager* undoManager);
    QRNTLUndoManager* undoManager();
    void setTrackModel(QTrackModel* model);
    void setTrackSortModel(QTrackSortModel* model);
    void setTrackDelegate(QTrackDelegate* delegate);
    QTrackDelegate* trackDelegate();
    void setNearLineDelegate(QAuxiliaryLineDelegate* delegate);
    void setTimeSignView(QTimeSignView* view);
    void setTrackHeaderView(QTrackHeaderView* header);
    QTrackHeaderView* trackHeaderView();
    void setTrackManager(QTrackManager* manager);
    QTrackManager* trackManager();
    void setPlayControl(QTLPlayControl* control);
    QTLPlayControl* playControl();

    QTLHeadTailEventFilter* headTailFilter();
    QTLSpeedRateEventFilter* speedRateFilter();
    QTLAudioEventFilter* audioFilter();
    QTLMotionEventFilter* motionFilter();
    QTLKeyframeEventFilter* keyframeFilter();
    QTLTransitionEventFilter* transitionFilter();
    QTLMediaSignEventFilter* mediaSignFilter();
    QTLCutEventFilter* cutFilter();
    QTLHeadTailManager* headTailManager();
    QTLTransitionManager* transitionManager();
    QTLMotionManager* motionManager();

    void setMoveAutoResizeEnabled(bool enable);
    // True only without a fixed time length.
    bool moveAutoResizeEnabled();
    void setBackgroundColor(QColor color);
    QColor getBackgroundColor();
    void setFrameSelectColor(QColor fill, QColor border);
    void setBlockMagnetEable(bool enable);
    bool blockMagnetEable();
    void setShowToolTip(bool show);
    void setDragFileFormat(QString suffixes);
    void setDragAcceptFormat(QString format);
    void setDragAcceptEffectFormat(QString format);
    void setdragDirEnable(bool enable);
    void setContentMenuEnable(bool enable);
    void setRightAppendEnable(bool enable);
    bool getRightAppendEnable();
    void setApartPolicy(TLApartPolicy policy);
    TLApartPolicy apartPolicy();
    void setPressRespondWidth(int width);
    int getPressRespondWidth();
    void setPressHTEffRespondW(int width);
    int getPressHTEffRespondWidth();
    void setPressPlaySeekEnable(bool enable);
    void setIsOperating(bool operating);
    bool getIsOperating();
    void setUiTipMediaTypeString(MediaStringCallback callback);
    void setUiToolTipMediaStringCb(MediaStringCallback callback);
    void setUiDrawEmptyStateBgCallback(DrawEmptyStateCallback callback);
    // Whether the tracks are shown in reversed order (the timeline's setting).
    bool getIsReverse();
    void setViewHScrollBar(QScrollBar* bar);
    QAbstractSlider* viewHScrollBar();
    QRNTimeLineWgt* timeline();
    QTrackItemChunk* trackOfRow(int row);
    QTimelinePrivate* TimelineInfo();

    // Content width and scroll range.
    int clacMaxBlackWidth();
    qint64 playValidDuration();
    void horizontalResizeSection(int width);
    void resizeMaxWidth();
    int horizontalSection();
    qint64 fixedTimeLenght();
    void showIndexValidLocation(int row);
    bool mouseInView(QWidget* widget, QMargins margins);
    void refreshMaxPlayTime();
    QPoint dropPoint();
    void setDropPoint(QPoint point);
    void refreshEmptyTrack();
    void reRefresh();
    void resetEffectCheckState();
    void setBlockDragState(bool dragging);

    // Mirrors the kept source range and marks the block reversed.
    void setMediaReverse(QMediaBlockChunk* block, bool reversed);
    void selectBlock(QMediaBlockChunk* block, bool select);
    void clearClipboard();
    bool clipboardIsEmpty();

    // Keys of the timeline.
    void selectAllBlock();
    void deleteAllSelectBlock();
    void copyBlockChunk();
    void pasteBlockChunk();
    void shearBlockChunk();

    // Trims outside a gesture, each one undo step. The first selected block of each track
    // strictly around the playhead (or the time) loses the part before or after it.
    void trimBlockChunkToPlayhead(bool fromStart);
    void trimBlockChunkToTime(bool fromStart, qint64 time);
    // Moves one edge of the block to the time within its source, neighbours, minimum and
    // maximum; the new time of the edge, -1 for a null block.
    qint64 trimBkChunk(QMediaBlockChunk* block, qint64 time, bool leftEdge);
    // The later blocks of the track follow the block's end.
    void changeBkChunkDuration(QMediaBlockChunk* block, qint64 duration);
    // The speed is lowered so that the block fits before the next one and above its minimum;
    // the speed set is written back. False when nothing was set. Not recorded for undo.
    bool changeBkChunkSpeed(QMediaBlockChunk* block, unsigned int& speed);
    // Sets the block's times from the record and reports the change with the operation.
    void refreshMediaTimeInfo(RNTLMediaTimeInfo* times, QMediaBlockChunk* block, int operation);
    void getMediaTimeInfo(RNTLMediaTimeInfo* times, QMediaBlockChunk* block);
    bool changeBkChunkCheck(QMediaBlockChunk* block, int state);
    void resetOtherMediaCheckState(QFlags<mediaTypeCheckMutex> kinds);
    void deSelectAllBlock();
    void resetAllMediaCheckState();
    void setResizeTipEnable(bool enable);
    bool getResizeTipEnable();
    void showBlockTip(bool show, QPoint& pos, QString text);
    QBlockTipsWgt* blockResizeTipsWgt();
    void setToolTipChunk(QTLMediaChunk* block);
    void showCustomTransitionMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);
    void getAllMediaTimeList(std::vector<long long>& times);
    // The signed smallest distance from a moving time to a target time.
    qint64 fineBlockNearOffest(std::vector<long long>& targets, std::vector<long long>& moving);
    void drawBlockNearLine();
    // Viewport point to content point.
    QPoint viewGlobalPos(QPoint& pos);

    // Selection, seek, hit test and snap positions.
    QTLMediaBlockEvent* blockEvent();
    void resetBlockCheckState();
    void setlectTrackAllBlockChunk(int row);
    void rippleDeleteAllSelectBlock();
    void getCheckList(QList<QMediaBlockChunk*>& list);
    bool changedCheckState(QList<QMediaBlockChunk*>& list);
    // The rubber band between two content points, in viewport coordinates.
    QRect getSelectRect(const QPoint& first, const QPoint& second);
    bool canSeekToMedia(bool forward);
    void seekToMedia(bool forward);
    void getInfoForPoint(const QPoint& pos, QTrackItemChunk** track, QMediaBlockChunk** block);
    int getTrackRow(const QPoint& pos);
    int getTrackSourceRow(const QPoint& pos);
    QMediaBlockChunk* findMediaBlock(QPoint pos);
    void allMainTrackSort();
    // Snapshots the selected blocks at the start of a gesture and collects the snap positions.
    void saveBlockPressPos(bool saveUndo);
    std::vector<qint64>& getNearPosList();
    void findDrawBearLine(int row, int leftX, int rightX);

    // Split at a time: the block keeps its left part, a copy of it takes the right part.
    void cutApartSelectChunk();
    void cutApartSelectChunkForTime(qint64 time);
    // At most one block per editable track, in display order.
    void getApartMediaListForTime(QList<QMediaBlockChunk*>& list, qint64 time);
    QMediaBlockChunk* getApartTrackMediaForTime(QTrackItemChunk* track, qint64 time, bool selectedOnly);
    bool cutApartMediaListForTime(QList<QMediaBlockChunk*> list, qint64 time, bool selectedOnly,
                                  QMediaBlockChunk* dropped, bool keepGroups);
    bool cutApartTrackForTime(QTrackItemChunk* track, qint64 time, bool selectedOnly, QMediaBlockChunk* dropped);
    bool checkIsSelectInPlayhead();

    // Rubber band, context menu and tooltip of the view's own mouse handling.
    void mousePressFrameSelect(QMouseEvent* event);
    void mouseFrameSelect(QMouseEvent* event);
    void updateFrameSelect();
    void releaseShowContextMenu(QMouseEvent* event);
    void updateToolTipChunk(QPoint& pos);

    // Drag and drop: files from outside and blocks from the host's lists.
    bool acceptDragEnterEvent(QDragEnterEvent* event);
    bool acceptDragMoveEvent(QDragMoveEvent* event);
    bool acceptDragLeaveEvent(QDragLeaveEvent* event);
    bool acceptDropEvent(QDropEvent* event);
    bool IsSupportSuffix(QString suffix);
    // A new unattached block listed for the running drop; null for a duration below 1.
    QMediaBlockChunk* addDragFileBlockChunk(qint64 duration, blockMediaType type);
    void dropFinishRefresh(bool fileDrop);
    QTrackItemChunk* findAcceptDropTrack(QPoint& pos, qint64 total, int& row, bool fileDrop);
    void dragLeaveRemoveTempBlock();

    // Adding and pasting at a time: the blocks go to the first row free over their whole
    // stretch, or to a new track, and end up selected.
    bool addBlockChunkToPlayTime(QList<QMediaBlockChunk*>& blocks, bool searchBelow, int startRow);
    bool addBlockChunkForTime(qint64 time, QList<QMediaBlockChunk*>* blocks, bool searchBelow, int startRow);
    // -1 when no row is free.
    int findCanAddStartRow(qint64 time, qint64 length, int startRow, bool searchBelow);
    // The view row -1 gives none.
    void pasteBlockChunkForTime(qint64 time, int viewRow);
    void pasteBlockChunkForPoint(QPoint& pos);
    int findCanPasteStartRow(qint64 time, int startRow, bool rowGiven);
    // Fits the block into the fixed timeline length: cut back at the end, or refused.
    bool correctBlockChunk(QMediaBlockChunk* block);

    // Edits from keys and menus wait while a gesture is assembling its own edit.
    bool isGestureRunning();

public slots:
    void timeScaleChange();
    void horizontalValueChange(int value);
    void sectionResizedItem(int row, int oldSize, int newSize);
    void OnToolTipTimer();
    void blockChunkDeleted(QMediaBlockChunk* block, bool released);
    void headTailChunkDeleted(QEffectHeadTailChunk* effect);
    void checkSplitEnable(qint64 time);

signals:
    void emitDropFiles(QStringList files);
    void emitDropAddChunk(QMimeData* data);
    void emitDropAddEffect(QMimeData* data);
    void emitShowCustomContextMenu(QPoint pos);
    void emitCopyBlockChange();
    void emitDragEnter();
    void emitDragLeave();
    void emitFinishDrop();
    void emitStartResize();
    void emitEndResize();
    void emitIsCanSplit(bool canSplit);
    void emitDoubleClickMediaChunk(QMediaBlockChunk* block);
    void emitSplitMergeGroup(int& merge);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void updateGeometries() override;

private:
    // The model edits, with the view's own side effects as hooks.
    QTLBlockEditor blockEditor();
    // Rows where blocks are placed: the track model's when one is set, else the view's.
    QAbstractItemModel* placementModel();
    QTrackItemChunk* placementTrack(int row);
    int placementToViewRow(int row);
    void clearPlacementSelection();
    // Refreshes after adding or pasting and scrolls to the row placed on.
    void finishPlacement(int row);
    // The scroll values: viewport point plus offset is content point.
    QPoint contentOffset();
    void autoScrollTick();
    void setHoverGroup(int group);
    QString toolTipText(QTLMediaChunk* block);
    // Takes the drag ghosts off their tracks, unlinks them and deletes them.
    void releaseDragGhosts();
    int viewRowOf(QTrackItemChunk* track);
    // The tracks of the rows as shown, top to bottom.
    QList<QTrackItemChunk*> shownTracks();
    // Where a drop at the viewport point lands: the row under it (-1 for none), its time and
    // the dropper's kind of drop.
    int dropRowAt(const QPoint& pos);
    qint64 dropTimeAt(const QPoint& pos);
    QTLBlockDropper::DropKind dropKind(bool fileDrop);

    struct Private;
    Private* d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QTrackView::mediaTypeCheckMutexes)
