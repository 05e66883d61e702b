/*
 * Shows one row per track in a table view and runs block editing on the timeline over it. Mouse
 * and key events reach the block gesture controller first; what it leaves falls to the rubber-band
 * selection, the click seek and the shortcuts, while the effect filters on the viewport see
 * viewport events before the view does. Edits outside a gesture go through a QTLBlockEditor built
 * anew per call, and drags of files or blocks through a QTLBlockDropper, both given hooks back
 * into the view. All state lives in Private; models, managers and the play control are attached
 * after construction, and many methods return early while one is missing.
 */
#include "timeline/view/QTrackView.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/effects/QTLMotionEventFilter.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QTLBlockDropper.h"
#include "timeline/model/QTLBlockEditor.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/QRNTLGroupChangeCommand.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTLCutBtnDrawWgt.h"
#include "timeline/view/QTLMediaBlockEvent.h"
#include "timeline/view/QTLCutEventFilter.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackModel.h"
#include "timeline/view/QTrackSortModel.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QBasicTimer>
#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QUndoStack>
#include <QUrl>
#include <QMimeData>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <algorithm>

namespace {
// Bool value a block carries while reversed; setMediaReverse compares with it and returns when the
// state would not change, since a second swap of the trims would undo the first.
const char kReverseKey[] = "RNTL_MEDIA_REVERSE_KEY";
}

// The view's whole state. The filters and the gesture controller are created in the constructor
// and deleted in the destructor; models, managers, play control and header are only pointed to and
// never deleted here.
struct QTrackView::Private
{
    QTrackModel* trackModel = nullptr;
    QTrackSortModel* sortModel = nullptr;
    QTrackHeaderView* header = nullptr;
    QTrackDelegate* rowPainter = nullptr;
    // True from an accepted block-format drag enter until the drop or the leave; it switches
    // autoScrollTick to drag scrolling and suppresses hover tips.
    bool blockDragAccepted = false;
    // Shared by the rubber band and block drags; timerEvent tells it apart by its id.
    QBasicTimer autoScrollTimer;
    bool moveAutoResize = true;
    // Snap positions rebuilt by saveBlockPressPos at each press and handed out by reference
    // through getNearPosList.
    std::vector<qint64> snapPositions;
    bool magnet = true;
    // Set while Control is down; the rubber band then toggles blocks, and block snap lines are not
    // drawn.
    bool controlHeld = false;
    QAuxiliaryLineDelegate* nearLine = nullptr;
    QBasicTimer toolTipTimer;
    QTLMediaChunk* toolTipBlock = nullptr;
    bool toolTipsOn = true;
    // Paths of the current file drag that passed the folder and suffix checks; emitted on drop.
    QStringList droppedFiles;
    // (-1, -1) means no point; dropFinishRefresh resets both points to it after placing.
    QPoint dropPoint = QPoint(-1, -1);
    QString fileSuffixes;
    QPoint dragPoint = QPoint(-1, -1);
    // Border in pixels of the viewport inside which a block drag scrolls; autoScrollTick caps it
    // at a third of the viewport.
    int dragScrollMargin = 16;
    QPoint lastDragPos = QPoint(0, 0);
    // Pixels per drag-scroll tick; it grows by one each tick up to the larger page step, so
    // holding at the edge speeds up.
    int dragScrollStep = 0;
    QString blockFormat = QStringLiteral("image/x-timeLine-block");
    QString effectFormat = QStringLiteral("image/x-timeLine-effect");
    bool blockDragMoving = false;
    // These two say which widget the current drag is over, so crossing between view and header
    // continues one drag instead of starting another.
    bool dragOverView = false;
    bool dragOverHeader = false;
    // False only while emitFinishDrop is being emitted, so a drag entering from its handlers is
    // refused.
    bool dragEnterAllowed = true;
    BlockOperateMode blockMode = BlockOperateDirect;
    TrackOperateMode trackMode = TrackOperateVisibleOnly;
    QTLBlockDropper dropper;
    bool foldersAccepted = true;
    // Band corners in content coordinates, (-1, -1) while unset; bandRect is the band in viewport
    // coordinates for painting.
    QPoint bandPress = QPoint(-1, -1);
    QPoint bandCurrent = QPoint(-1, -1);
    bool bandActive = false;
    QRect bandRect = QRect(0, 0, -1, -1);
    QColor bandBorder = Qt::yellow;
    QColor bandFill = QColor(0, 0, 255, 10);
    // Tells a click from a drag at release: only a release without moves seeks the playhead.
    bool movedSincePress = false;
    bool clickSeeks = false;
    // Turned on by moves and drag enters and off by a left press; paintEvent draws snap lines only
    // while it is set.
    bool snapLinesOn = false;
    QTrackManager* trackManager = nullptr;
    QPointer<QScrollBar> hScrollBar;
    QColor background = QColor(21, 25, 28);
    QTLPlayControl* playControl = nullptr;
    QTimeSignView* signView = nullptr;
    bool ownContextMenu = true;
    // Set by a press the gesture controller takes or an accepted drag enter, cleared at release,
    // drop or a real leave; isGestureRunning reads it.
    bool operating = false;
    MediaStringCallback mediaTypeText = nullptr;
    MediaStringCallback toolTipText = nullptr;
    DrawEmptyStateCallback emptyStatePainter = nullptr;
    QRNTLUndoManager* undoManager = nullptr;
    QTLAudioEventFilter* audioFilter = nullptr;
    QTLTransitionEventFilter* transitionFilter = nullptr;
    QTLMotionEventFilter* motionFilter = nullptr;
    QTLSpeedRateEventFilter* speedFilter = nullptr;
    QTLMediaSignEventFilter* signFilter = nullptr;
    QTLKeyframeEventFilter* keyframeFilter = nullptr;
    QTLHeadTailEventFilter* headTailFilter = nullptr;
    QTLCutEventFilter* cutFilter = nullptr;
    QList<QTLBaseTrackViewEventFilter*> filters;
    bool trackSwap = true;
    bool rightAppend = false;
    TLApartPolicy apartPolicy = ApartSelected;
    bool abutSort = false;
    int pressRespondWidth = 2;
    int headTailRespondWidth = 4;
    // Focus-ins since the last focus-out; mousePressEvent drops the press that arrives once it
    // reaches 2.
    int focusInCount = 0;
    // Block group under the pointer; -1 for none.
    int hoverGroup = -1;
    QTLMediaBlockEvent* blockEvent = nullptr;
};

QTrackView::QTrackView(QWidget* parent)
    : QTableView(parent)
    , d(new Private)
{
    // First: setting the style below already delivers change events to it.
    d->blockEvent = new QTLMediaBlockEvent(this);
    setBackgroundColor(d->background);
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking, true);
    setFrameStyle(0);
    // With sorting on, the view asks its model to sort by the header's indicator column, which an
    // attached QTrackSortModel does through lessThan.
    setSortingEnabled(true);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    // The own horizontal bar stays off: horizontal scrolling runs through the outside bar given to
    // setViewHScrollBar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The item view's own auto-scroll is off; rubber bands and block drags scroll through
    // autoScrollTimer instead.
    setAutoScroll(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A minimum of 0 lets each row take whatever height the model's size hint gives.
    verticalHeader()->setMinimumSectionSize(0);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAcceptDrops(true);

    // Each filter installs itself on the viewport; the last installed is asked first.
    d->headTailFilter = new QTLHeadTailEventFilter(this);
    d->speedFilter = new QTLSpeedRateEventFilter(this);
    d->audioFilter = new QTLAudioEventFilter(this);
    d->motionFilter = new QTLMotionEventFilter(this);
    d->keyframeFilter = new QTLKeyframeEventFilter(this);
    d->transitionFilter = new QTLTransitionEventFilter(this);
    d->signFilter = new QTLMediaSignEventFilter(this);
    // The cut filter is left out of d->filters, so reRefresh never reaches it.
    d->cutFilter = new QTLCutEventFilter(this);
    d->filters << d->headTailFilter << d->speedFilter << d->audioFilter << d->motionFilter << d->keyframeFilter
               << d->transitionFilter << d->signFilter;
    // motionManager() reads the motion filter created above, so this call must follow its
    // creation.
    d->dropper.setMotionManager(motionManager());
    QTLBlockDropper::Hooks drops;
    // The hooks capture this and read the view's model at each call, so they follow later model
    // changes.
    drops.rowCount = [this] { return model() ? model()->rowCount() : 0; };
    drops.trackOfRow = [this](int row) { return trackOfRow(row); };
    // Adds a normal track through the timeline widget and reports its view row; without a widget
    // null is returned and row becomes -1.
    drops.appendTrack = [this](int& row) -> QTrackItemChunk* {
        QRNTimeLineWgt* wgt = timeline();
        QTrackItemChunk* track = wgt ? wgt->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal) : nullptr;
        row = viewRowOf(track);
        return track;
    };
    drops.clearSelection = [this] { clearPlacementSelection(); };
    // The filled section list is dropped; only the call's effect on the block remains.
    drops.initSpeedSections = [](QMediaBlockChunk* block) {
        QList<QTLSpeedRateInfo> sections;
        QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections);
    };
    drops.fixedLength = [this] { return fixedTimeLenght(); };
    drops.refreshEmptyTracks = [this] { refreshEmptyTrack(); };
    d->dropper.setHooks(drops);

    d->bandPress = QPoint(-1, -1);
    d->bandCurrent = QPoint(-1, -1);
    d->bandActive = false;
    d->movedSincePress = false;
}

QTrackView::~QTrackView()
{
    // A drag cut short by the view's end: its ghosts and listed blocks leave their tracks
    // first, so that each is deleted here once and never again with its track.
    releaseDragGhosts();
    d->dropper.removeBlocks(false);
    delete d->blockEvent;
    // Nulled before the filters go, so handlers that check d->blockEvent skip it from here on.
    d->blockEvent = nullptr;
    delete d->speedFilter;
    delete d->audioFilter;
    delete d->transitionFilter;
    delete d->motionFilter;
    delete d->signFilter;
    delete d->keyframeFilter;
    delete d->headTailFilter;
    delete d->cutFilter;
    // The timers live in d; they are stopped before d is deleted.
    d->autoScrollTimer.stop();
    d->toolTipTimer.stop();
    delete d;
}

// Null whenever the parent is not a QRNTimeLineWgt; many callers below check for that.
QRNTimeLineWgt* QTrackView::timeline() { return qobject_cast<QRNTimeLineWgt*>(parent()); }

QTrackItemChunk* QTrackView::trackOfRow(int row)
{
    if (!model())
        return nullptr;
    // Rows count in the view's model, so with a sort model they follow the shown order; a row that
    // is not a track gives null.
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(model()->index(row, 0)));
}

QTimelinePrivate* QTrackView::TimelineInfo()
{
    QRNTimeLineWgt* wgt = timeline();
    return wgt ? wgt->TimelineInfo() : nullptr;
}


// Modes and switches.
void QTrackView::setBlockOperateMode(BlockOperateMode mode) { d->blockMode = mode; }
QTrackView::BlockOperateMode QTrackView::blockOperateMode() { return d->blockMode; }
void QTrackView::setTrackOperateMode(TrackOperateMode mode)
{
    d->trackMode = mode;
    // The flag is pushed to the manager here and again in setTrackManager, so either call order
    // leaves it in step.
    if (d->trackManager)
        d->trackManager->setHiddenTrackEditable(mode == TrackOperateHiddenToo);
}
QTrackView::TrackOperateMode QTrackView::trackOperateMode() { return d->trackMode; }

bool QTrackView::trackIsEditEnable(QTrackItemChunk* track)
{
    return QTrackManager::trackIsEditEnable(track, d->trackMode == TrackOperateHiddenToo);
}

void QTrackView::setMediaSwapTrackEnable(bool enable) { d->trackSwap = enable; }
bool QTrackView::isMediaSwapTrackEnable() { return d->trackSwap; }
void QTrackView::setBlockAbutSortEnable(bool enable) { d->abutSort = enable; }
// Abutting re-sort applies only outside direct mode, whatever the switch says.
bool QTrackView::isBlockAbutSortEnable() { return d->blockMode != BlockOperateDirect && d->abutSort; }
void QTrackView::setMoveAutoResizeEnabled(bool enable) { d->moveAutoResize = enable; }
// A fixed timeline length always turns the auto-resize off.
bool QTrackView::moveAutoResizeEnabled() { return fixedTimeLenght() <= 0 && d->moveAutoResize; }

