/*
 * Assembles the cutter's timeline page; Init must run once after construction. Init builds, in
 * order, the tool bar, the configured QRNTimeLineWgt with its views, colours, refresh objects and
 * block menu, then the settings-only play manager, and last the signal wiring, which needs all of
 * them. Requests from the tool bar, the menu bar and the block menu meet in the same slots for
 * undo, redo, delete, split and zoom. The undo stack from setUndoController drives undo and redo
 * in both bars. Zoom keeps mSliderValue in step with the tool bar slider and converts between
 * slider values and the tick view's scale ratio, and playback requests go to the QTLPlayerWgt
 * given by setTLPlayerWgt.
 */
#include "playback/cutter/QXBBaseTimeLineWgt.h"

#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/cutter/QMenuBarManager.h"
#include "playback/cutter/QTLMenuManagerDel.h"
#include "playback/cutter/QTLPlayerWgt.h"
#include "playback/cutter/QTLToolBarWgt.h"
#include "playback/cutter/QTLXBMediaBkDelegateConrol.h"
#include "playback/cutter/ToolTipMediaStringCallback.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "playback/refresh/QTLTrackAudioDataRefresh.h"
#include "playback/refresh/QTLTrackMediaDataRefresh.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/effects/QTLMotionDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"
#include "timeline/view/QTLCutEventFilter.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNBaseSlider.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/controls/QRNScrollBar.h"

#include <QUndoStack>

#include <cmath>

namespace {

const QColor kTimelineBg(39, 41, 50);
const QColor kTrackBg(32, 32, 34);
const QColor kPlayLine(241, 66, 103);

QString resourceImage(const char* name)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String(name);
}

QImage resourcePicture(const char* name) { return QImage(resourceImage(name)); }

void setInAllGroups(QPalette& palette, QPalette::ColorRole role, const QColor& colour)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
}

} // namespace

QXBBaseTimeLineWgt::QXBBaseTimeLineWgt(QWidget* parent)
    : QRNWidget(parent)
    , QXBFormatSettingObserver(nullptr)
{
}

QXBBaseTimeLineWgt::~QXBBaseTimeLineWgt()
{
    // The stack is emptied with the timeline; the tool bar it would tell goes first.
    if (mUndoStack)
        disconnect(mUndoStack, nullptr, this, nullptr);
    // The play manager was created on the timeline, so it is deleted before the timeline.
    delete mPlayManager;
    mPlayManager = nullptr;
    delete mTimeLine;
    mTimeLine = nullptr;
    // The media delegate is ended with release() rather than deleted.
    if (mMediaDelegate)
        mMediaDelegate->release();
    delete mMenuManagerDel;
    // The block colour delegate has no parent; it is deleted here, after the timeline that used
    // it.
    delete mBkDelegateControl;
}

void QXBBaseTimeLineWgt::Init()
{
    // The order matters: InitCtrl connects to the tool bar and the timeline views, so both must
    // exist first, and retranslateUi sets the texts last.
    InitBtn();
    InitTimeLine();
    InitTLPlayManager();
    InitCtrl();
    retranslateUi();
}

void QXBBaseTimeLineWgt::InitBtn() { mToolBarWgt = new QTLToolBarWgt(this); }

