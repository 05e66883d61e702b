#pragma once

#include "media/analysis/QXBFormatSettingObserver.h"
#include "widgets/windows/QRNWidget.h"

class QCaptureMediaChunk;
class QMediaBlockChunk;
class QMenuBarManager;
class QRNTimeLineWgt;
class QTLMenuManagerDel;
class QTLPlayManager;
class QTLPlayerWgt;
class QTLToolBarWgt;
class QTLTrackAudioDataRefresh;
class QTLTrackMediaDataRefresh;
class QTLXBMediaBkDelegateConrol;
class QTrackMediaDelegate;
class QUndoStack;
class QXBBaseMediaChunk;

// A tool bar over a one-track timeline in the cutter's dark look, with zoom, undo and the
// play manager that keeps the timeline's playhead and a file player in step. What is loaded
// onto the track, and how it is split and removed, is the subclass's.
class QXBBaseTimeLineWgt : public QRNWidget, public QXBFormatSettingObserver
{
    Q_OBJECT

public:
    // The slider's middle, where the zoom ratio is 1.
    static constexpr int kSliderMiddle = 745;

    explicit QXBBaseTimeLineWgt(QWidget* parent = nullptr);
    ~QXBBaseTimeLineWgt() override;

    QTLPlayManager* TLPlayManager() const { return mPlayManager; }
    QRNTimeLineWgt* TimeLineWgt() const { return mTimeLine; }
    QTLToolBarWgt* ToolBarWgt() const { return mToolBarWgt; }
    QTLMenuManagerDel* MenuManagerDel() const { return mMenuManagerDel; }
    QUndoStack* undoStack() const { return mUndoStack; }
    double sliderValue() const { return mSliderValue; }
    void setTLPlayerWgt(QTLPlayerWgt* player);
    void setMenuManager(QMenuBarManager* manager);
    bool isCanUndo() const;
    void setPlayLineEnabled(bool enabled);
    void retranslateUi();

    void resetControlLocation() override;
    virtual void saveMediaInfoList();
    virtual bool AddMediaFile(QXBBaseMediaChunk* media) = 0;
    virtual bool AddMediaFile(QCaptureMediaChunk* media, void* player) = 0;
    virtual void clearMediaFile() = 0;
    virtual void refreshBKChunkUi();

signals:
    // After an edit; nothing listens yet.
    void emitRefreshResListWgt();
    void emitOpenMediaFailed(QCaptureMediaChunk* media);

public slots:
    virtual void OnFitTimeline();
    virtual void OnSliderChange(double value);
    virtual void OnBtnAddScale();
    virtual void OnBtnSubScale();
    virtual void beginMoveChange();
    virtual void tickMoveChange(int pressX, int currentX, int offsetX);
    virtual void blockSelectChange();
    virtual void canUndoOperate(bool enable);
    virtual void canRedoOperate(bool enable);
    virtual void OnBtnUndo();
    virtual void OnBtnRedo();
    virtual void onBtnDeleteBkChunk() = 0;
    virtual void onBtnCutBkChunk() = 0;
    virtual void OnActCopyAction();
    virtual void OnActPasteAction();
    virtual void OnActPlayOrPause();
    virtual void OnActTLToLeft();
    virtual void OnActTLToRight();
    void OnPlaySegment(QMediaBlockChunk* block);
    void doubleClickChunk(QMediaBlockChunk* block);
    void setUndoController(QUndoStack* stack);
    void InitBkChunkPixel();

protected:
    void paintEvent(QPaintEvent* event) override;

    // The subclass's constructor runs these.
    virtual void Init();
    virtual void InitBtn();
    virtual void InitTimeLine();
    virtual void InitCtrl();
    virtual void InitTrackView();
    virtual void InitTickView();
    virtual void InitTrackHeaderView();
    virtual void InitSignView();
    virtual void InitTrackMenu();
    virtual void InitTrackManager();
    virtual void InitTLPlayManager();
    virtual void InitFilter();
    // Empties the play manager, the media delegate and the timeline.
    void OnProjectReCreate();
    void moveSlider(double value);

    QTLToolBarWgt* mToolBarWgt = nullptr;
    QRNTimeLineWgt* mTimeLine = nullptr;
    QTLPlayManager* mPlayManager = nullptr;
    QTLMenuManagerDel* mMenuManagerDel = nullptr;
    QMenuBarManager* mMenuBarManager = nullptr;
    QTrackMediaDelegate* mMediaDelegate = nullptr;
    QTLTrackMediaDataRefresh* mTrackMediaRefresh = nullptr;
    QTLTrackAudioDataRefresh* mTrackAudioRefresh = nullptr;
    QUndoStack* mUndoStack = nullptr;
    QTLPlayerWgt* mTLPlayerWgt = nullptr;
    double mSliderValue = 0;
    double mMoveScaleRatio = 0;
    QTLXBMediaBkDelegateConrol* mBkDelegateControl = nullptr;
};