void QTrackView::setBackgroundColor(QColor color)
{
    d->background = color;
    // Replaces any style sheet set on the view before.
    setStyleSheet(QStringLiteral("QTableView{background:%1;}").arg(color.name()));
}

QColor QTrackView::getBackgroundColor() { return d->background; }

// Colours of the rubber band that paintEvent draws.
void QTrackView::setFrameSelectColor(QColor fill, QColor border)
{
    d->bandFill = fill;
    d->bandBorder = border;
}

void QTrackView::setBlockMagnetEable(bool enable) { d->magnet = enable; }
bool QTrackView::blockMagnetEable() { return d->magnet; }
void QTrackView::setShowToolTip(bool show) { d->toolTipsOn = show; }
// Read by IsSupportSuffix, which looks for a dot plus the lowercase suffix inside this string; an
// empty string accepts every file.
void QTrackView::setDragFileFormat(QString suffixes) { d->fileSuffixes = suffixes; }
void QTrackView::setDragAcceptFormat(QString format) { d->blockFormat = format; }
void QTrackView::setDragAcceptEffectFormat(QString format) { d->effectFormat = format; }
void QTrackView::setdragDirEnable(bool enable) { d->foldersAccepted = enable; }
void QTrackView::setContentMenuEnable(bool enable) { d->ownContextMenu = enable; }
void QTrackView::setRightAppendEnable(bool enable) { d->rightAppend = enable; }
bool QTrackView::getRightAppendEnable() { return d->rightAppend; }
void QTrackView::setApartPolicy(TLApartPolicy policy) { d->apartPolicy = policy; }
QTrackView::TLApartPolicy QTrackView::apartPolicy() { return d->apartPolicy; }
void QTrackView::setPressRespondWidth(int width) { d->pressRespondWidth = width; }
int QTrackView::getPressRespondWidth() { return d->pressRespondWidth; }
void QTrackView::setPressHTEffRespondW(int width) { d->headTailRespondWidth = width; }
int QTrackView::getPressHTEffRespondWidth() { return d->headTailRespondWidth; }
void QTrackView::setPressPlaySeekEnable(bool enable) { d->clickSeeks = enable; }
void QTrackView::setIsOperating(bool operating) { d->operating = operating; }
bool QTrackView::getIsOperating() { return d->operating; }
void QTrackView::setUiTipMediaTypeString(MediaStringCallback callback) { d->mediaTypeText = callback; }
void QTrackView::setUiToolTipMediaStringCb(MediaStringCallback callback) { d->toolTipText = callback; }
void QTrackView::setUiDrawEmptyStateBgCallback(DrawEmptyStateCallback callback) { d->emptyStatePainter = callback; }

bool QTrackView::getIsReverse()
{
    QRNTimeLineWgt* wgt = timeline();
    return wgt && wgt->getIsReverse();
}

// Horizontal scrolling uses this outside bar. Every connection from the previous bar to the view
// is dropped, and the QPointer clears itself if the bar is deleted.
void QTrackView::setViewHScrollBar(QScrollBar* bar)
{
    if (d->hScrollBar)
        disconnect(d->hScrollBar, nullptr, this, nullptr);
    d->hScrollBar = bar;
    if (bar)
        connect(bar, &QScrollBar::valueChanged, this, &QTrackView::horizontalValueChange);
}

QAbstractSlider* QTrackView::viewHScrollBar() { return d->hScrollBar; }

// Collaborators.
void QTrackView::setUndoManager(QRNTLUndoManager* undoManager)
{
    d->undoManager = undoManager;
    // The timeline widget is read once here and handed to the dropper and the three managers;
    // before the view has its timeline parent they get null.
    QRNTimeLineWgt* wgt = timeline();
    d->dropper.setUndoManager(undoManager, wgt);
    if (QTLHeadTailManager* manager = headTailManager()) {
        manager->setUndoManager(undoManager);
        manager->setTimelineWgt(wgt);
    }
    if (QTLTransitionManager* manager = transitionManager()) {
        manager->setUndoManager(undoManager);
        manager->setTimelineWgt(wgt);
    }
    if (QTLMotionManager* manager = motionManager()) {
        manager->setUndoManager(undoManager);
        manager->setTimelineWgt(wgt);
    }
}

QRNTLUndoManager* QTrackView::undoManager() { return d->undoManager; }
void QTrackView::setTrackModel(QTrackModel* model) { d->trackModel = model; }
void QTrackView::setTrackSortModel(QTrackSortModel* model) { d->sortModel = model; }
void QTrackView::setTrackDelegate(QTrackDelegate* delegate) { d->rowPainter = delegate; }
QTrackDelegate* QTrackView::trackDelegate() { return d->rowPainter; }
void QTrackView::setNearLineDelegate(QAuxiliaryLineDelegate* delegate) { d->nearLine = delegate; }
void QTrackView::setTimeSignView(QTimeSignView* view) { d->signView = view; }

// Null and the current header are ignored. The header gets the view's model and selection model
// only when it has no model yet, and its section signals drive the hidden vertical header so both
// show the same rows.
void QTrackView::setTrackHeaderView(QTrackHeaderView* header)
{
    if (!header || header == d->header)
        return;
    d->header = header;
    if (!header->model()) {
        header->setModel(model());
        if (selectionMode() != QAbstractItemView::NoSelection)
            header->setSelectionModel(selectionModel());
    }
    // A resize in the header stores the height in the track and resizes the view's own row.
    connect(header, &QHeaderView::sectionResized, this, &QTrackView::sectionResizedItem);
    QHeaderView* own = verticalHeader();
    connect(header, &QHeaderView::sectionMoved, own, &QHeaderView::sectionMoved);
    connect(header, &QHeaderView::sectionCountChanged, own, &QHeaderView::sectionCountChanged);
    connect(header, &QHeaderView::sectionPressed, own, &QHeaderView::sectionPressed);
    connect(header, &QHeaderView::geometriesChanged, own, &QHeaderView::geometriesChanged);
}

QTrackHeaderView* QTrackView::trackHeaderView() { return d->header; }

void QTrackView::setTrackManager(QTrackManager* manager)
{
    if (d->trackManager)
        disconnect(d->trackManager, nullptr, this, nullptr);
    d->trackManager = manager;
    // The gesture controller and dropper get the new manager even when it is null, so they drop
    // the old one.
    d->blockEvent->setTrackManager(manager);
    d->dropper.setTrackManager(manager);
    if (!manager)
        return;
    manager->setTransitionMgr(transitionManager());
    manager->setMotionMgr(motionManager());
    manager->setHiddenTrackEditable(d->trackMode == TrackOperateHiddenToo);
    connect(manager, &QTrackManager::emitDeletedBlock, this, &QTrackView::blockChunkDeleted);
    // Unique, because the head-tail manager stays the same across calls and the disconnect above
    // covers only the track manager's connections.
    if (QTLHeadTailManager* headTail = headTailManager())
        connect(headTail, &QTLHeadTailManager::emitDeleteHeadTail, this, &QTrackView::headTailChunkDeleted,
                Qt::UniqueConnection);
    connect(manager, &QTrackManager::emitBlockOperatedChange, d->speedFilter,
            &QTLSpeedRateEventFilter::mediaOperatedTrimChange);
    connect(manager, &QTrackManager::emitBlockOperatedChange, d->headTailFilter,
            &QTLHeadTailEventFilter::mediaOperatedTrimChange);
    connect(manager, &QTrackManager::emitBlockSelectChange, d->keyframeFilter,
            &QTLKeyframeEventFilter::mediaBlockSelectChange);
    connect(manager, &QTrackManager::emitBlockSelectChange, d->cutFilter, &QTLCutEventFilter::mediaBlockSelectChange);
}

QTrackManager* QTrackView::trackManager() { return d->trackManager; }

void QTrackView::setPlayControl(QTLPlayControl* control)
{
    if (d->playControl)
        disconnect(d->playControl, nullptr, this, nullptr);
    d->playControl = control;
    if (!control)
        return;
    // Play-time changes re-check whether a split is possible and reach the keyframe filter.
    connect(control, &QTLPlayControl::emitPlayTimeChange, this, &QTrackView::checkSplitEnable);
    connect(control, &QTLPlayControl::emitPlayTimeChange, d->keyframeFilter, &QTLKeyframeEventFilter::playTimeChanged);
    if (QTLCutBtnDrawWgt* button = d->cutFilter->cutBtnWgt())
        button->setPlayControl(control);
}
QTLPlayControl* QTrackView::playControl() { return d->playControl; }

QTLHeadTailEventFilter* QTrackView::headTailFilter() { return d->headTailFilter; }
QTLSpeedRateEventFilter* QTrackView::speedRateFilter() { return d->speedFilter; }
QTLAudioEventFilter* QTrackView::audioFilter() { return d->audioFilter; }
QTLMotionEventFilter* QTrackView::motionFilter() { return d->motionFilter; }
QTLKeyframeEventFilter* QTrackView::keyframeFilter() { return d->keyframeFilter; }
QTLTransitionEventFilter* QTrackView::transitionFilter() { return d->transitionFilter; }
QTLMediaSignEventFilter* QTrackView::mediaSignFilter() { return d->signFilter; }
QTLCutEventFilter* QTrackView::cutFilter() { return d->cutFilter; }
QTLHeadTailManager* QTrackView::headTailManager() { return d->headTailFilter ? d->headTailFilter->headTailManager() : nullptr; }
QTLTransitionManager* QTrackView::transitionManager()
{
    return d->transitionFilter ? d->transitionFilter->transitionManager() : nullptr;
}
QTLMotionManager* QTrackView::motionManager() { return d->motionFilter ? d->motionFilter->motionManager() : nullptr; }

// Width and scroll range.
int QTrackView::clacMaxBlackWidth()
{
    // Rightmost pixel reached by any track's last located block; a last block at x 300 with length
    // 120 gives 420. 0 without timeline info or blocks.
    QTimelinePrivate* info = TimelineInfo();
    int widest = 0;
    for (int row = 0; model() && row < model()->rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        QMediaBlockChunk* last = track ? track->getLastLocationNode() : nullptr;
        if (last && info)
            widest = qMax(widest, last->getVisibleStartX(info, false) + last->getVisibleLength(info, false));
    }
    return widest;
}

// Latest end time, start plus duration, among the last located blocks of the tracks; 0 when no
// track has one.
qint64 QTrackView::playValidDuration()
{
    qint64 longest = 0;
    for (int row = 0; model() && row < model()->rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        if (QMediaBlockChunk* last = track ? track->getLastLocationNode() : nullptr)
            longest = qMax(longest, last->getBlockStartTime() + last->getBlockDuration());
    }
    return longest;
}

void QTrackView::horizontalResizeSection(int width)
{
    if (!d->hScrollBar)
        return;
    // A page that covers the whole width leaves nothing to scroll.
    if (d->hScrollBar->pageStep() >= width) {
        d->hScrollBar->setMaximum(0);
        return;
    }
    QRNTimeLineWgt* wgt = timeline();
    const int offset = wgt && wgt->timeTickView() ? wgt->timeTickView()->getFixedTimeOffset() : 0;
    // Example: width 2000, page 800 and a fixed time offset of 50 give a maximum of 1250.
    d->hScrollBar->setMaximum(width + offset - d->hScrollBar->pageStep());
}

qint64 QTrackView::fixedTimeLenght()
{
    QTimelinePrivate* info = TimelineInfo();
    return info ? info->fixedTimeLength() : 0;
}

// A fixed timeline length sets the width from that length; otherwise the widest block plus 10
// pixels, but only while auto-resize is on, else the range stays.
void QTrackView::resizeMaxWidth()
{
    QTimelinePrivate* info = TimelineInfo();
    const qint64 fixed = fixedTimeLenght();
    if (fixed > 0 && info)
        horizontalResizeSection(static_cast<int>(info->timeConvertPos(fixed)));
    else if (moveAutoResizeEnabled())
        horizontalResizeSection(clacMaxBlackWidth() + 10);
}