void QXBBaseTimeLineWgt::InitTimeLine()
{
    // Set through QTLBasePrivateCommonApi before the timeline is created.
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    mTimeLine = new QRNTimeLineWgt(0, this);
    QPalette palette = mTimeLine->palette();
    setInAllGroups(palette, QPalette::Window, kTimelineBg);
    mTimeLine->setPalette(palette);

    auto* vertical = new QRNScrollBar(Qt::Vertical, mTimeLine);
    QInitCtrlStyle::InitRnScrollBar(vertical, QColor(68, 70, 87), kTimelineBg, 1);
    mTimeLine->setVerticalScrollBar(vertical);
    // The vertical bar is hidden, and InitTrackView also turns the view's vertical scroll bar off.
    vertical->hide();
    auto* horizontal = new QRNScrollBar(Qt::Horizontal, mTimeLine);
    QInitCtrlStyle::InitRnScrollBar(horizontal, QColor(68, 70, 87), kTimelineBg, 1);
    horizontal->setFixedHeight(8);
    mTimeLine->setHorizontalScrollBar(horizontal);
    mTimeLine->show();
    mTimeLine->setEmptyTrackHide(true);

    // The block menu needs the track view as its parent widget, so InitTrackMenu follows
    // InitTrackView.
    InitTickView();
    InitTrackView();
    InitTrackHeaderView();
    InitSignView();
    InitTrackManager();
    InitTrackMenu();

    // The playhead button image is set only when an auxiliary line delegate exists.
    if (QAuxiliaryLineDelegate* lines = mTimeLine->auxiliaryLineDelegate()) {
        lines->setPlayControl(mTimeLine->playControl());
        lines->setPlayLineColor(kPlayLine);
        mTimeLine->playControl()->setPlayBtnImage(resourceImage("/image/Cutter/pro_head.png"), false);
    }
    // Only the cutter's own keys act.
    mTimeLine->setTLShortcutEnabled(false);
    InitFilter();
}

void QXBBaseTimeLineWgt::InitTickView()
{
    mTimeLine->setTickViewHeight(18);
    QTimeTickView* ruler = mTimeLine->timeTickView();
    ruler->setFixedTimeOffset(1);
    QPalette palette = ruler->palette();
    palette.setColor(QPalette::Active, QPalette::Window, kTimelineBg);
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(150, 160, 177));
    setInAllGroups(palette, QPalette::Link, QColor(150, 160, 177));
    ruler->setPalette(palette);
    QInitCtrlStyle::InitFont(ruler, 10, false);
    ruler->setTickTextBottomGap(5);
    ruler->setTickLineHeight(2, 4);
    // By default, 200 pixels of ruler stand for 20000000 time units.
    ruler->setDefaultTickPixel(200);
    ruler->setDefaultTickTime(20000000);
}

