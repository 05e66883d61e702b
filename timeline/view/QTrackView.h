#pragma once

#include <QFlags>
#include <QPoint>
#include <QString>
#include <QTableView>

#include <vector>

class QAbstractSlider;
class QMediaBlockChunk;
class QRNTLUndoManager;
class QTLAudioEventFilter;
class QTLHeadTailEventFilter;
class QTLHeadTailManager;
class QTLKeyframeEventFilter;
class QTLMediaChunk;
class QTLMediaSignEventFilter;
class QTLMotionEventFilter;
class QTLMotionManager;
class QTLSpeedRateEventFilter;
class QTLTransitionEventFilter;
class QTLTransitionManager;
class QTrackDelegate;
class QTrackItemChunk;
class QTrackManager;
struct RNTLMediaTimeInfo;

// The track area of the timeline: one row per track, the blocks of each track painted along
// the time axis and edited with the mouse, the keyboard and drag and drop.
class QTrackView : public QTableView
{
    Q_OBJECT

public:
    // The kinds of selection resetOtherMediaCheckState clears.
    enum mediaTypeCheckMutex
    {
        MediaCheckBlock = 1,
        MediaCheckHeadTail = 2,
        MediaCheckTransition = 4
    };
    Q_DECLARE_FLAGS(mediaTypeCheckMutexes, mediaTypeCheckMutex)

    explicit QTrackView(QWidget* parent = nullptr);
    ~QTrackView() override;

    QTrackManager* trackManager();
    QRNTLUndoManager* undoManager();
    QTrackDelegate* trackDelegate();
    QTLSpeedRateEventFilter* speedRateFilter();
    QTLAudioEventFilter* audioFilter();
    QTLTransitionEventFilter* transitionFilter();
    QTLMotionEventFilter* motionFilter();
    QTLMediaSignEventFilter* mediaSignFilter();
    QTLKeyframeEventFilter* keyframeFilter();
    QTLHeadTailEventFilter* headTailFilter();
    QTLTransitionManager* transitionManager();
    QTLMotionManager* motionManager();
    QTLHeadTailManager* headTailManager();

    // Sets the block's times from the record and reports the change with the operation.
    void refreshMediaTimeInfo(RNTLMediaTimeInfo* times, QMediaBlockChunk* block, int operation);
    void getMediaTimeInfo(RNTLMediaTimeInfo* times, QMediaBlockChunk* block);
    bool changeBkChunkCheck(QMediaBlockChunk* block, int state);
    void resetOtherMediaCheckState(QFlags<mediaTypeCheckMutex> kinds);
    void deSelectAllBlock();
    void resetAllMediaCheckState();
    bool trackIsEditEnable(QTrackItemChunk* track);
    void setIsOperating(bool operating);
    bool getIsReverse();

    bool getResizeTipEnable();
    void showBlockTip(bool show, QPoint& pos, QString text);
    QWidget* blockResizeTipsWgt();
    void setToolTipChunk(QTLMediaChunk* block);
    void showCustomTransitionMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);

    bool blockMagnetEable();
    void getAllMediaTimeList(std::vector<long long>& times);
    // The signed smallest distance from a moving time to a target time.
    qint64 fineBlockNearOffest(std::vector<long long>& targets, std::vector<long long>& moving);
    void drawBlockNearLine();
    QPoint viewGlobalPos(QPoint& pos);

    bool moveAutoResizeEnabled();
    qint64 fixedTimeLenght();
    int resizeMaxWidth();
    void horizontalResizeSection(int width);
    int clacMaxBlackWidth();
    QAbstractSlider* viewHScrollBar();
    int horizontalSection();
    void refreshMaxPlayTime();

signals:
    void emitDragEnter();
    void emitDragLeave();
    void emitFinishDrop();
    void emitStartResize();
    void emitEndResize();
    void emitShowCustomContextMenu(QPoint pos);
    void emitIsCanSplit(bool canSplit);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QTrackView::mediaTypeCheckMutexes)