void QTrackView::timeScaleChange()
{
    QTimelinePrivate* info = TimelineInfo();
    const qint64 fixed = fixedTimeLenght();
    if (fixed > 0 && info)
        horizontalResizeSection(info->timeConvertVisiblePos(fixed));
    else
        horizontalResizeSection(clacMaxBlackWidth() + (d->moveAutoResize ? 10 : 0));
    viewport()->update();
}

// Full content width: the page alone when nothing scrolls, else maximum plus page, so 1250 and 800
// give 2050.
int QTrackView::horizontalSection()
{
    if (!d->hScrollBar)
        return 0;
    if (d->hScrollBar->maximum() == 0)
        return d->hScrollBar->pageStep();
    return d->hScrollBar->maximum() + d->hScrollBar->pageStep();
}

void QTrackView::horizontalValueChange(int) { viewport()->update(); }

void QTrackView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    resizeMaxWidth();
}

void QTrackView::updateGeometries()
{
    QTableView::updateGeometries();
    // Set after the base update, so the bar's single step is 2 pixels after every geometry update
    // in per-pixel mode.
    if (verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
        verticalScrollBar()->setSingleStep(2);
}

void QTrackView::showIndexValidLocation(int row)
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (!index.isValid())
        return;
    // Scrolls by the least amount that shows the row, measured against the view's height. Example:
    // a row bottom at 619 in a view 600 high moves the bar down by 20; an invalid row does
    // nothing.
    const QRect r = visualRect(index);
    QScrollBar* bar = verticalScrollBar();
    const int h = height();
    if (r.bottom() + 1 > h)
        bar->setValue(bar->value() + r.bottom() + 1 - h);
    else if (r.top() < 0)
        bar->setValue(bar->value() + r.top());
}

bool QTrackView::mouseInView(QWidget* widget, QMargins margins)
{
    if (!widget)
        return false;
    QRect area = widget->geometry();
    // adjust adds each margin to its own edge, so QMargins(1, 1, 0, 0) moves the left and top
    // edges 1 pixel inward and a right margin of -11 pulls the right edge in by 11; the cursor is
    // compared in the timeline widget's coordinates.
    area.adjust(margins.left(), margins.top(), margins.right(), margins.bottom());
    QWidget* wgt = timeline();
    const QPoint cursor = wgt ? wgt->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    return area.contains(cursor);
}

void QTrackView::refreshMaxPlayTime()
{
    if (d->trackManager)
        d->trackManager->updateMaxTime(-1);
}

QPoint QTrackView::dropPoint() { return d->dropPoint; }
void QTrackView::setDropPoint(QPoint point) { d->dropPoint = point; }

void QTrackView::refreshEmptyTrack()
{
    if (QRNTimeLineWgt* wgt = timeline())
        wgt->refreshEmptyTrack();
}

void QTrackView::reRefresh()
{
    d->blockEvent->reRefresh();
    for (QTLBaseTrackViewEventFilter* filter : qAsConst(d->filters))
        filter->reRefresh();
}

void QTrackView::resetEffectCheckState()
{
    if (d->headTailFilter)
        d->headTailFilter->resetHeadTailCheckState();
}

void QTrackView::setBlockDragState(bool dragging) { d->dropper.setDragging(dragging); }

void QTrackView::sectionResizedItem(int row, int, int newSize)
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (!index.isValid())
        return;
    // The height kept in the track is what the model reports as the row's size hint, so later
    // layouts keep it.
    if (QTrackItemChunk* track = trackOfRow(row))
        track->setItemHeight(newSize);
    verticalHeader()->resizeSection(row, newSize);
}

void QTrackView::OnToolTipTimer()
{
    // Shown at the cursor for 4000 ms; stopping the timer makes it fire once.
    if (d->toolTipBlock)
        QToolTip::showText(QCursor::pos(), toolTipText(d->toolTipBlock), nullptr, QRect(), 4000);
    d->toolTipTimer.stop();
}

void QTrackView::blockChunkDeleted(QMediaBlockChunk* block, bool released)
{
    // A block that leaves the timeline takes its tooltip along, also when undo keeps it: a
    // shortcut's key never reaches the tooltip, which would stay over the empty place.
    if (block && d->toolTipBlock == block)
        setToolTipChunk(nullptr);
    // Only blocks released for good clear their state in the gesture controller and filters; a
    // block kept for undo keeps it.
    if (!block || !released)
        return;
    d->blockEvent->mediaDeleted(block);
    d->audioFilter->deletedBlockChunk(block, true);
    d->motionFilter->deletedBlockChunk(block, true);
    d->speedFilter->deletedBlockChunk(block, true);
    d->signFilter->deletedBlockChunk(block, true);
    d->keyframeFilter->deletedBlockChunk(block, true);
}

void QTrackView::headTailChunkDeleted(QEffectHeadTailChunk* effect) { d->blockEvent->headTailMediaDeleted(effect); }

// Block order, reversal and selection.
void QTrackView::changeMediaSortList(std::vector<IBaseChunk*>& list)
{
    if (list.empty())
        return;
    blockEditor().changeMediaSortList(list);
    viewport()->update();
}

void QTrackView::setMediaReverse(QMediaBlockChunk* block, bool reversed)
{
    if (!block || block->getBoolValue(kReverseKey) == reversed)
        return;
    block->setBoolValue(kReverseKey, reversed);
    // Reversing swaps the two trims: trim start 2 s and trim right 5 s become trim left 5 s and
    // trim right 2 s.
    const qint64 right = block->getTrimRightTime();
    const qint64 left = block->getTrimStartTime();
    block->setTrimLeftTimeLeng(right);
    block->setTrimRightTimeLeng(left);
    // The manager then re-lays the block from its start edge, and the audio data and video frames
    // are reloaded.
    if (d->trackManager)
        d->trackManager->blockMoveOperated(block, QTrackManager::BlockStartEdge);
    d->audioFilter->reRefreshAudioData(block);
    if (QBaseVideoRefreshObject* loader = block->getVideoRefreshObject())
        loader->restartRefreh();
}

void QTrackView::selectBlock(QMediaBlockChunk* block, bool select)
{
    if (!block)
        return;
    // Selecting a block drops any transition selection; unselecting drops that block's keyframe
    // selection.
    if (select) {
        if (QTLTransitionManager* transitions = transitionManager())
            transitions->BridgeChunks()->setCheckAllItem(false);
    } else {
        d->keyframeFilter->setMediaKeyframeUnSelect(block);
    }
    const int before = d->trackManager ? d->trackManager->trackChunks()->getCheckCount() : 0;
    // 2 is the checked state and 0 unchecked, as GetCheck is compared elsewhere; the manager is
    // told only when the checked count moved.
    block->SetCheck(select ? 2 : 0);
    if (d->trackManager && d->trackManager->trackChunks()->getCheckCount() != before)
        d->trackManager->checkStateChanged();
    viewport()->update();
}

void QTrackView::clearClipboard()
{
    if (d->trackManager)
        d->trackManager->clearBkChunkClipboard();
    if (QTLTransitionManager* transitions = transitionManager())
        transitions->clearTransitionClipboard();
    // Emitted even when there was nothing to clear.
    emit emitCopyBlockChange();
}

bool QTrackView::clipboardIsEmpty()
{
    // No manager counts as an empty clipboard.
    return !d->trackManager || d->trackManager->getClipboardList().isEmpty();
}

// Keys.
bool QTrackView::isGestureRunning()
{
    // From the press on a block to its release the gesture files its own undo commands under
    // the current parent command; an edit from a key or a menu then would be filed with them.
    return d->operating || (d->blockEvent && d->blockEvent->isMouseOperating());
}

void QTrackView::selectAllBlock()
{
    // Refused during a gesture and while the undo manager has a current command.
    if (!d->trackManager || isGestureRunning() || (d->undoManager && d->undoManager->currtCommand()))
        return;
    if (QTLTransitionManager* transitions = transitionManager())
        transitions->BridgeChunks()->setCheckAllItem(false);
    resetEffectCheckState();
    const int before = d->trackManager->trackChunks()->getCheckCount();
    for (int row = 0; model() && row < model()->rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        // Tracks that trackIsEditEnable refuses keep their selection as it was.
        if (trackIsEditEnable(track))
            track->setCheckAllItem(true);
    }
    if (d->trackManager->trackChunks()->getCheckCount() != before)
        d->trackManager->checkStateChanged();
    viewport()->update();
}

void QTrackView::deleteAllSelectBlock()
{
    // Nothing happens without a selection.
    if (!d->trackManager || isGestureRunning() || d->trackManager->getBlockChunkSelectCount() == 0)
        return;
    d->trackManager->trackOpeateChange();
    {
        // The deletion's undo commands gather under one entry; the bracket ends before the signal
        // and the resize below.
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("delete All Select Block"));
        // The editor calls back for the rows, in view order, at the moment it needs them.
        blockEditor().deleteSelected(isBlockAbutSortEnable(), [this] { return shownTracks(); });
    }
    emit emitIsCanSplit(checkIsSelectInPlayhead());
    viewport()->update();
    resizeMaxWidth();
}

void QTrackView::copyBlockChunk()
{
    if (d->trackManager && !isGestureRunning() && d->trackManager->copySelectBlockChunk())
        emit emitCopyBlockChange();
}

void QTrackView::shearBlockChunk()
{
    if (isGestureRunning())
        return;
    // Cut is a copy followed by a delete, and the delete still applies its own checks.
    copyBlockChunk();
    deleteAllSelectBlock();
}

void QTrackView::pasteBlockChunk()
{
    if (isGestureRunning() || !d->playControl || (d->undoManager && d->undoManager->currtCommand()))
        return;
    const qint64 time = d->playControl->playTime();
    QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("Paste Media to PlayTime"));
    // A selection-reset command goes in first, ahead of the paste's own commands in the same
    // entry.
    if (d->undoManager)
        d->undoManager->pushCommand([this] { return new RNTLResetSelectCommand(timeline()); },
                                    QRNTLUndoManager::WhenStackExists);
    // Pasted at the playhead; row -1 makes pasteBlockChunkForTime start at row 0 with no row
    // given.
    pasteBlockChunkForTime(time, -1);
}

// Painting.
void QTrackView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    // The band is painted over the rows with a dotted border.
    if (d->bandActive) {
        painter.save();
        painter.setPen(QPen(QBrush(d->bandBorder), 1.0, Qt::DotLine, Qt::FlatCap, Qt::BevelJoin));
        painter.setBrush(d->bandFill);
        painter.drawRect(d->bandRect);
        painter.restore();
    }
    if (d->snapLinesOn)
        drawBlockNearLine();
    // The empty-state callback gets the whole view rectangle and a null third argument, and runs
    // only while the manager holds no block.
    if (d->emptyStatePainter && d->trackManager && d->trackManager->getBlockChunkCount() == 0)
        d->emptyStatePainter(&painter, QRect(0, 0, width(), height()), nullptr);
}

// The operations below belong to the gestures and editing operations; until those exist
// they answer neutrally.
void QTrackView::drawBlockNearLine()
{
    if (!d->nearLine)
        return;
    d->nearLine->clearNearLine();
    QTimelinePrivate* info = TimelineInfo();
    // Block snap lines show only during a block move or block drag, with magnet on and Control up;
    // the marker sources below update every time.
    const bool moving = d->blockEvent->getBlockMoveState() != 0 || d->blockDragMoving;
    if (moving && d->magnet && !d->controlHeld && info) {
        for (int row = 0; model() && row < model()->rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            for (int i = 0; track && i < track->getChildrenCount(); ++i) {
                auto* block = dynamic_cast<QMediaBlockChunk*>(track->getChildren(i));
                if (!block || block->GetCheck() != 2)
                    continue;
                // Each selected block's pixel edges are checked against the other blocks in
                // findDrawBearLine.
                const int x = block->getVisibleStartX(info, false);
                findDrawBearLine(row, x, x + block->getVisibleLength(info, false));
            }
        }
    }
    if (d->signFilter)
        d->signFilter->updateNearLine(d->nearLine);
    if (d->signView)
        d->signView->updateNearLine(d->nearLine);
    d->nearLine->nearLineRefresh();
}