void QXBBaseTimeLineWgt::InitTrackView()
{
    QTrackView* view = mTimeLine->trackViewView();
    view->setUiToolTipMediaStringCb(&ToolTipMediaStringCallback);
    view->setdragDirEnable(false);
    view->setBackgroundColor(kTrackBg);
    view->setBlockMagnetEable(false);
    view->setRightAppendEnable(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setApartPolicy(QTrackView::ApartAll);
    view->setPressRespondWidth(8);
    // One blank: no dropped file matches.
    view->setDragFileFormat(QStringLiteral(" "));

    QTrackDelegate* tracks = view->trackDelegate();
    tracks->setFrameWidth(1);
    tracks->setFrameSelectWidth(1);
    tracks->setFrameRoundWidth(4);
    tracks->setBgColor(kTrackBg, kTrackBg);
    QPalette trackPalette = tracks->palette();
    trackPalette.setColor(QPalette::Active, QPalette::Window, kTrackBg);
    trackPalette.setColor(QPalette::Disabled, QPalette::Window, kTrackBg);
    trackPalette.setColor(QPalette::Inactive, QPalette::Window, QColor(255, 255, 255, 0));
    setInAllGroups(trackPalette, QPalette::Link, kTrackBg);
    tracks->setPalette(trackPalette);

    QTrackBlockDelegate* blocks = tracks->trackBlockDelegate();
    // Created without a parent; the destructor deletes it.
    mBkDelegateControl = new QTLXBMediaBkDelegateConrol;
    blocks->setDelegateControl(mBkDelegateControl);
    blocks->setIconDrawType(QTrackBlockDelegate::DI_Fill);
    QPalette blockPalette = blocks->palette();
    blockPalette.setColor(QPalette::Active, QPalette::Window, QColor(36, 34, 35));
    blockPalette.setColor(QPalette::Active, QPalette::Link, QColor(220, 49, 99));
    blockPalette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    blockPalette.setColor(QPalette::Active, QPalette::Shadow, Qt::white);
    blockPalette.setColor(QPalette::Active, QPalette::Highlight, Qt::white);
    blockPalette.setColor(QPalette::Inactive, QPalette::Link, QColor(108, 32, 54));
    blocks->setPalette(blockPalette);
    QFont font = view->font();
    font.setPixelSize(13);
    blocks->setFont(font);
    if (QTLMotionDelegate* motions = blocks->motionDelegate())
        motions->setFont(font);

    QTrackBlockDrawAttribute look = blocks->drawAttribute();
    look.iconRect = QRect(QPoint(0, -1), QPoint(-2, 58));
    look.iconRatioHeight = 3.0;
    look.iconRatioWidth = 3.0;
    look.reverseIcon = resourcePicture("/image/reverse.png");
    look.drawVideoImage = true;
    look.fastSeekMode = false;
    look.drawBlockIcon = false;
    look.refreshTrackData = false;
    look.refreshTrackAudioData = true;
    look.drawTrackAudioData = true;
    look.textLeftOffset = 7;
    look.textTopOffset = -56;
    look.textBackground = true;
    look.textBackgroundColor = QColor(0, 0, 0, 125);
    look.textBackgroundRadius = 3;
    // Every block shows handles, with separate images for selected and unselected blocks.
    look.showHandles = true;
    look.leftHandleSelectedImage = resourcePicture("/image/Cutter/left_move.png");
    look.rightHandleSelectedImage = resourcePicture("/image/Cutter/right_move.png");
    look.handlesOnAllBlocks = true;
    look.leftHandleImage = resourcePicture("/image/Cutter/left_move_1.png");
    look.rightHandleImage = resourcePicture("/image/Cutter/right_move_1.png");
    blocks->setDrawAttribute(look);

    if (QTLAudioDelegate* waves = blocks->audioDelegate()) {
        QPalette wavePalette = waves->palette();
        wavePalette.setColor(QPalette::Active, QPalette::Window, QColor(0, 0, 0, 100));
        wavePalette.setColor(QPalette::Active, QPalette::Link, Qt::white);
        wavePalette.setColor(QPalette::Active, QPalette::LinkVisited, QColor(30, 251, 212));
        wavePalette.setColor(QPalette::Active, QPalette::Mid, QColor(22, 164, 161, 153));
        wavePalette.setColor(QPalette::Active, QPalette::Button, QColor(205, 205, 205));
        wavePalette.setColor(QPalette::Active, QPalette::Shadow, QColor(64, 66, 68));
        wavePalette.setColor(QPalette::Inactive, QPalette::LinkVisited, QColor(33, 124, 89));
        waves->setPalette(wavePalette);
        QTLAudioDrawAttribute waveLook = waves->audioDrawAttribute();
        waveLook.fadeAreaFilled = false;
        waves->setAudioDrawAttribute(waveLook);
    }
}

void QXBBaseTimeLineWgt::InitTrackHeaderView()
{
    // With zero width and a hidden header, the tracks start at the timeline's left edge.
    mTimeLine->setHeaderWidth(0);
    QTrackHeaderView* header = mTimeLine->trackHeaderView();
    header->setDefaultSectionSize(150);
    header->hide();
}

// The marker strip has no markers to show in this build; it keeps its own look.
void QXBBaseTimeLineWgt::InitSignView() {}

void QXBBaseTimeLineWgt::InitTrackManager()
{
    QTrackManager* tracks = mTimeLine->trackManager(false);
    QMediaDataRefresh* refresh = tracks ? tracks->mediaDataRefreshObject() : nullptr;
    // Without a track manager or a refresh object, no refresh objects are created.
    if (!refresh)
        return;
    mTrackMediaRefresh = new QTLTrackMediaDataRefresh(nullptr);
    refresh->setFixedTrackRefreshObject(mTrackMediaRefresh, true);
    mTrackAudioRefresh = new QTLTrackAudioDataRefresh(nullptr);
    refresh->setFixedTrackAudioRefreshObject(mTrackAudioRefresh, true);
    refresh->setAudioWavePolicy(QBaseAudioRefreshObject::AudioWavePolicy(2));
}

void QXBBaseTimeLineWgt::InitTrackMenu()
{
    // The delegate has no QObject parent; the destructor deletes it.
    mMenuManagerDel = new QTLMenuManagerDel(mTimeLine, nullptr);
    if (QTLMenuManager* menus = mTimeLine->menuManager()) {
        menus->setMenuDelegate(mMenuManagerDel);
        // The timeline's own track menus get the same style as the block menu.
        for (QMenu* menu : menus->trackMenus())
            QInitCtrlStyle::InitRnMenu(menu);
    }
    // The block menu's Remove and Split share their handlers with the tool bar and the menu bar.
    connect(mMenuManagerDel, &QTLMenuManagerDel::emitActDeleteBKChunk, this, &QXBBaseTimeLineWgt::onBtnDeleteBkChunk);
    connect(mMenuManagerDel, &QTLMenuManagerDel::emitActSplitBKChunk, this, &QXBBaseTimeLineWgt::onBtnCutBkChunk);
}

void QXBBaseTimeLineWgt::InitTLPlayManager()
{
    mMediaDelegate = new QTrackMediaDelegate(nullptr);
    mPlayManager = new QTLPlayManager(mTimeLine, nullptr);
    // The media delegate is given before the play type is set.
    mPlayManager->setMediaDelegate(mMediaDelegate);
    mPlayManager->setAudioPlayerWaveEnable(true);
    // No player of its own: the cutter's player plays the recording's file.
    mPlayManager->setPlayType(QTLPlayManager::SettingsOnly, true);
}

void QXBBaseTimeLineWgt::InitFilter()
{
    if (QTLAudioEventFilter* audio = mTimeLine->trackViewView()->audioFilter()) {
        if (QTLAudioDelegate* waves = audio->audioDelegate()) {
            // Waveforms are drawn but cannot be edited.
            waves->setAudioDrawEnable(true);
            waves->setAuidoEditEnable(false);
        }
    }
}

void QXBBaseTimeLineWgt::InitCtrl()
{
    QTrackView* view = mTimeLine->trackViewView();
    QTimeTickView* ruler = mTimeLine->timeTickView();
    // Split follows the track view's emitIsCanSplit, while Delete follows blockSelectChange.
    connect(view, &QTrackView::emitIsCanSplit, mToolBarWgt, &QTLToolBarWgt::setCutEnable);
    // A ruler drag first snapshots the zoom in beginMoveChange, and each move then rescales in
    // tickMoveChange.
    connect(ruler, &QTimeTickView::emitBeginMoveChange, this, &QXBBaseTimeLineWgt::beginMoveChange);
    connect(ruler, &QTimeTickView::emitMoveChange, this, &QXBBaseTimeLineWgt::tickMoveChange);
    // A double click plays that block alone as a segment.
    connect(view, &QTrackView::emitDoubleClickMediaChunk, this, &QXBBaseTimeLineWgt::doubleClickChunk);
    // The selection signal is connected only when a track manager exists.
    if (QTrackManager* tracks = mTimeLine->trackManager(false))
        connect(tracks, &QTrackManager::emitBlockSelectChange, this, &QXBBaseTimeLineWgt::blockSelectChange);
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnFitTL, this, &QXBBaseTimeLineWgt::OnFitTimeline);
    connect(mToolBarWgt, &QTLToolBarWgt::emitSliderChangeScale, this, &QXBBaseTimeLineWgt::OnSliderChange);
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnAddScale, this, &QXBBaseTimeLineWgt::OnBtnAddScale);
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnSubScale, this, &QXBBaseTimeLineWgt::OnBtnSubScale);
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnUndo, this, &QXBBaseTimeLineWgt::OnBtnUndo);
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnRedo, this, &QXBBaseTimeLineWgt::OnBtnRedo);
    connect(mToolBarWgt, &QTLToolBarWgt::emitOnBtnDeleteBlock, this, &QXBBaseTimeLineWgt::onBtnDeleteBkChunk);
}