// Mouse input: the block gestures come first; the rubber band and the click seek follow
// when a gesture does not take the event.
void QTrackView::mousePressEvent(QMouseEvent* event)
{
    // The base press runs first, so the row selection is updated before the checks below.
    QTableView::mousePressEvent(event);
    // The press that brought the focus back a second time is the window's, not the user's.
    if (d->focusInCount >= 2) {
        // Back to 1, so only the press arriving after the second focus-in is dropped.
        d->focusInCount = 1;
        return;
    }
    if (event->button() == Qt::LeftButton) {
        d->snapLinesOn = false;
        if (d->nearLine) {
            d->nearLine->clearNearLine();
            d->nearLine->nearLineRefresh();
        }
    }
    // A press the gesture controller takes starts a gesture, and no band starts then.
    if (d->blockEvent->mousePressEvent(event)) {
        d->operating = true;
        return;
    }
    // Only left presses start a band.
    if (event->button() == Qt::LeftButton)
        mousePressFrameSelect(event);
}

void QTrackView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    d->snapLinesOn = true;
    // While a band is open, moves only extend it.
    if (d->bandActive) {
        d->movedSincePress = true;
        mouseFrameSelect(event);
        return;
    }
    if (d->blockEvent->mouseMoveEvent(event)) {
        // Gesture moves hide any shown tip.
        QToolTip::showText(QCursor::pos(), QString());
        return;
    }
    d->movedSincePress = true;
    QPoint pos = event->pos();
    updateToolTipChunk(pos);
}

void QTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // When the gesture controller leaves a left release, an open band closes; a release with no
    // move since the press seeks there if click seeking is on.
    if (!d->blockEvent->mouseReleaseEvent(event) && event->button() == Qt::LeftButton) {
        if (d->bandActive) {
            QTimelinePrivate* info = TimelineInfo();
            if (!d->movedSincePress && d->clickSeeks && d->playControl && info) {
                // The viewport x plus the timeline scroll gives the content position that is
                // converted to a time.
                const qint64 time = info->PosConvertTime(event->pos().x() + info->scrollValue());
                d->playControl->setCurrentTime(time, true);
                emit d->playControl->emitPlayTimeEdit(time);
            }
            d->bandActive = false;
            d->bandPress = QPoint(-1, -1);
            d->bandCurrent = QPoint(-1, -1);
            d->movedSincePress = false;
            d->bandRect = QRect(0, 0, -1, -1);
            d->autoScrollTimer.stop();
        }
        viewport()->update();
    }
    // Cleared on every release, whoever took the press.
    d->operating = false;
    emit emitIsCanSplit(checkIsSelectInPlayhead());
    releaseShowContextMenu(event);
}

void QTrackView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (QMediaBlockChunk* block = d->blockEvent->findMediaBlock(event->pos()))
        emit emitDoubleClickMediaChunk(block);
}

void QTrackView::releaseShowContextMenu(QMouseEvent* event)
{
    // Only right releases inside the view open a menu.
    if (event->button() != Qt::RightButton || !rect().contains(event->pos()))
        return;
    QRNTimeLineWgt* wgt = timeline();
    // The timeline widget shows its own menu unless the view's own menus are off, in which case
    // the host gets the signal.
    if (d->ownContextMenu && wgt)
        wgt->showCustomContextMenu(event->pos());
    else
        emit emitShowCustomContextMenu(event->pos());
}

// Rubber band: points are kept in content coordinates so that scrolling extends the band.
QPoint QTrackView::contentOffset()
{
    QTimelinePrivate* info = TimelineInfo();
    // Horizontal scroll comes from the timeline info, vertical from the view's own bar.
    return QPoint(info ? info->scrollValue() : 0, verticalScrollBar()->value());
}

void QTrackView::mousePressFrameSelect(QMouseEvent* event)
{
    d->bandPress = event->pos() + contentOffset();
    d->bandActive = true;
    d->movedSincePress = false;
    // The block check states at the press are saved; each band update restores them before
    // applying the band.
    if (d->trackManager)
        d->trackManager->trackChunks()->saveChildCheckState();
}

void QTrackView::mouseFrameSelect(QMouseEvent* event)
{
    // Only moves with the left button held extend the band; events Qt marks as synthesized, for
    // example from touch, are ignored.
    if (!(event->buttons() & Qt::LeftButton) || event->source() != Qt::MouseEventNotSynthesized)
        return;
    const QPoint pos = event->pos();
    // Outside the viewport the band waits for the auto-scroll tick, which scrolls and updates it.
    if (!viewport()->rect().contains(pos)) {
        if (!d->autoScrollTimer.isActive())
            d->autoScrollTimer.start(100, this);
        return;
    }
    d->autoScrollTimer.stop();
    d->bandCurrent = pos + contentOffset();
    if (event->modifiers() == Qt::ControlModifier) {
        // Control toggles against the states the blocks had when it went down.
        if (!d->controlHeld && d->trackManager)
            d->trackManager->trackChunks()->saveChildCheckState();
        d->controlHeld = true;
    }
    updateFrameSelect();
}

void QTrackView::updateFrameSelect()
{
    if (!d->bandActive || !d->trackManager || !model())
        return;
    d->bandRect = getSelectRect(d->bandPress, d->bandCurrent);
    QList<QMediaBlockChunk*> before;
    getCheckList(before);
    // Restoring the saved states first lets a shrinking band unselect what it no longer covers.
    d->trackManager->trackChunks()->restoreChildCheckState();

    QTimelinePrivate* info = TimelineInfo();
    const QRect band = d->bandRect;
    const int scroll = info ? info->scrollValue() : 0;
    // A band above the first row at scroll 0 starts at the top, so indexAt finds row 0.
    const int top = band.top() < 0 && verticalScrollBar()->value() == 0 ? 0 : band.top();
    // One pixel wider and taller, so a band of zero width or height, which QRect treats as empty,
    // still meets the rows it touches.
    const QRect reach = band.adjusted(0, 0, 1, 1);
    // Rows run down from the one under the band's top-left and stop at the first row below the
    // band.
    for (int row = indexAt(QPoint(qMax(band.left(), 0), top)).row(); row >= 0 && row < model()->rowCount(); ++row) {
        if (!visualRect(model()->index(row, 0)).intersects(reach))
            break;
        QTrackItemChunk* track = trackOfRow(row);
        if (!trackIsEditEnable(track) || !info)
            continue;
        qint64 from = 0, to = 0;
        // The time span of the band's pixels, right edge plus 2, limits the blocks fetched per
        // track.
        info->timeSpanOfPixels(scroll + band.left(), scroll + band.right() + 2, from, to);
        std::vector<IBaseChunk*> near;
        track->getLocationSortList(near, true, from, to);
        for (IBaseChunk* chunk : near) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
            if (!block)
                continue;
            const int s = block->getVisibleStartX(info, false) - scroll;
            const int l = block->getVisibleLength(info, false);
            // Overlap test of the half-open spans [s, s + l) and [left, right + 2). Example: a
            // band from 100 to 199 and a block at 190 of length 50 overlap, 190 < 201; a block
            // starting at 201 does not.
            if (qMax(s, band.left()) >= qMin(s + l, band.right() + 2))
                continue;
            // Under Control a block flips against its saved state: saved 0 becomes 2, anything
            // else becomes 0.
            block->SetCheck(d->controlHeld ? (block->getTempCheckState() == 0 ? 2 : 0) : 2);
        }
    }
    // The manager hears of it only when the set of selected blocks differs from before.
    if (changedCheckState(before))
        d->trackManager->checkStateChanged();
    viewport()->update();
}

// One auto-scroll step of a rubber band or a block drag held beyond the viewport.
void QTrackView::autoScrollTick()
{
    const int w = viewport()->width();
    const int h = viewport()->height();
    QPoint p;
    int ex = 0;
    int ey = 0;
    // In a block drag the edge zone is the drag margin, at most a third of the viewport; for a
    // band it is the viewport edge itself.
    if (d->blockDragAccepted) {
        p = d->lastDragPos;
        ex = qMin(w / 3, d->dragScrollMargin);
        ey = qMin(h / 3, d->dragScrollMargin);
    } else {
        p = viewport()->mapFromGlobal(QCursor::pos());
        // A band tick first replays a left-button move at the cursor; back inside the viewport
        // that move stops the timer and updates the band itself.
        QMouseEvent move(QEvent::MouseMove, p, viewport()->mapTo(window(), p), QCursor::pos(), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&move);
    }
    const int right = w - 1 - ex;
    const int bottom = h - 1 - ey;
    // Distance past the edge zone, -1 inside it. Example: a drag in a viewport 400 wide with zone
    // 16 has right limit 383; a pointer at x 390 gives dx 6 and scrolls right.
    const int dx = p.x() < ex ? ex - p.x() - 1 : (p.x() > right ? p.x() - right - 1 : -1);
    const int dy = p.y() < ey ? ey - p.y() - 1 : (p.y() > bottom ? p.y() - bottom - 1 : -1);
    if (dx < 0 && dy < 0)
        return;
    QAbstractSlider* horizontal = d->hScrollBar;
    if (d->blockDragAccepted) {
        const int pages = qMax(verticalScrollBar()->pageStep(), horizontal ? horizontal->pageStep() : 0);
        // Each tick adds a pixel to the step, up to the larger page step.
        if (d->dragScrollStep < pages)
            ++d->dragScrollStep;
        if (dy > 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value()
                                          + (p.y() >= (h - 1) / 2 ? d->dragScrollStep : -d->dragScrollStep));
        if (dx > 0 && horizontal)
            horizontal->setValue(horizontal->value() + (p.x() >= (w - 1) / 2 ? d->dragScrollStep : -d->dragScrollStep));
        // The held drag position is replayed as a move so the dragged blocks follow the scrolled
        // content.
        QMouseEvent move(QEvent::MouseMove, d->lastDragPos, viewport()->mapTo(window(), d->lastDragPos),
                         QCursor::pos(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        d->blockEvent->dragMoveBlockEvent(&move);
        return;
    }
    // The next tick's interval comes from the gesture controller, by the larger distance past the
    // edge.
    d->autoScrollTimer.start(QTLMediaBlockEvent::autoScrollInterval(qMax(dx, dy)), this);
    if (dy > 0)
        verticalScrollBar()->triggerAction(p.y() < (h - 1) / 2 ? QAbstractSlider::SliderSingleStepSub
                                                                : QAbstractSlider::SliderSingleStepAdd);
    if (dx > 0 && horizontal)
        horizontal->triggerAction(p.x() < (w - 1) / 2 ? QAbstractSlider::SliderSingleStepSub
                                                       : QAbstractSlider::SliderSingleStepAdd);
    // The band's moving corner follows the cursor in content coordinates after the scroll.
    d->bandCurrent = p + contentOffset();
    updateFrameSelect();
}

void QTrackView::timerEvent(QTimerEvent* event)
{
    QTableView::timerEvent(event);
    // Both QBasicTimers deliver here; the id tells which fired.
    if (event->timerId() == d->autoScrollTimer.timerId()) {
        autoScrollTick();
    } else if (event->timerId() == d->toolTipTimer.timerId()) {
        if (d->toolTipBlock)
            QToolTip::showText(QCursor::pos(), toolTipText(d->toolTipBlock), nullptr, QRect(), 4000);
        d->toolTipTimer.stop();
    }
}

// Tooltip of the block under the pointer.
void QTrackView::updateToolTipChunk(QPoint& pos)
{
    // No hover tips during a block drag.
    if (d->blockDragAccepted)
        return;
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;
    QEffectHeadTailChunk* effect = nullptr;
    const int zone = d->blockEvent->mouseBlockDown(pos, &track, &block, &effect);
    QTLMediaChunk* subject = nullptr;
    // A tip only over a block's body or its head-tail effect, the effect taking precedence; the
    // hover group follows any block the hit test reports.
    if (zone == QTLMediaBlockEvent::MoveBody)
        subject = effect ? static_cast<QTLMediaChunk*>(effect) : block;
    setToolTipChunk(subject);
    setHoverGroup(block ? block->getGroupIndex() : -1);
}

void QTrackView::setHoverGroup(int group)
{
    QTrackBlockDelegate* painter = d->rowPainter ? d->rowPainter->trackBlockDelegate() : nullptr;
    // Repaints only when the group changes; without a block painter nothing is tracked.
    if (!painter || d->hoverGroup == group)
        return;
    d->hoverGroup = group;
    painter->setHoverGroup(group);
    viewport()->update();
}

void QTrackView::setToolTipChunk(QTLMediaChunk* block)
{
    // The same block again keeps its running delay, so a resting pointer does not restart it.
    if (block && block == d->toolTipBlock)
        return;
    if (block) {
        d->toolTipBlock = block;
        // The tip shows 200 ms later; with tips off the block is still remembered.
        if (d->toolTipsOn)
            d->toolTipTimer.start(200, this);
        return;
    }
    // Showing empty text hides any tip.
    QToolTip::showText(QPoint(0, 0), QString());
    d->toolTipBlock = nullptr;
}

QString QTrackView::toolTipText(QTLMediaChunk* block)
{
    // A host callback writes the whole text; it receives null for a chunk that is not a media
    // block.
    if (d->toolTipText)
        return d->toolTipText(dynamic_cast<QMediaBlockChunk*>(block));
    QTimelinePrivate* info = TimelineInfo();
    qint64 start = block->getBlockStartTime();
    // Head-tail effects store a start relative to their parent block: a parent at 10 s and an
    // effect at 2 s give 12 s; without a parent the start is 0.
    if (block->getMediaType() == BlockMediaHeadTail) {
        QTLMediaChunk* parent = static_cast<QEffectBlockChunk*>(block)->getParentMediaChunk();
        start = parent ? parent->getBlockStartTime() + start : 0;
    } else if (block->getMediaType() == BlockMediaTransition) {
        auto* bridge = static_cast<QTransitionBridgeChunk*>(block);
        // A transition's start comes from one of its notes, the first query tried first, plus that
        // note's parent block start.
        QTransitionBlockChunk* note = bridge->getTransitionNote(true, false);
        if (!note)
            note = bridge->getTransitionNote(false, false);
        QTLMediaChunk* parent = note ? note->getParentMediaChunk() : nullptr;
        start = parent ? parent->getBlockStartTime() + note->getBlockStartTime() : 0;
    }
    const auto time = [info](qint64 t) { return info ? info->timeConvertSting(t) : QString::number(t); };
    QString text = QStringLiteral("%1 %2\n").arg(QObject::tr("Name:"), QString::fromStdString(block->GetTitle()));
    text += QStringLiteral("%1 %2\n").arg(QObject::tr("Start Time:"), time(start));
    text += QStringLiteral("%1 %2\n").arg(QObject::tr("Duration:"), time(block->getBlockDuration()));
    const QString kind = d->mediaTypeText ? d->mediaTypeText(dynamic_cast<QMediaBlockChunk*>(block))
                                          : QTLMediaBlockEvent::getTypeString(block->getMediaType());
    text += QStringLiteral("%1 %2").arg(QObject::tr("Media Type:"), kind);
    if (block->getGroupIndex() != -1) {
        // Groups are shown counted from 1, so index 0 reads as group1.
        const QString group = QStringLiteral("%1%2").arg(QObject::tr("group")).arg(block->getGroupIndex() + 1);
        text += QStringLiteral("\n%1 %2").arg(QObject::tr("Group Name:"), group);
    }
    return text;
}

void QTrackView::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    if (d->blockEvent)
        d->blockEvent->leaveEvent(event);
    // Forgetting the block makes a pending tip timer fire with nothing to show.
    d->toolTipBlock = nullptr;
    setHoverGroup(-1);
}

// Keys and focus.
void QTrackView::keyPressEvent(QKeyEvent* event)
{
    // The base view handles the key first, then the gesture controller, which may take it whole,
    // then the marker filter.
    QTableView::keyPressEvent(event);
    if (d->blockEvent->keyPressEvent(event))
        return;
    if (d->signFilter)
        d->signFilter->keyPress(event);
    const bool control = event->modifiers() == Qt::ControlModifier;
    // Control is recorded even when shortcuts are off below.
    if (control)
        d->controlHeld = true;
    QRNTimeLineWgt* wgt = timeline();
    // Shortcuts do nothing while the timeline turns them off or a gesture runs.
    if ((wgt && !wgt->getTLShortcutEnabled()) || isGestureRunning())
        return;
    switch (event->key()) {
    case Qt::Key_A:
        if (!control)
            return;
        selectAllBlock();
        break;
    case Qt::Key_Delete:
        // Selected keyframes go first; the blocks stay then.
        if (!d->keyframeFilter || !d->keyframeFilter->deleteSelectKeyframeChunk()) {
            deleteAllSelectBlock();
            d->transitionFilter->deleteSelectTransitionChunk();
            d->headTailFilter->deleteSelectHeadTailChunk();
        }
        break;
    case Qt::Key_C:
        if (!control)
            return;
        copyBlockChunk();
        break;
    case Qt::Key_V:
        if (!control)
            return;
        pasteBlockChunk();
        break;
    case Qt::Key_X:
        if (!control)
            return;
        shearBlockChunk();
        break;
    default:
        // Unhandled keys stay unaccepted and travel on.
        return;
    }
    event->accept();
}

void QTrackView::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    d->blockEvent->keyReleaseEvent(event);
    if (d->signFilter)
        d->signFilter->keyRelease(event);
    // Any release without Control down clears the flag.
    if (!(event->modifiers() & Qt::ControlModifier))
        d->controlHeld = false;
}

void QTrackView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    ++d->focusInCount;
}

// These three also arrive while the view is torn down, after its gestures are gone.
void QTrackView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    d->controlHeld = false;
    // Focus-out restarts the focus-in count and forgets Control, whose release may land elsewhere.
    d->focusInCount = 0;
    if (d->blockEvent)
        d->blockEvent->focusOutEvent(event);
}

void QTrackView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The constructor's first palette change arrives before the gesture controller exists.
    if (d->blockEvent && d->blockEvent->changeEvent(event))
        return;
    // Losing the active window stops a running auto-scroll.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        d->autoScrollTimer.stop();
}

bool QTrackView::viewportEvent(QEvent* event)
{
    // Block tips are the view's own. The item view's help would answer a resting pointer with
    // the rows' empty tip, which hides the block's tip a moment after it shows.
    if (event->type() == QEvent::ToolTip)
        return true;
    if (event->type() == QEvent::Leave && d->blockEvent)
        d->blockEvent->viewportLeaveEvent(event);
    return QTableView::viewportEvent(event);
}

// Tip, snapping and the block gesture controller's answers.
QTLMediaBlockEvent* QTrackView::blockEvent() { return d->blockEvent; }
void QTrackView::setResizeTipEnable(bool enable) { d->blockEvent->setResizeTipEnable(enable); }
bool QTrackView::getResizeTipEnable() { return d->blockEvent->getResizeTipEnable(); }
void QTrackView::showBlockTip(bool show, QPoint& pos, QString text) { d->blockEvent->showBlockTip(show, pos, text); }
QBlockTipsWgt* QTrackView::blockResizeTipsWgt() { return d->blockEvent->blockResizeTipsWgt(); }
QMediaBlockChunk* QTrackView::findMediaBlock(QPoint pos) { return d->blockEvent->findMediaBlock(pos); }
void QTrackView::allMainTrackSort() { d->blockEvent->allMainTrackSort(); }
// A reference: callers read, and may change, the list saveBlockPressPos filled.
std::vector<qint64>& QTrackView::getNearPosList() { return d->snapPositions; }

void QTrackView::getAllMediaTimeList(std::vector<long long>& times)
{
    // Both calls append to times for move operations, the first with true, the second with false.
    d->blockEvent->getBlockTimeList(times, true, QTLMediaBlockEvent::OperateMove);
    d->blockEvent->getBlockTimeList(times, false, QTLMediaBlockEvent::OperateMove);
}

qint64 QTrackView::fineBlockNearOffest(std::vector<long long>& targets, std::vector<long long>& moving)
{
    return d->blockEvent->fineBlockNearOffest(targets, moving);
}

// Viewport point to content point, using the outside horizontal bar and the view's vertical bar.
QPoint QTrackView::viewGlobalPos(QPoint& pos)
{
    const int h = d->hScrollBar ? d->hScrollBar->value() : 0;
    return QPoint(pos.x() + h, pos.y() + verticalScrollBar()->value());
}

// Selection.
void QTrackView::deSelectAllBlock()
{
    // In ghost mode a running mouse gesture keeps every selection.
    if (d->blockMode == BlockOperateGhost && d->blockEvent->isMouseOperating())
        return;
    if (d->headTailFilter)
        d->headTailFilter->resetHeadTailCheckState();
    if (d->keyframeFilter)
        d->keyframeFilter->resetKeyframeCheckState(true);
    if (d->trackManager) {
        const int before = d->trackManager->trackChunks()->getCheckCount();
        for (int row = 0; model() && row < model()->rowCount(); ++row) {
            QTrackItemChunk* track = trackOfRow(row);
            // Only editable tracks are cleared here; resetBlockCheckState clears every track.
            if (trackIsEditEnable(track))
                track->setCheckAllItem(false);
        }
        if (d->trackManager->trackChunks()->getCheckCount() != before)
            d->trackManager->checkStateChanged();
    }
    viewport()->update();
}

void QTrackView::resetBlockCheckState()
{
    if (d->trackManager) {
        const int before = d->trackManager->trackChunks()->getCheckCount();
        d->trackManager->trackChunks()->setCheckAllItem(false);
        if (d->trackManager->trackChunks()->getCheckCount() != before)
            d->trackManager->checkStateChanged();
    }
    if (d->keyframeFilter)
        d->keyframeFilter->resetKeyframeCheckState(true);
}

void QTrackView::resetAllMediaCheckState()
{
    if (d->headTailFilter)
        d->headTailFilter->resetHeadTailCheckState();
    resetBlockCheckState();
    if (d->transitionFilter)
        d->transitionFilter->resetTransCheckState();
}

void QTrackView::resetOtherMediaCheckState(QFlags<mediaTypeCheckMutex> kinds)
{
    // Each flag in kinds clears that kind of selection; the others stay.
    if (kinds & MediaCheckBlock)
        resetBlockCheckState();
    if ((kinds & MediaCheckHeadTail) && d->headTailFilter)
        d->headTailFilter->resetHeadTailCheckState();
    if ((kinds & MediaCheckTransition) && d->transitionFilter)
        d->transitionFilter->resetTransCheckState();
}

void QTrackView::setlectTrackAllBlockChunk(int row)
{
    QTrackItemChunk* track = trackOfRow(row);
    if (!track || !d->trackManager) {
        viewport()->update();
        return;
    }
    if (QTLTransitionManager* transitions = transitionManager())
        transitions->BridgeChunks()->setCheckAllItem(false);
    // Every selection is cleared first; then the one track is selected if it is editable.
    d->trackManager->trackChunks()->setCheckAllItem(false);
    resetEffectCheckState();
    if (d->transitionFilter)
        d->transitionFilter->resetTransCheckState();
    if (d->keyframeFilter)
        d->keyframeFilter->resetKeyframeCheckState(true);
    const int before = track->getCheckCount();
    if (trackIsEditEnable(track))
        track->setCheckAllItem(true);
    if (track->getCheckCount() != before)
        d->trackManager->checkStateChanged();
    viewport()->update();
}

void QTrackView::rippleDeleteAllSelectBlock()
{
    if (!d->trackManager || isGestureRunning())
        return;
    d->trackManager->trackOpeateChange();
    {
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("rippleDeleteAllSelectBlock"));
        // The groups of the selected blocks go first, inside the same undo entry as the ripple
        // deletion.
        if (QRNTimeLineWgt* wgt = timeline())
            wgt->groupManager()->deleteSelectMediaGroup();
        d->trackManager->rippleDeleteSelectBlockChunk();
    }
    emit emitIsCanSplit(checkIsSelectInPlayhead());
    viewport()->update();
    resizeMaxWidth();
}