void QXBBaseTimeLineWgt::retranslateUi()
{
    // The null checks let this run before Init.
    if (mToolBarWgt)
        mToolBarWgt->retranslateUi();
    if (mMenuManagerDel)
        mMenuManagerDel->retranslateUi();
}

// The player is not owned here.
void QXBBaseTimeLineWgt::setTLPlayerWgt(QTLPlayerWgt* player) { mTLPlayerWgt = player; }

void QXBBaseTimeLineWgt::setMenuManager(QMenuBarManager* manager)
{
    if (!manager)
        return;
    mMenuBarManager = manager;
    // Undo and redo start off. Calling this after setUndoController leaves the menu bar's undo and
    // redo off until the stack's next canUndoChanged or canRedoChanged.
    manager->setUndoEnable(false);
    manager->setRedoEnable(false);
    connect(manager, &QMenuBarManager::emitUndoAction, this, &QXBBaseTimeLineWgt::OnBtnUndo);
    connect(manager, &QMenuBarManager::emitRedoAction, this, &QXBBaseTimeLineWgt::OnBtnRedo);
    connect(manager, &QMenuBarManager::emitPlayOrPauseAction, this, &QXBBaseTimeLineWgt::OnActPlayOrPause);
    connect(manager, &QMenuBarManager::emitZoomInAction, this, &QXBBaseTimeLineWgt::OnBtnAddScale);
    connect(manager, &QMenuBarManager::emitZoomOutAction, this, &QXBBaseTimeLineWgt::OnBtnSubScale);
    connect(manager, &QMenuBarManager::emitZoomFitAction, this, &QXBBaseTimeLineWgt::OnFitTimeline);
    connect(manager, &QMenuBarManager::emitToLeftAction, this, &QXBBaseTimeLineWgt::OnActTLToLeft);
    connect(manager, &QMenuBarManager::emitToRightAction, this, &QXBBaseTimeLineWgt::OnActTLToRight);
    connect(manager, &QMenuBarManager::emitDeleteAction, this, &QXBBaseTimeLineWgt::onBtnDeleteBkChunk);
    connect(manager, &QMenuBarManager::emitPasteAction, this, &QXBBaseTimeLineWgt::OnActPasteAction);
    connect(manager, &QMenuBarManager::emitSplitAction, this, &QXBBaseTimeLineWgt::onBtnCutBkChunk);
}