void QTrackView::getCheckList(QList<QMediaBlockChunk*>& list)
{
    // With a manager the list comes from it; otherwise the shown tracks are scanned for children
    // in check state 2.
    if (d->trackManager) {
        d->trackManager->getBlockChunkSelectList(list, false);
        return;
    }
    for (int row = 0; model() && row < model()->rowCount(); ++row) {
        QTrackItemChunk* track = trackOfRow(row);
        for (QTreeNode* node : track ? track->getChildrenList() : std::vector<QTreeNode*>()) {
            if (node->GetCheck() == 2)
                list << static_cast<QMediaBlockChunk*>(node);
        }
    }
}

bool QTrackView::changedCheckState(QList<QMediaBlockChunk*>& list)
{
    if (!d->trackManager)
        return false;
    // A changed count means changed; at equal counts any selected block missing from the list
    // does. Example: {A, B} before and {A, C} now give true.
    if (list.size() != d->trackManager->trackChunks()->getCheckCount())
        return true;
    QList<QMediaBlockChunk*> selected;
    d->trackManager->getBlockChunkSelectList(selected, false);
    for (QMediaBlockChunk* block : qAsConst(selected)) {
        if (!list.contains(block))
            return true;
    }
    return false;
}

QRect QTrackView::getSelectRect(const QPoint& first, const QPoint& second)
{
    // An unset corner, x of -1, gives a null rectangle.
    if (first.x() == -1 || second.x() == -1)
        return QRect();
    const int h = d->hScrollBar ? d->hScrollBar->value() : 0;
    const int v = verticalScrollBar()->value();
    // Content points back to viewport coordinates, normalised. Example: press (500, 40), current
    // (300, 90), horizontal scroll 100 and vertical 0 give QRect(200, 40, 200, 50).
    return QRect(std::min(first.x(), second.x()) - h, std::min(first.y(), second.y()) - v,
                 std::abs(first.x() - second.x()), std::abs(first.y() - second.y()));
}

// Seek to the neighbouring block start.
bool QTrackView::canSeekToMedia(bool forward)
{
    if (!d->trackManager || !d->playControl || d->trackManager->getBlockChunkCount() == 0)
        return false;
    if (!QTLBlockEditor::hasVisibleBlocks(shownTracks()))
        return false;
    const qint64 now = d->playControl->playTime();
    // Forward stays possible up to and at the end of the last block; backward anywhere but time 0.
    return forward ? now <= playValidDuration() : now != 0;
}

void QTrackView::seekToMedia(bool forward)
{
    if (!d->playControl)
        return;
    const qint64 target = QTLBlockEditor::neighbourBlockStart(shownTracks(), d->playControl->playTime(), forward,
                                                              playValidDuration());
    // Seeks and reports the edit as a click seek does.
    d->playControl->setCurrentTime(target, true);
    emit d->playControl->emitPlayTimeEdit(target);
}

// Hit tests.
void QTrackView::getInfoForPoint(const QPoint& pos, QTrackItemChunk** track, QMediaBlockChunk** block)
{
    // Outside the viewport neither output is written.
    if (!viewport()->rect().contains(pos))
        return;
    QTrackItemChunk* found =
        dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(indexAt(QPoint(std::max(pos.x(), 0), pos.y()))));
    QMediaBlockChunk* hit = nullptr;
    QTimelinePrivate* info = TimelineInfo();
    if (found && pos.x() >= 0 && info) {
        const int x = pos.x() + (d->hScrollBar ? d->hScrollBar->value() : 0);
        qint64 from = 0, to = 0;
        // A one-pixel time span fetches the candidate blocks; the pixel test below then takes the
        // first whose [start, start + length) holds x.
        info->timeSpanOfPixels(x, x, from, to);
        std::vector<IBaseChunk*> list;
        found->getLocationSortList(list, false, from, to);
        for (IBaseChunk* chunk : list) {
            auto* candidate = static_cast<QMediaBlockChunk*>(chunk);
            const int start = candidate->getVisibleStartX(info, false);
            if (start <= x && x < start + candidate->getVisibleLength(info, false)) {
                hit = candidate;
                break;
            }
        }
    }
    // block is always written, null when nothing was hit; track is written only for a found track
    // that is not the reverse track, else it keeps its value.
    if (block)
        *block = hit;
    if (track && found && !found->getIsReverseTrack())
        *track = found;
}

int QTrackView::getTrackRow(const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

int QTrackView::getTrackSourceRow(const QPoint& pos)
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return -1;
    // Without a sort model the view row is taken as the source row.
    const QModelIndex source = d->sortModel ? d->sortModel->mapToSource(index) : index;
    return source.isValid() ? source.row() : -1;
}

// Snap positions: time 0, the edges of the blocks that stay, the playhead and the markers.
void QTrackView::saveBlockPressPos(bool saveUndo)
{
    std::function<void(QMediaBlockChunk*, std::vector<qint64>&)> marks;
    if (QTLMediaSignEventFilter* signs = d->signFilter)
        marks = [signs](QMediaBlockChunk* block, std::vector<qint64>& snap) { signs->getMediaValidSignTime(block, snap); };
    std::vector<qint64>& snap = d->snapPositions;
    // The list is rebuilt at each press; then the playhead, when playing is enabled, and the time
    // markers are added.
    snap = QTLBlockEditor::savePressState(shownTracks(), saveUndo, isBlockAbutSortEnable(),
                                          d->trackMode == TrackOperateHiddenToo, marks);
    if (d->playControl && d->playControl->playEnable())
        snap.push_back(d->playControl->playTime());
    if (d->signView)
        d->signView->getAllNearSignPos(snap);
}

void QTrackView::findDrawBearLine(int row, int leftX, int rightX)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!d->nearLine || !info)
        return;
    // Marker times give a line only where they land exactly on one of the moving block's edges.
    auto lineAt = [this, leftX, rightX](int x) {
        if (x == leftX)
            d->nearLine->addNearLine(leftX);
        if (x == rightX)
            d->nearLine->addNearLine(rightX);
    };
    for (int r = 0; model() && r < model()->rowCount(); ++r) {
        QTrackItemChunk* track = trackOfRow(r);
        // Hidden tracks are skipped in the visible-only mode.
        if (!track || (!track->trackIsVisible() && d->trackMode == TrackOperateVisibleOnly))
            continue;
        // In the same row outside ghost mode only touching edges count: another block ending at
        // this start or starting at this end.
        const bool sameRow = r == row && d->blockMode != BlockOperateGhost;
        for (QTreeNode* node : track->getChildrenList()) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            // Selected blocks move along, so only unselected ones are snap targets.
            if (block->GetCheck() != 0)
                continue;
            const int g = block->getVisibleStartX(info, false);
            const int h = g + block->getVisibleLength(info, false);
            // Example in another row: a moving block from 200 to 320 and a block from 80 to 200
            // give one line at 200.
            if (!sameRow) {
                // Each edge adds its line once, whichever end of the other block meets it.
                if (g == leftX || h == leftX)
                    d->nearLine->addNearLine(leftX);
                if (g == rightX || h == rightX)
                    d->nearLine->addNearLine(rightX);
            } else {
                if (h == leftX)
                    d->nearLine->addNearLine(leftX);
                if (g == rightX)
                    d->nearLine->addNearLine(rightX);
            }
            if (d->signFilter) {
                std::vector<qint64> marks;
                d->signFilter->getMediaValidSignTime(block, marks);
                for (qint64 mark : marks)
                    lineAt(info->timeConvertVisiblePos(mark));
            }
        }
    }
    if (d->signView) {
        std::vector<qint64> marks;
        d->signView->getAllNearSignPos(marks);
        for (qint64 mark : marks)
            lineAt(info->timeConvertVisiblePos(mark));
    }
}

void QTrackView::showCustomTransitionMenu(const QPoint& pos)
{
    QRNTimeLineWgt* wgt = timeline();
    if (d->ownContextMenu && wgt)
        wgt->showCustomTransitionMenu(pos);
    else
        emit emitShowCustomContextMenu(pos);
}

void QTrackView::showCustomSpeedMenu(const QPoint& pos)
{
    QRNTimeLineWgt* wgt = timeline();
    // Without the view's own menus nothing happens; unlike the transition menu there is no signal.
    if (d->ownContextMenu && wgt)
        wgt->showCustomSpeedMenu(pos);
}

// Trims, duration, speed and check changes outside a gesture -------------------------------

void QTrackView::trimBlockChunkToPlayhead(bool fromStart)
{
    // Needs a selection, a play control and no running gesture; the trim gets its own undo entry.
    if (isGestureRunning() || !d->trackManager || d->trackManager->getBlockChunkSelectCount() <= 0 || !d->playControl)
        return;
    const qint64 time = d->playControl->playTime();
    QRNTLUndoBracket bracket(d->undoManager, fromStart ? QStringLiteral("trimBlockChunkToPlayhead:start")
                                                       : QStringLiteral("trimBlockChunkToPlayhead:end"));
    trimBlockChunkToTime(fromStart, time);
}

void QTrackView::trimBlockChunkToTime(bool fromStart, qint64 time)
{
    if (!d->trackManager || !model())
        return;
    d->trackManager->trackOpeateChange();
    QTLBlockEditor editor = blockEditor();
    bool trimmed = false;
    for (int row = 0; row < model()->rowCount(); ++row)
        trimmed = editor.trimTrackToTime(trackOfRow(row), fromStart, time) || trimmed;
    if (!trimmed)
        return;
    // Loose bridges are removed after any trim, and an end trim also refreshes the maximum time.
    d->transitionFilter->deleteDisconnectBridge(true);
    viewport()->update();
    if (!fromStart)
        d->trackManager->updateMaxTime(-1);
}

qint64 QTrackView::trimBkChunk(QMediaBlockChunk* block, qint64 time, bool leftEdge)
{
    const qint64 edge = blockEditor().trimBkChunk(block, time, leftEdge);
    if (block)
        viewport()->update();
    return edge;
}

void QTrackView::changeBkChunkDuration(QMediaBlockChunk* block, qint64 duration)
{
    blockEditor().changeBkChunkDuration(block, duration);
    viewport()->update();
}

bool QTrackView::changeBkChunkSpeed(QMediaBlockChunk* block, unsigned int& speed)
{
    if (!blockEditor().changeBkChunkSpeed(block, speed))
        return false;
    viewport()->update();
    return true;
}

bool QTrackView::changeBkChunkCheck(QMediaBlockChunk* block, int state)
{
    // Always succeeds and always tells the manager; the split signal goes out only for state 2.
    block->SetCheck(state);
    if (d->trackManager)
        d->trackManager->checkStateChanged();
    if (state == 2)
        emit emitIsCanSplit(checkIsSelectInPlayhead());
    viewport()->update();
    return true;
}

void QTrackView::getMediaTimeInfo(RNTLMediaTimeInfo* times, QMediaBlockChunk* block)
{
    if (times && block)
        *times = block->getCurrtTimeInfo();
}

void QTrackView::refreshMediaTimeInfo(RNTLMediaTimeInfo* times, QMediaBlockChunk* block, int operation)
{
    if (!times || !block)
        return;
    // The five values are written before the manager re-lays the block with the given operation
    // code.
    block->setBlockDuration(times->duration);
    block->setBlockStartTime(times->startTime);
    block->setTrimLeftTimeLeng(times->trimLeft);
    block->setTrimRightTimeLeng(times->trimRight);
    block->setBlockRightAppendLeng(times->rightAppendLeng);
    if (d->trackManager) {
        d->trackManager->blockMoveOperated(block, operation);
        d->trackManager->updateMaxTime(-1);
    }
    resizeMaxWidth();
    viewport()->update();
}

// Split at a time.
QTLBlockEditor QTrackView::blockEditor()
{
    // A fresh editor per call, built from the collaborators set now; its hooks hold raw pointers
    // to the view and its filters, and each caller here uses it only within the call.
    QTLBlockEditor editor(d->trackManager, d->undoManager, timeline());
    editor.setMotionManager(motionManager());
    editor.setTransitionManager(transitionManager());
    QTLBlockEditor::Hooks hooks;
    QTLKeyframeEventFilter* keyframes = d->keyframeFilter;
    QTLAudioEventFilter* audio = d->audioFilter;
    QTLTransitionEventFilter* transitions = d->transitionFilter;
    hooks.unselectKeyframes = [keyframes](QMediaBlockChunk* block) { keyframes->setMediaKeyframeUnSelect(block); };
    hooks.correctFades = [audio](QMediaBlockChunk* block, bool fadeOutFirst) {
        audio->correctMediaFadeTime(block, fadeOutFirst);
    };
    hooks.transitionRoom = [transitions](QMediaBlockChunk* block, bool head) {
        return transitions->getTransMaxRangeForMediaChunk(block, head);
    };
    hooks.dropLooseBridges = [transitions] { transitions->deleteDisconnectBridge(true); };
    QTLHeadTailEventFilter* headTail = d->headTailFilter;
    hooks.effectsFollowLength = [headTail](QMediaBlockChunk* block) {
        return headTail && headTail->getIsChangeRatioFollowParent(block);
    };
    // Placement hooks use the unsorted track model when set, so the editor works in source rows;
    // finishPlacement maps back to view rows.
    hooks.rowCount = [this] {
        QAbstractItemModel* rows = placementModel();
        return rows ? rows->rowCount() : 0;
    };
    hooks.trackOfRow = [this](int row) { return placementTrack(row); };
    QRNTimeLineWgt* wgt = timeline();
    hooks.appendTrack = [wgt]() -> QTrackItemChunk* {
        return wgt ? wgt->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal) : nullptr;
    };
    // clearPlacementSelection uses the manager and three filters without checks, so placement
    // needs a track manager.
    hooks.clearSelection = [this] { clearPlacementSelection(); };
    if (d->speedFilter) {
        hooks.initSpeedSections = [](QMediaBlockChunk* block) {
            QList<QTLSpeedRateInfo> sections;
            QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections);
        };
    }
    hooks.touchingBlock = [transitions](QMediaBlockChunk* block, bool head) {
        return transitions->findBridgeChunkForLogic(block, head);
    };
    QTLBlockGroupManager* groups = wgt ? wgt->groupManager() : nullptr;
    if (groups) {
        hooks.groupPasted = [groups](QList<QMediaBlockChunk*>& blocks) { groups->refreshAddMediaGroup(blocks); };
        QRNTLUndoManager* undo = d->undoManager;
        // The group map is taken before the ungroup; a group change command is pushed only when
        // something was ungrouped and an undo manager exists.
        hooks.ungroupSplit = [groups, undo, wgt](QList<QMediaBlockChunk*>& blocks) {
            const QTLBlockGroupManager::GroupMap before = groups->getcurrtGroup();
            if (groups->setUnGroup(blocks) && undo)
                undo->pushCommand([&]() -> QUndoCommand* {
                    return new QRNTLGroupChangeCommand(wgt, before, groups->getcurrtGroup());
                });
        };
        hooks.groupPieces = [groups](QList<QMediaBlockChunk*>& pieces) { groups->synchrMediaGroup(pieces); };
        hooks.deleteSelectedGroups = [groups] { groups->deleteSelectMediaGroup(); };
    }
    if (wgt)
        hooks.tracksDropped = [wgt] { wgt->refreshModel(); };
    QTLMediaBlockEvent* gestures = d->blockEvent;
    hooks.resortTrack = [gestures](QTrackItemChunk* track) { return gestures->trackAutoResort(track); };
    editor.setHooks(hooks);
    // Right append and fixed length are copied at build time; later changes reach only later
    // editors.
    editor.setRightAppend(d->rightAppend);
    editor.setFixedLength(fixedTimeLenght());
    return editor;
}

QList<QTrackItemChunk*> QTrackView::shownTracks()
{
    QList<QTrackItemChunk*> tracks;
    for (int row = 0; model() && row < model()->rowCount(); ++row)
        tracks << trackOfRow(row);
    return tracks;
}

bool QTrackView::checkIsSelectInPlayhead()
{
    // With ApartSelected the editor is asked with its last argument true.
    return d->playControl && QTLBlockEditor::hasBlockAroundTime(shownTracks(), d->playControl->playTime(),
                                                               d->apartPolicy == ApartSelected);
}

void QTrackView::checkSplitEnable(qint64) { emit emitIsCanSplit(checkIsSelectInPlayhead()); }

void QTrackView::cutApartSelectChunk()
{
    if (!d->trackManager || !d->playControl)
        return;
    if (isGestureRunning())
        return;
    d->trackManager->trackOpeateChange();
    cutApartSelectChunkForTime(d->playControl->playTime());
}

void QTrackView::cutApartSelectChunkForTime(qint64 time)
{
    QList<QMediaBlockChunk*> list;
    getApartMediaListForTime(list, time);
    // The host answers whether the pieces of grouped blocks stay grouped: -1 cancels, 0
    // dissolves the groups, anything else keeps both pieces in the block's group.
    int merge = 0;
    QTLBlockGroupManager* groups = timeline() ? timeline()->groupManager() : nullptr;
    if (!list.isEmpty() && groups && groups->isHaveGroup(list)) {
        // merge is a reference argument: a directly connected handler writes its answer before
        // emit returns.
        emit emitSplitMergeGroup(merge);
        qDebug() << "bMergeGroup" << merge;
    }
    if (merge == -1)
        return;
    bool cut = false;
    {
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("split select Media for PlayTime"));
        cut = cutApartMediaListForTime(list, time, true, nullptr, merge != 0);
    }
    // The bracket has closed by here; a failed cut returns without refreshing.
    if (!cut)
        return;
    viewport()->update();
    if (d->trackManager)
        d->trackManager->checkStateChanged();
    emit emitIsCanSplit(checkIsSelectInPlayhead());
}

void QTrackView::getApartMediaListForTime(QList<QMediaBlockChunk*>& list, qint64 time)
{
    // Appends, so entries already in list stay.
    list << blockEditor().apartCandidates(shownTracks(), time, d->apartPolicy == ApartSelected);
}

QMediaBlockChunk* QTrackView::getApartTrackMediaForTime(QTrackItemChunk* track, qint64 time, bool selectedOnly)
{
    // selectedOnly counts only under ApartSelected; cutApartTrackForTime passes it unchanged.
    return QTLBlockEditor::apartCandidate(track, time, selectedOnly && d->apartPolicy == ApartSelected);
}

bool QTrackView::cutApartMediaListForTime(QList<QMediaBlockChunk*> list, qint64 time, bool selectedOnly,
                                          QMediaBlockChunk* dropped, bool keepGroups)
{
    return blockEditor().cutApartList(list, time, selectedOnly, d->apartPolicy == ApartSelected, dropped, keepGroups);
}

bool QTrackView::cutApartTrackForTime(QTrackItemChunk* track, qint64 time, bool selectedOnly, QMediaBlockChunk* dropped)
{
    QMediaBlockChunk* block = QTLBlockEditor::apartCandidate(track, time, selectedOnly);
    return block && blockEditor().cutApartBlock(block, time, selectedOnly, dropped, true);
}

// Adding and pasting at a time.
QAbstractItemModel* QTrackView::placementModel()
{
    // The unsorted track model when set, else the view's model.
    return d->trackModel ? static_cast<QAbstractItemModel*>(d->trackModel) : model();
}

QTrackItemChunk* QTrackView::placementTrack(int row)
{
    QAbstractItemModel* rows = placementModel();
    if (!rows || row < 0 || row >= rows->rowCount())
        return nullptr;
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(rows->index(row, 0)));
}

int QTrackView::placementToViewRow(int row)
{
    if (!d->trackModel || !d->sortModel)
        return row;
    const QModelIndex shown = d->sortModel->mapFromSource(d->trackModel->index(row, 0));
    // A row the sort model does not map comes back unchanged.
    return shown.isValid() ? shown.row() : row;
}

void QTrackView::clearPlacementSelection()
{
    d->trackManager->trackChunks()->setCheckAllItem(false);
    d->headTailFilter->resetHeadTailCheckState();
    d->transitionFilter->resetTransCheckState();
    d->keyframeFilter->resetKeyframeCheckState(true);
}

bool QTrackView::addBlockChunkToPlayTime(QList<QMediaBlockChunk*>& blocks, bool searchBelow, int startRow)
{
    // Refused without play control or while the undo manager has a current command.
    if (!d->playControl || (d->undoManager && d->undoManager->currtCommand()))
        return false;
    QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("add BlockChunk To PlayTime"));
    if (d->undoManager)
        d->undoManager->pushCommand([this] { return new RNTLResetSelectCommand(timeline()); },
                                    QRNTLUndoManager::WhenStackExists);
    return addBlockChunkForTime(d->playControl->playTime(), &blocks, searchBelow, startRow);
}

bool QTrackView::addBlockChunkForTime(qint64 time, QList<QMediaBlockChunk*>* blocks, bool searchBelow, int startRow)
{
    int row = -1;
    // row is the source row the editor placed on; on failure nothing is refreshed.
    if (!blocks || !blockEditor().addBlockChunkForTime(time, *blocks, searchBelow, startRow, row))
        return false;
    finishPlacement(row);
    return true;
}

int QTrackView::findCanAddStartRow(qint64 time, qint64 length, int startRow, bool searchBelow)
{
    return blockEditor().findCanAddStartRow(time, length, startRow, searchBelow);
}

void QTrackView::pasteBlockChunkForTime(qint64 time, int viewRow)
{
    if (!d->trackManager)
        return;
    const bool rowGiven = viewRow != -1;
    // A given view row, or 0, is mapped to its source row. Example: view row 2 shown from source
    // row 5 starts at 5; -1 starts at row 0 and counts as no row given.
    int startRow = rowGiven ? viewRow : 0;
    if (d->sortModel) {
        const QModelIndex source = d->sortModel->mapToSource(d->sortModel->index(startRow, 0));
        if (source.isValid())
            startRow = source.row();
    }
    int base = -1;
    if (blockEditor().pasteBlockChunkForTime(time, startRow, rowGiven, base))
        finishPlacement(base);
}

void QTrackView::finishPlacement(int row)
{
    // Every successful placement ends here: width, empty tracks, repaint, scroll to the view row,
    // then the selection signal; the manager is used without a check.
    resizeMaxWidth();
    refreshEmptyTrack();
    viewport()->update();
    showIndexValidLocation(placementToViewRow(row));
    d->trackManager->checkStateChanged();
}

void QTrackView::pasteBlockChunkForPoint(QPoint& pos)
{
    if (isGestureRunning() || (d->undoManager && d->undoManager->currtCommand()))
        return;
    QTimelinePrivate* info = TimelineInfo();
    const qint64 time = info ? info->PosConvertTime(pos.x()) : 0;
    const QModelIndex index = indexAt(pos);
    // A point below the last row pastes from row 0, still as a given row.
    const int row = index.isValid() ? index.row() : 0;
    QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("Paste Media to Point"));
    if (d->undoManager)
        d->undoManager->pushCommand([this] { return new RNTLResetSelectCommand(timeline()); },
                                    QRNTLUndoManager::WhenStackExists);
    pasteBlockChunkForTime(time, row);
}

int QTrackView::findCanPasteStartRow(qint64 time, int startRow, bool rowGiven)
{
    return blockEditor().findCanPasteStartRow(time, startRow, rowGiven);
}

bool QTrackView::correctBlockChunk(QMediaBlockChunk* block) { return blockEditor().correctBlockChunk(block); }

// Drag and drop.
namespace {
// MIME type of dragged file URLs.
const char kFileFormat[] = "text/uri-list";
}

void QTrackView::dragEnterEvent(QDragEnterEvent* event)
{
    d->snapLinesOn = true;
    // Refused while emitFinishDrop runs.
    if (!d->dragEnterAllowed) {
        event->ignore();
        return;
    }
    if (d->dragOverHeader) {
        // The drag came over from the header: the same drag goes on.
        d->dragOverView = true;
        d->dragOverHeader = false;
        event->accept();
        return;
    }
    // The host hears of the enter before the drag is judged.
    emit emitDragEnter();
    if (acceptDragEnterEvent(event)) {
        d->operating = true;
        d->dragOverView = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool QTrackView::acceptDragEnterEvent(QDragEnterEvent* event)
{
    d->blockEvent->dragEnterEvent(event);
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(QLatin1String(kFileFormat))) {
        // Emptied at every enter, so that a drop never reports an earlier drag's files.
        d->droppedFiles.clear();
        for (const QUrl& url : mime->urls()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty())
                continue;
            const QFileInfo info(path);
            // Folders pass only when allowed, files only with an accepted suffix; URLs without a
            // local path are skipped.
            if (info.isDir() ? d->foldersAccepted : info.isFile() && IsSupportSuffix(info.suffix()))
                d->droppedFiles << path;
        }
        return !d->droppedFiles.isEmpty();
    }
    if (mime->hasFormat(d->blockFormat)) {
        // Leftovers of an earlier drag are removed before the new blocks are listed.
        dragLeaveRemoveTempBlock();
        // The dropper must hold blocks once this emit returns, else the drag is refused.
        emit emitDropAddChunk(const_cast<QMimeData*>(mime));
        if (!d->dropper.hasBlocks() || !d->trackManager)
            return false;
        setBlockDragState(true);
        d->dragPoint = event->pos();
        d->trackManager->trackOpeateChange();
        // The listed blocks are placed at the enter point at once, so they show on a track during
        // the drag.
        dropFinishRefresh(false);
        d->blockDragAccepted = true;
        return true;
    }
    // Effect formats the filters did not take: accepted here, never droppable.
    return true;
}