bool QXBBaseTimeLineWgt::isCanUndo() const { return mUndoStack && mUndoStack->canUndo(); }

void QXBBaseTimeLineWgt::setPlayLineEnabled(bool enabled)
{
    // The play line keeps the same colour either way; only the menu bar follows enabled.
    if (QAuxiliaryLineDelegate* lines = mTimeLine->auxiliaryLineDelegate())
        lines->setPlayLineColor(kPlayLine);
    if (mMenuBarManager)
        mMenuBarManager->setEnabled(enabled);
}

void QXBBaseTimeLineWgt::resetControlLocation()
{
    QRNWidget::resetControlLocation();
    // Before Init nothing is placed.
    if (!mToolBarWgt || !mTimeLine)
        return;
    // The tool bar takes the top 35 pixels, and the timeline takes the rest, never a negative
    // height.
    mToolBarWgt->setGeometry(0, 0, width(), 35);
    mTimeLine->setGeometry(0, 35, width(), qMax(0, height() - 35));
}

void QXBBaseTimeLineWgt::paintEvent(QPaintEvent* event) { QRNWidget::paintEvent(event); }

void QXBBaseTimeLineWgt::saveMediaInfoList() {}

// It does nothing here, yet OnBtnUndo and OnBtnRedo call it after each step.
void QXBBaseTimeLineWgt::refreshBKChunkUi() {}

void QXBBaseTimeLineWgt::OnProjectReCreate()
{
    // There are no null checks, so Init must have run.
    mPlayManager->recreateRefresh();
    mMediaDelegate->recreateRefresh();
    mTimeLine->recreateRefresh();
}