bool QTrackView::IsSupportSuffix(QString suffix)
{
    // Example: suffixes ".mp4 .mov" and suffix "MOV" match through ".mov"; an empty suffix never
    // matches unless the list is empty.
    if (d->fileSuffixes.isEmpty())
        return true;
    if (suffix.isEmpty())
        return false;
    return d->fileSuffixes.contains(QLatin1Char('.') + suffix.toLower());
}

void QTrackView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptDragMoveEvent(event))
        event->accept();
    else
        event->ignore();
}

bool QTrackView::acceptDragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(QLatin1String(kFileFormat))) {
        // File drags are always offered as copies.
        event->setDropAction(Qt::CopyAction);
        return true;
    }
    // Other formats are refused on move, though the enter accepted them.
    if (!mime->hasFormat(d->blockFormat))
        return false;
    const int m = d->dragScrollMargin;
    // Example: margin 16 and a 400 x 300 viewport give an inner area from (16, 16) to (383, 283);
    // outside it the auto-scroll timer takes over.
    const QRect inner(QPoint(m, m), QPoint(viewport()->width() - 1 - m, viewport()->height() - 1 - m));
    d->lastDragPos = event->pos();
    d->blockDragMoving = true;
    d->blockEvent->setDragFile(true);
    if (inner.contains(d->lastDragPos)) {
        d->autoScrollTimer.stop();
        QMouseEvent move(QEvent::MouseMove, d->lastDragPos, viewport()->mapTo(window(), d->lastDragPos),
                         QCursor::pos(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        d->blockEvent->dragMoveBlockEvent(&move);
    } else if (!d->autoScrollTimer.isActive()) {
        d->autoScrollTimer.start(100, this);
    }
    return true;
}

void QTrackView::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Qt reports a leave when the drag crosses onto the header: that drag goes on.
    const bool overHeader = mouseInView(d->header, QMargins(1, 1, 0, 0));
    const bool overView = mouseInView(this, QMargins(0, 1, -11, 0));
    qDebug() << "-----QTrackView::dragLeaveEvent----------" << overHeader << overView;
    if (overHeader || overView)
        return;
    // Only a leave from both view and header ends the drag's operating state.
    d->operating = false;
    acceptDragLeaveEvent(event);
}

bool QTrackView::acceptDragLeaveEvent(QDragLeaveEvent* event)
{
    emit emitDragLeave();
    d->autoScrollTimer.stop();
    // When the gesture controller handles the leave, the drag state here is kept.
    if (d->blockEvent->dragLeaveEvent(event))
        return true;
    if (d->rowPainter)
        d->rowPainter->showAcceptHeadTail(false);
    // The manager is told of a selection change only when listed blocks were removed.
    const bool hadBlocks = d->dropper.hasBlocks();
    dragLeaveRemoveTempBlock();
    refreshEmptyTrack();
    if (hadBlocks && d->trackManager)
        d->trackManager->checkStateChanged();
    d->blockDragAccepted = false;
    d->blockDragMoving = false;
    d->blockEvent->setDragFile(false);
    d->dragOverView = false;
    d->dragOverHeader = false;
    return true;
}

void QTrackView::releaseDragGhosts()
{
    if (!d->blockEvent)
        return;
    // Ghosts leave the dropper's list before the gesture controller releases them.
    d->dropper.detachGhosts(d->blockEvent->getMoveFakeBlockChunks());
    d->blockEvent->releaseMoveChunk();
}

void QTrackView::dragLeaveRemoveTempBlock()
{
    // Ghosts exist only in ghost mode.
    if (d->blockMode == BlockOperateGhost)
        releaseDragGhosts();
    d->dropper.removeBlocks();
    QRNTimeLineWgt* wgt = timeline();
    // A track added for the drag goes with it.
    if (d->dropper.dragTrack() && wgt)
        wgt->removeTrackItemChunk(wgt->indexOf(d->dropper.dragTrack()));
    d->dropper.forgetDragTrack();
    resizeMaxWidth();
    viewport()->update();
}

void QTrackView::dropEvent(QDropEvent* event)
{
    d->dragOverView = false;
    d->dragOverHeader = false;
    const bool accepted = acceptDropEvent(event);
    // Cleared after the drop is handled, whatever the result.
    d->operating = false;
    if (accepted)
        event->accept();
    else
        event->ignore();
}

bool QTrackView::acceptDropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    QRNTLUndoManager* undo = d->undoManager;
    if (mime->hasFormat(QLatin1String(kFileFormat))) {
        // Files are not placed here: the host receives the paths, then tracks are re-sorted and
        // empty tracks refreshed.
        if (d->droppedFiles.isEmpty() || !d->trackManager)
            return false;
        d->dropPoint = event->pos();
        d->trackManager->trackOpeateChange();
        emit emitDropFiles(d->droppedFiles);
        d->blockEvent->allMainTrackSort();
        refreshEmptyTrack();
    } else if (mime->hasFormat(d->blockFormat)) {
        if (!d->dropper.hasBlocks() || !d->trackManager)
            return false;
        d->blockEvent->allMainTrackSort();
        // The drag's track stays, now that the drop keeps its blocks.
        d->dropper.forgetDragTrack();
        setBlockDragState(false);
        d->blockDragAccepted = false;
        d->blockDragMoving = false;
        d->blockEvent->setDragFile(false);
        resizeMaxWidth();
        // Ghost mode ends the move set, files the empty-track refresh under a bracket, clears the
        // current command and keeps the listed blocks; direct mode commits them under its own
        // entry.
        if (d->blockMode == BlockOperateGhost) {
            d->blockEvent->endMoveChunkSet(true);
            d->trackManager->checkStateChanged();
            {
                QRNTLUndoBracket bracket(undo, QStringLiteral("dropEvent Undo Operate!"), false);
                refreshEmptyTrack();
            }
            if (undo)
                undo->setCurrtCommand(nullptr);
            d->dropper.keepBlocks();
        } else {
            QRNTLUndoBracket bracket(undo, QStringLiteral("drag add inside medias"));
            d->dropper.commitBlocks();
        }
        viewport()->repaint();
        d->autoScrollTimer.stop();
        d->blockEvent->dropBlockEvent(event);
    } else {
        return false;
    }
    emit emitIsCanSplit(checkIsSelectInPlayhead());
    d->dragEnterAllowed = false;
    emit emitFinishDrop();
    d->dragEnterAllowed = true;
    return true;
}

QMediaBlockChunk* QTrackView::addDragFileBlockChunk(qint64 duration, blockMediaType type)
{
    return d->dropper.listBlock(duration, type);
}

int QTrackView::viewRowOf(QTrackItemChunk* track)
{
    // Linear search over view rows; -1 for null or an absent track.
    for (int row = 0; track && model() && row < model()->rowCount(); ++row) {
        if (trackOfRow(row) == track)
            return row;
    }
    return -1;
}

int QTrackView::dropRowAt(const QPoint& pos)
{
    // Negative points and a missing model give -1.
    if (pos.x() < 0 || pos.y() < 0 || !model())
        return -1;
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

qint64 QTrackView::dropTimeAt(const QPoint& pos)
{
    QTimelinePrivate* info = TimelineInfo();
    // Viewport x plus the timeline scroll, as a time; 0 without timeline info.
    return info ? info->PosConvertTime(pos.x() + info->scrollValue()) : 0;
}

QTLBlockDropper::DropKind QTrackView::dropKind(bool fileDrop)
{
    if (fileDrop)
        return QTLBlockDropper::FileDrop;
    return d->blockMode == BlockOperateGhost ? QTLBlockDropper::GhostDrag : QTLBlockDropper::BlockDrag;
}

void QTrackView::dropFinishRefresh(bool fileDrop)
{
    // Earlier ghosts are released before placing anew.
    releaseDragGhosts();
    const QPoint pos = fileDrop ? d->dropPoint : d->dragPoint;
    int row = -1;
    // The stored point gives row and time: the drop point for files, the drag point for blocks.
    if (!d->dropper.drop(dropRowAt(pos), dropTimeAt(pos), dropKind(fileDrop), getIsReverse(),
                         &d->blockEvent->getMoveFakeBlockChunks(), row))
        return;
    resizeMaxWidth();
    viewport()->repaint();
    showIndexValidLocation(row);
    if (!fileDrop) {
        // A block drag goes on as a press at the drag x on the row's top, so the following moves
        // run as a gesture.
        QPoint press(d->dragPoint.x(), visualRect(model()->index(row, 0)).top());
        d->blockEvent->initBlockPressOperate(press);
    }
    d->dropPoint = QPoint(-1, -1);
    d->dragPoint = QPoint(-1, -1);
    d->trackManager->checkStateChanged();
}

QTrackItemChunk* QTrackView::findAcceptDropTrack(QPoint& pos, qint64 total, int& row, bool fileDrop)
{
    return d->dropper.findAcceptDropTrack(dropRowAt(pos), dropTimeAt(pos), total, dropKind(fileDrop),
                                          getIsReverse(), row);
}

// Drags arriving through the header act at the left end of the same row.
void QTrackView::dragEnterHeadViewEvent(QDragEnterEvent* event)
{
    // A drag arriving from the view goes on; only the owner flags change.
    if (d->dragOverView) {
        d->dragOverView = false;
        d->dragOverHeader = true;
        event->accept();
        return;
    }
    emit emitDragEnter();
    // Header events are replayed at x 0 on the same y, so the drag acts at the row's left end.
    QDragEnterEvent copy(QPoint(0, qRound(event->posF().y())), event->proposedAction(), event->mimeData(),
                         Qt::LeftButton, Qt::NoModifier);
    if (acceptDragEnterEvent(&copy)) {
        event->accept();
        d->dragOverHeader = true;
    } else {
        event->ignore();
    }
}

void QTrackView::dragMoveHeadViewEvent(QDragMoveEvent* event)
{
    QDragMoveEvent copy(QPoint(0, qRound(event->posF().y())), event->proposedAction(), event->mimeData(),
                        Qt::LeftButton, Qt::NoModifier);
    if (acceptDragMoveEvent(&copy))
        event->accept();
    else
        event->ignore();
}

void QTrackView::dragLeaveHeadViewEvent(QDragLeaveEvent* event)
{
    if (mouseInView(d->header, QMargins(1, 1, 0, 0)) || mouseInView(this, QMargins(0, 1, -11, 0)))
        return;
    qDebug() << "-----QTrackView::dragLeaveEvent----------" << false << false;
    acceptDragLeaveEvent(event);
}

void QTrackView::dropHeadViewEvent(QDropEvent* event)
{
    d->dragOverView = false;
    d->dragOverHeader = false;
    QDropEvent copy(QPointF(0, qRound(event->posF().y())), event->proposedAction(), event->mimeData(),
                    Qt::LeftButton, Qt::NoModifier);
    if (acceptDropEvent(&copy))
        event->accept();
    else
        event->ignore();
}

bool QTrackView::event(QEvent* event)
{
    // A window deactivating during a drag gets a leave, so temporary blocks and drag flags are
    // cleared.
    if (event->type() == QEvent::WindowDeactivate && (d->dragOverView || d->dragOverHeader)) {
        QDragLeaveEvent leave;
        acceptDragLeaveEvent(&leave);
    }
    return QTableView::event(event);
}