void QXBBaseTimeLineWgt::setUndoController(QUndoStack* stack)
{
    // A null stack is replaced by a new stack owned by this widget.
    if (!stack)
        stack = new QUndoStack(this);
    QUndoStack* previous = mUndoStack;
    mUndoStack = stack;
    mTimeLine->undoManager()->setUndoStack(stack);
    // A stack made here speaks of blocks that the next load releases, and no load returns to
    // it: it goes now, while those blocks still exist.
    if (previous && previous != stack && previous->parent() == this) {
        disconnect(previous, nullptr, this, nullptr);
        delete previous;
    }
    // The current state is pushed at once, since the stack's signals report only changes.
    canUndoOperate(stack->canUndo());
    canRedoOperate(stack->canRedo());
    // UniqueConnection keeps a second call with the same stack from connecting twice.
    connect(stack, &QUndoStack::canUndoChanged, this, &QXBBaseTimeLineWgt::canUndoOperate, Qt::UniqueConnection);
    connect(stack, &QUndoStack::canRedoChanged, this, &QXBBaseTimeLineWgt::canRedoOperate, Qt::UniqueConnection);
}

void QXBBaseTimeLineWgt::canUndoOperate(bool enable)
{
    // mToolBarWgt is used without a check, so this needs Init.
    mToolBarWgt->setUndoEnable(enable);
    if (mMenuBarManager)
        mMenuBarManager->setUndoEnable(enable);
}

void QXBBaseTimeLineWgt::canRedoOperate(bool enable)
{
    mToolBarWgt->setRedoEnable(enable);
    if (mMenuBarManager)
        mMenuBarManager->setRedoEnable(enable);
}

void QXBBaseTimeLineWgt::OnBtnUndo()
{
    // Undo is refused while the track view reports an operation in progress.
    if (mTimeLine->trackViewView()->getIsOperating() || !mUndoStack || !mUndoStack->canUndo())
        return;
    mUndoStack->undo();
    refreshBKChunkUi();
    emit emitRefreshResListWgt();
}

void QXBBaseTimeLineWgt::OnBtnRedo()
{
    if (mTimeLine->trackViewView()->getIsOperating() || !mUndoStack || !mUndoStack->canRedo())
        return;
    mUndoStack->redo();
    refreshBKChunkUi();
    emit emitRefreshResListWgt();
}

void QXBBaseTimeLineWgt::blockSelectChange()
{
    QTrackManager* tracks = mTimeLine->trackManager(false);
    // Delete needs any selection here, while the block menu's Remove also needs one block left
    // unselected.
    const bool any = tracks && tracks->getBlockChunkSelectCount() > 0;
    mToolBarWgt->setDeleteEnable(any);
}

void QXBBaseTimeLineWgt::OnActCopyAction()
{
    if (QTLMenuManager* menus = mTimeLine->menuManager())
        menus->copySelectBkChunk();
}

void QXBBaseTimeLineWgt::OnActPasteAction()
{
    if (QTLMenuManager* menus = mTimeLine->menuManager())
        menus->pasteBkChunk();
}

void QXBBaseTimeLineWgt::OnActPlayOrPause()
{
    if (!mTLPlayerWgt)
        return;
    // The player's playing state picks between pause and play.
    if (mTLPlayerWgt->isPlaying())
        mTLPlayerWgt->OnPause();
    else
        mTLPlayerWgt->OnPlay();
}

void QXBBaseTimeLineWgt::OnActTLToLeft()
{
    // Left steps back by one frame step, and right steps forward.
    if (mTLPlayerWgt)
        mTLPlayerWgt->frameStepDown();
}

void QXBBaseTimeLineWgt::OnActTLToRight()
{
    if (mTLPlayerWgt)
        mTLPlayerWgt->frameStepUp();
}

void QXBBaseTimeLineWgt::OnPlaySegment(QMediaBlockChunk* block)
{
    if (!block || !mTLPlayerWgt)
        return;
    QTrackView* view = mTimeLine->trackViewView();
    // Only this block stays selected, because the player builds its segment list from the selected
    // blocks.
    view->deSelectAllBlock();
    view->selectBlock(block, true);
    mTLPlayerWgt->OnPlaySegment();
}

void QXBBaseTimeLineWgt::doubleClickChunk(QMediaBlockChunk* block) { OnPlaySegment(block); }

// ---- Zoom ----

void QXBBaseTimeLineWgt::moveSlider(double value)
{
    mToolBarWgt->SliderScale()->setValue(value);
}

void QXBBaseTimeLineWgt::OnSliderChange(double value)
{
    QRNBaseSlider* slider = mToolBarWgt->SliderScale();
    // The tick view derives the scale from the slider's range, its middle and the value;
    // mSliderValue is set afterwards.
    mTimeLine->timeTickView()->silderValueChange(int(slider->minimum()), int(slider->maximum()), kSliderMiddle,
                                                 int(value));
    mSliderValue = value;
}

void QXBBaseTimeLineWgt::OnBtnAddScale()
{
    QRNBaseSlider* slider = mToolBarWgt->SliderScale();
    // Each click moves one tenth of the slider's range: with the range 0 to 1490 that is 149, so
    // 745 becomes 894, capped at the maximum.
    const double value = qMin(mSliderValue + (slider->maximum() - slider->minimum()) / 10, slider->maximum());
    OnSliderChange(value);
    // The slider is moved after the scale changes, so that it shows the new value.
    moveSlider(mSliderValue);
}

void QXBBaseTimeLineWgt::OnBtnSubScale()
{
    QRNBaseSlider* slider = mToolBarWgt->SliderScale();
    // The lower bound is 0.0 rather than the slider's minimum, so 100 becomes 0.
    const double value = qMax(mSliderValue - (slider->maximum() - slider->minimum()) / 10, 0.0);
    OnSliderChange(value);
    moveSlider(mSliderValue);
}

void QXBBaseTimeLineWgt::beginMoveChange()
{
    // A ruler drag starts from the current slider value and scale ratio.
    mSliderValue = mToolBarWgt->SliderScale()->value();
    mMoveScaleRatio = mTimeLine->timeTickView()->getScaleRatio();
}

void QXBBaseTimeLineWgt::tickMoveChange(int pressX, int currentX, int)
{
    // A zero press position gives no ratio and is ignored.
    if (pressX == 0)
        return;
    double ratio = 0;
    if (pressX > 0) {
        // The ratio scales by the drag: pressX 400 and currentX 600 give 1.5 times the starting
        // ratio.
        ratio = double(currentX) * mMoveScaleRatio / double(pressX);
    } else {
        // Before the first layout the playhead control has no width: no ratio can follow.
        const int width = mTimeLine->playControl()->width();
        if (width <= 0)
            return;
        // The zoom grows exponentially with the drag distance: a drag of half the control's width
        // to the right multiplies the ratio by e, about 2.72.
        ratio = std::exp(2.0 * double(currentX - pressX) / double(width)) * mMoveScaleRatio;
    }
    QRNBaseSlider* slider = mToolBarWgt->SliderScale();
    QTimeTickView* ruler = mTimeLine->timeTickView();
    // The slider follows the new ratio first, and then the ratio is applied to the ruler.
    moveSlider(ruler->getScaleSilderValue(int(slider->minimum()), int(slider->maximum()), kSliderMiddle, ratio));
    ruler->setScaleRatio(ratio);
}

void QXBBaseTimeLineWgt::OnFitTimeline()
{
    // The valid play duration is converted to a pixel position; an empty timeline gives 0 and
    // nothing changes.
    const int end = int(mTimeLine->TimelineInfo()->timeConvertPos(mTimeLine->playControl()->playValidDuration()));
    if (end <= 0)
        return;
    const int width = mTimeLine->trackViewView()->width();
    mMoveScaleRatio = mTimeLine->timeTickView()->getScaleRatio();
    // Passed as press and current positions, this scales the ratio by width over end, so an end at
    // 1600 in an 800 pixel view halves the ratio and the content just fills the view.
    tickMoveChange(end, width, 0);
}

// Nothing calls it; it only fits the zoom.
void QXBBaseTimeLineWgt::InitBkChunkPixel() { OnFitTimeline(); }
