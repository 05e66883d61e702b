/*
 * Builds and lays out a timeline editor: a ruler, a track header, a track view with its block
 * painter, a horizontal scroll bar, an overlay and a play control, all around a reference-counted
 * track manager that holds the tracks and their blocks. The manager's track list is copied into a
 * vector that a track model reads, and a sort model over that model feeds the view, so each change
 * to the track list needs syncRows before the model announces it. Row numbers taken by public
 * methods are sort rows, turned into source rows with sortToSourceIndex. Besides ordinary tracks
 * and the main track, it keeps structural tracks: a reverse track at source row 0 in reverse mode,
 * an empty track kept last, and an optional reverse-empty track just after the reverse track.
 * Track and block edits go to the undo manager as commands inside named undo events or brackets,
 * and rebuilds turn recording off while they create the structural tracks.
 */
#include "timeline/view/QRNTimeLineWgt.h"

#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddCombinedMediaCommands.h"
#include "timeline/undo/RNTLAddMediaCommand.h"
#include "timeline/undo/RNTLSetTrackEmptyCommand.h"
#include "timeline/undo/RNTLSetTrackLockedCommand.h"
#include "timeline/undo/RNTLSetTrackMuteCommand.h"
#include "timeline/undo/RNTLSetTrackNameCommand.h"
#include "timeline/undo/RNTLSetTrackVisibleCommand.h"
#include "timeline/undo/RNTLTrackRowChangeCommand.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTLTrackIndexMgr.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackModel.h"
#include "timeline/view/QTrackSortModel.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QTreeNode.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QUndoStack>

#include <functional>

namespace {

// Width reserved in reLocation whenever the view's vertical bar is visible; the bar's own width is
// never read.
const int kVerticalBarWidth = 11;

// The whole-track waveform covers the visible span: it follows the scroll, the page and the scale.
void refreshWholeTrackWave(QTrackManager* tracks)
{
    // Callers pass d->trackManager, which the destructor sets to null, so a null manager is
    // skipped here.
    if (QMediaDataRefresh* refresh = tracks ? tracks->mediaDataRefreshObject() : nullptr)
        refresh->refreshTrackData();
}

// The media coordinator keeps the whole-track loaders in the track view's block painter and
// repaints the view when loaders finish.
QMediaDataRefresh::ViewHooks blockPainterHooks(QRNTimeLineWgt* wgt)
{
    // The painter is looked up again on each call instead of being captured, so the hooks always
    // reach whatever view, row delegate and block delegate the widget holds at that moment; a
    // missing link anywhere in the chain gives null.
    auto painter = [wgt]() -> QTrackBlockDelegate* {
        QTrackView* view = wgt->trackViewView();
        QTrackDelegate* rows = view ? view->trackDelegate() : nullptr;
        return rows ? rows->trackBlockDelegate() : nullptr;
    };
    QMediaDataRefresh::ViewHooks hooks;
    // update() only schedules a paint, so many finished loaders in a row end in one repaint of the
    // view.
    hooks.repaint = [wgt] {
        if (QTrackView* view = wgt->trackViewView())
            view->update();
    };
    hooks.hasBlockPainter = [painter] { return painter() != nullptr; };
    // The owned flag is passed through unchanged to the block painter along with the loader.
    hooks.setTrackLoader = [painter](QBaseTrackDataRefreshObject* loader, bool owned) {
        painter()->setTrackDataRereshObj(loader, owned);
    };
    hooks.trackLoader = [painter] { return painter()->getTrackDataRefreshObj(); };
    hooks.setTrackAudioLoader = [painter](QBaseAudioRefreshObject* loader, bool owned) {
        painter()->setTrackDataAudioRereshObj(loader, owned);
    };
    hooks.trackAudioLoader = [painter] { return painter()->getTrackDataAudioRefreshObj(); };
    hooks.refreshTrackAudio = [painter] { return painter()->isRefreshTrackAudioData(); };
    hooks.timeInfo = [wgt] { return wgt->TimelineInfo(); };
    return hooks;
}

// dynamic_cast yields null for any row whose chunk is not a track, so every caller must check the
// result.
QTrackItemChunk* trackOf(const QModelIndex& index)
{
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(index));
}

// The factory receives the parent command to attach the new child to; without an undo manager
// nothing is recorded and the factory is not called.
void recordCommand(QRNTLUndoManager* undo, const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make)
{
    if (undo)
        undo->recordCommand(make);
}

// Pushes a command inside an open event with a stack; its first redo does nothing.
void pushCommand(QRNTLUndoManager* undo, const std::function<RNTLBaseUndoCommand*()>& make)
{
    if (undo)
        undo->pushCommand(make);
}

} // namespace

// Holds the widget's parts and flags. Widgets parented to the timeline are still deleted by hand
// in the destructor, and the track manager is reference counted rather than owned outright.
struct QRNTimeLineWgt::Private
{
    QTimeTickView* ruler = nullptr;
    QTrackHeaderView* header = nullptr;
    QTrackView* view = nullptr;
    QScrollBar* hScrollBar = nullptr;
    // Set once setHorizontalScrollBar installed an outside bar; from then on the destructor hands
    // the bar back instead of deleting it.
    bool hostScrollBar = false;
    // Where a host bar came from, so it goes back there when we let it go.
    QPointer<QWidget> hostBarParent;
    // Lives by value inside Private; the sort model and the view are given its address, so it must
    // outlive both.
    QTrackModel trackModel;
    // The track list the track model reads, copied from the manager before each announcement.
    std::vector<IBaseChunk*> modelRows;
    QTrackSortModel* sortModel = nullptr;
    QTrackDelegate* trackDelegate = nullptr;
    QTrackManager* trackManager = nullptr;
    int rulerHeight = 40;
    int headerWidth = 100;
    QAuxiliaryLineDelegate* overlay = nullptr;
    QTLPlayControl* playControl = nullptr;
    QTLMenuManager* menuManager = nullptr;
    QRNTLUndoManager* undoManager = nullptr;
    QTimeSignView* signView = nullptr;
    QTLBlockGroupManager* groupManager = nullptr;
    // Nonzero makes the constructor and each rebuild create a main track in place of a plain first
    // track.
    int mainTrackMode = 0;
    // Not owned; recreateRefresh and setCombinedMediaEdit set it to null because the manager's
    // data behind it is released.
    QTrackItemChunk* mainTrack = nullptr;
    // True once a host widget replaced the built-in tool area; the destructor deletes either kind,
    // only at a different point in its order.
    bool hostToolArea = false;
    QWidget* toolArea = nullptr;
    // Starts false, but the constructor sets it to true before building the structural tracks.
    bool reverse = false;
    bool shortcuts = true;
    // The empty track is shown by default, while the reverse-empty track below starts hidden.
    bool emptyHidden = false;
    bool reverseEmptyHidden = true;
    QTimelinePrivate* info = nullptr;
    bool clickSelect = false;
    QRNTLTrackIndexMgr* indexManager = nullptr;

    // Copies the manager's current child pointers; with no manager the vector is left empty and
    // the model shows no rows.
    void syncRows()
    {
        modelRows.clear();
        if (!trackManager)
            return;
        for (QTreeNode* node : trackManager->trackChunks()->getChildrenList())
            modelRows.push_back(node);
    }
    // The vector already holds the new track when the model announces the insert, so the view
    // reads the right pointer at that row.
    void modelInsertRow(int row)
    {
        syncRows();
        trackModel.InsertRefreshRow(row);
    }
    // The change removes the row's track; the model announces it around the change.
    void modelRemoveRow(int row, const std::function<void()>& change)
    {
        // syncRows runs after the change inside the model's removal bracket, so the vector no
        // longer holds the row by the time the removal is announced as finished.
        trackModel.RemoveRefeshRow(row, [&] {
            change();
            syncRows();
        });
    }
    // For changes that touch many rows at once: the vector is copied again and the whole model
    // refreshes.
    void modelReset()
    {
        syncRows();
        trackModel.refresh();
    }
};

// Keeps the layout in step with the track view's vertical bar showing and hiding.
class VerticalBarWatcher : public QObject
{
public:
    // Parented to the timeline, so it is deleted with it; it filters the vertical bar that
    // connectVerticalBar was given.
    explicit VerticalBarWatcher(QRNTimeLineWgt* owner, std::function<void()> relayout)
        : QObject(owner)
        , m_relayout(std::move(relayout))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Showing or hiding the bar changes whether kVerticalBarWidth is taken from the ruler and
        // the page, so the layout is redone.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            m_relayout();
        // Returns false so the bar still handles its own show and hide.
        return false;
    }

private:
    std::function<void()> m_relayout;
};

// Order matters here: the view parts must exist before the bars are wired, the play control before
// the sign view that is its child, and the undo manager before the structural tracks. Recording is
// off while the reverse track, the main or first track and the empty track are made, so none of
// them can be undone. With the default flags this leaves, in source order, the reverse track, one
// ordinary or main track, and the empty track.
QRNTimeLineWgt::QRNTimeLineWgt(int mainTrackMode, QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    d->mainTrackMode = mainTrackMode;
    d->info = new QTimelinePrivate;
    setFocusPolicy(Qt::ClickFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(31, 36, 42));
    setPalette(pal);
    // The newer check-count bookkeeping, for every tree of the process.
    QTreeNode::useCorrectVersion(true);

    initViewParts();
    // connectVerticalBar reads the header's own bar, so it can only run after initViewParts
    // created the header.
    connectVerticalBar(d->view->verticalScrollBar());
    connectHorizontalBar(d->hScrollBar);

    // The overlay spans the ruler and the view; its size is only set in reLocation.
    d->overlay = new QAuxiliaryLineDelegate(this);
    d->overlay->show();
    d->view->setNearLineDelegate(d->overlay);

    d->playControl = new QTLPlayControl(this);
    d->playControl->setTimeLineView(this);
    d->view->setPlayControl(d->playControl);

    // Parented to the play control, so reLocation places it in the play control's own coordinates.
    d->signView = new QTimeSignView(d->playControl);
    d->signView->setPlayControl(d->playControl);
    d->signView->setTimeLineWgt(this);
    d->view->setTimeSignView(d->signView);
    d->overlay->setTimeSignView(d->signView);
    d->signView->show();

    d->menuManager = new QTLMenuManager(this, this);

    // The track manager, view and sign view all get this one manager, so their edits land on a
    // single shared history.
    d->undoManager = new QRNTLUndoManager(this);
    d->trackManager->setUndoManager(d->undoManager);
    d->view->setUndoManager(d->undoManager);
    d->signView->setUndoManager(d->undoManager);

    d->trackDelegate->setTimelineWgt(this);

    d->undoManager->setUndoEnable(false);
    d->reverse = true;
    refreshReverseTrack(true);
    if (d->mainTrackMode != 0)
        initMainTrack();
    else
        insertTrackItemChunk(TrackItemNormal, d->trackManager->getTrackCount());
    refreshEmptyTrack();
    d->undoManager->setUndoEnable(true);
}

// Creates the parts in dependency order: the ruler before the scale is copied into the time info,
// the view before the bar and header that attach to it, the sort model before the view is given
// it, and the track manager before the group manager and the model that read it.
void QRNTimeLineWgt::initViewParts()
{
    d->toolArea = new QWidget(this);

    d->ruler = new QTimeTickView(this);
    // Seeds the time info with the ruler's starting scale so time-to-pixel conversions work before
    // any zoom.
    d->info->setSecondPixelLen(d->ruler->getScaleSecondPixel());
    connect(d->ruler, &QTimeTickView::emitScaleSencondPixelChange, this, &QRNTimeLineWgt::timeTickScaleChange);
    connect(d->ruler, &QTimeTickView::emitFixedTimeChange, this, &QRNTimeLineWgt::timeTickFixedChange);

    d->view = new QTrackView(this);

    d->hScrollBar = new QScrollBar(Qt::Horizontal, this);
    d->hScrollBar->resize(10, 18);
    // A zero maximum means no horizontal scrolling until the view sets a range.
    d->hScrollBar->setMaximum(0);
    d->info->setViewHScorllBar(d->hScrollBar);
    d->view->setViewHScrollBar(d->hScrollBar);

    d->header = new QTrackHeaderView(d->view, Qt::Vertical, this);
    // Each header button emits the model index of the row clicked; the paired slots open one undo
    // event each through switchEvent.
    connect(d->header->styleButton(QTrackHeaderView::BtnHide), &QRNStyleButton::emitClickIndex, this,
            &QRNTimeLineWgt::onDisableTrack);
    connect(d->header->styleButton(QTrackHeaderView::BtnShow), &QRNStyleButton::emitClickIndex, this,
            &QRNTimeLineWgt::onUndisableTrack);
    connect(d->header->styleButton(QTrackHeaderView::BtnLock), &QRNStyleButton::emitClickIndex, this,
            &QRNTimeLineWgt::onLockedTrack);
    connect(d->header->styleButton(QTrackHeaderView::BtnUnlock), &QRNStyleButton::emitClickIndex, this,
            &QRNTimeLineWgt::onUnLockedTrack);
    connect(d->header->styleButton(QTrackHeaderView::BtnMute), &QRNStyleButton::emitClickIndex, this,
            &QRNTimeLineWgt::onAudioOnTrack);
    connect(d->header->styleButton(QTrackHeaderView::BtnUnmute), &QRNStyleButton::emitClickIndex, this,
            &QRNTimeLineWgt::onAudioOffTrack);
    connect(d->header, &QTrackHeaderView::emitTrackMovoTo, this, &QRNTimeLineWgt::trackMoveTo);
    connect(d->header, &QTrackHeaderView::emitTrackClicked, this, &QRNTimeLineWgt::trackClicked);
    // The typed name reaches the track inside the header's undo event.
    connect(d->header, &QTrackHeaderView::emitChangeTrackName, this, &QRNTimeLineWgt::setTrackName);

    // Filtering on column -1 matches all columns, and the dynamic sort filter re-sorts and
    // re-filters as the track model changes.
    d->sortModel = new QTrackSortModel(d->view);
    d->sortModel->setSourceModel(&d->trackModel);
    d->sortModel->setDynamicSortFilter(true);
    d->sortModel->setFilterKeyColumn(-1);
    d->view->setTrackSortModel(d->sortModel);
    d->view->setModel(d->sortModel);
    d->view->setTrackModel(&d->trackModel);
    d->view->setTrackHeaderView(d->header);

    d->trackDelegate = new QTrackDelegate(d->view);
    d->view->setTrackDelegate(d->trackDelegate);
    d->view->setItemDelegate(d->trackDelegate);

    d->view->setShowGrid(false);
    d->view->verticalHeader()->setSectionsClickable(true);
    d->view->horizontalHeader()->setSortIndicatorShown(true);
    d->view->horizontalHeader()->setSectionsClickable(true);
    // Starts ascending; refreshReverseTrack later sets the sort indicator to descending when
    // reverse mode is on.
    d->view->sortByColumn(0, Qt::AscendingOrder);

    // Created without a parent and reference counted: the destructor calls release instead of
    // delete.
    d->trackManager = new QTrackManager;
    d->trackManager->setTimelineWgt(this);
    // The media coordinator reaches the block painter only through these hooks, so it never holds
    // the view directly.
    d->trackManager->mediaDataRefreshObject()->setViewHooks(blockPainterHooks(this));

    d->groupManager = new QTLBlockGroupManager(this);
    d->groupManager->setTimeLineView(this);
    d->groupManager->setTrackManager(d->trackManager);
    connect(d->view, &QTrackView::emitDoubleClickMediaChunk, d->groupManager,
            &QTLBlockGroupManager::OnDoubleClickMediaChunk);

    // The vector is filled before the model is pointed at it, so the model starts from the
    // manager's current list.
    d->syncRows();
    d->trackModel.setDatas(&d->modelRows);
    d->view->setTrackManager(d->trackManager);

    d->view->horizontalHeader()->resizeSection(0, 100);
    d->header->resizeSections(QHeaderView::ResizeToContents);
    d->view->resizeRowsToContents();

    // Reads this widget's reverse and hidden flags on each call, so it needs no refresh when they
    // change.
    d->indexManager = new QRNTLTrackIndexMgr(this);
}

// Children are deleted explicitly rather than left to QWidget. A host scroll bar is disconnected
// from this widget and put back under the parent it came from, which is null if that parent is
// gone. The track manager's links to this widget and to the undo manager are cleared before
// release, so anything still holding a reference to the manager no longer reaches either of them
// once they are deleted below.
QRNTimeLineWgt::~QRNTimeLineWgt()
{
    if (!d->hostToolArea)
        delete d->toolArea;
    delete d->trackDelegate;
    delete d->sortModel;
    delete d->ruler;
    delete d->header;
    delete d->view;
    delete d->overlay;
    delete d->signView;
    delete d->playControl;
    if (d->hostToolArea)
        delete d->toolArea;
    if (d->hostScrollBar) {
        disconnect(d->hScrollBar, nullptr, this, nullptr);
        d->hScrollBar->setParent(d->hostBarParent);
    } else {
        delete d->hScrollBar;
    }
    d->trackManager->setTimelineWgt(nullptr);
    d->trackManager->setUndoManager(nullptr);
    d->trackManager->release();
    d->trackManager = nullptr;
    delete d->undoManager;
    delete d->indexManager;
    delete d->info;
    delete d;
}

// Accessors.
QTimeTickView* QRNTimeLineWgt::timeTickView() { return d->ruler; }
QTrackView* QRNTimeLineWgt::trackViewView() { return d->view; }
QTrackHeaderView* QRNTimeLineWgt::trackHeaderView() { return d->header; }
QTLPlayControl* QRNTimeLineWgt::playControl() { return d->playControl; }
QTimeSignView* QRNTimeLineWgt::timeSignView() { return d->signView; }
QAuxiliaryLineDelegate* QRNTimeLineWgt::auxiliaryLineDelegate() { return d->overlay; }

// A caller asking for addRef takes a reference it must give back with release, the same call the
// destructor uses for its own.
QTrackManager* QRNTimeLineWgt::trackManager(bool addRef)
{
    if (addRef && d->trackManager)
        d->trackManager->addRef();
    return d->trackManager;
}

QTLMenuManager* QRNTimeLineWgt::menuManager() { return d->menuManager; }
QTLBlockGroupManager* QRNTimeLineWgt::groupManager() { return d->groupManager; }
QRNTLUndoManager* QRNTimeLineWgt::undoManager() { return d->undoManager; }
QRNTLTrackIndexMgr* QRNTimeLineWgt::trackIndexManager() { return d->indexManager; }
QTimelinePrivate* QRNTimeLineWgt::TimelineInfo() { return d->info; }
QScrollBar* QRNTimeLineWgt::verticalScrollBar() { return d->view ? d->view->verticalScrollBar() : nullptr; }
QScrollBar* QRNTimeLineWgt::horizontalScrollBar() { return d->hScrollBar; }
QWidget* QRNTimeLineWgt::toolAreaWidget() { return d->toolArea; }
QTrackModel* QRNTimeLineWgt::trackModel() { return &d->trackModel; }
QTrackSortModel* QRNTimeLineWgt::trackSortModel() { return d->sortModel; }

// Layout and appearance.
void QRNTimeLineWgt::setTickViewHeight(int height)
{
    // The new size only takes effect through reLocation.
    d->rulerHeight = height;
    reLocation();
}

void QRNTimeLineWgt::setHeaderWidth(int width)
{
    d->headerWidth = width;
    reLocation();
}

void QRNTimeLineWgt::resizeRowSection(int row, int height) { d->header->resizeSection(row, height); }

// A null widget is ignored. The built-in area is deleted; the new widget is reparented to the
// timeline and placed in the corner above the header and beside the ruler.
void QRNTimeLineWgt::setToolAreaWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (!d->hostToolArea)
        delete d->toolArea;
    d->toolArea = widget;
    d->hostToolArea = true;
    widget->setParent(this);
    widget->setGeometry(0, 0, d->headerWidth, d->rulerHeight);
}

void QRNTimeLineWgt::setTLShortcutEnabled(bool enabled) { d->shortcuts = enabled; }
bool QRNTimeLineWgt::getTLShortcutEnabled() { return d->shortcuts; }

// Example with width 800, height 400, ruler 40, header 100, bar height 18 and the vertical bar
// shown (11): the ruler spans x 100 to 788 and y 0 to 39, the header x 0 to 99 and y 40 to 381,
// the view x 100 to 799 and y 40 to 381, so it is 700 wide; the page is 689, the horizontal bar
// sits at x 100, y 382, 689 by 18, with page step 689 and single step 172.
void QRNTimeLineWgt::reLocation()
{
    const int w = width();
    const int h = height();
    const int t = d->rulerHeight;
    const int hw = d->headerWidth;
    const int b = d->hScrollBar ? d->hScrollBar->height() : 0;
    const int v = d->view && d->view->verticalScrollBar()->isVisible() ? kVerticalBarWidth : 0;
    // The ruler stops short of the vertical bar so its pixels line up with the view's content
    // area, which is narrower than the view by the bar.
    const QRect rulerRect(QPoint(hw, 0), QPoint(w - 1 - v, t - 1));
    if (d->toolArea)
        d->toolArea->setGeometry(QRect(QPoint(0, 0), QPoint(hw - 1, t - 1)));
    if (d->ruler)
        d->ruler->setGeometry(rulerRect);
    if (d->playControl)
        d->playControl->setGeometry(rulerRect);
    // A 14-pixel strip along the bottom of the play control; it is not moved while hidden.
    if (d->signView && !d->signView->isHidden() && d->playControl)
        d->signView->setGeometry(0, d->playControl->height() - 14, d->playControl->width(), 14);
    if (d->header)
        d->header->setGeometry(QRect(QPoint(0, t), QPoint(hw - 1, h - 1 - b)));
    if (d->view) {
        d->view->setGeometry(QRect(QPoint(hw, t), QPoint(w - 1, h - 1 - b)));
        // The page leaves out the vertical bar, so one page step scrolls exactly the visible
        // content width.
        const int page = d->view->width() - v;
        if (d->hScrollBar) {
            // The bar sits directly under the view, starting at the view's left edge.
            d->hScrollBar->setGeometry(d->view->x(), d->view->geometry().bottom() + 1, page, b);
            d->hScrollBar->setPageStep(page);
            d->hScrollBar->setSingleStep(page / 4);
        }
        // Runs after the page step is set, so the view's range is worked out from the new page.
        d->view->resizeMaxWidth();
        // The ruler's resize above rescaled while the page still had its old width.
        refreshWholeTrackWave(d->trackManager);
    }
    if (d->overlay) {
        // Stops one pixel above the view's bottom edge, so the overlay never covers the horizontal
        // bar.
        const int bottom = d->view ? d->view->geometry().bottom() - 1 : h - 1;
        d->overlay->setGeometry(QRect(QPoint(rulerRect.left(), 0), QPoint(rulerRect.right(), bottom)));
    }
}

// The base handler runs first so width() and height() already give the new size.
void QRNTimeLineWgt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reLocation();
}

// The layout is redone on show too, because bar visibility and sizes can change while the widget
// is hidden.
void QRNTimeLineWgt::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reLocation();
}

void QRNTimeLineWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the dark window color set in the constructor, behind any area the children leave
    // uncovered.
    painter.fillRect(rect(), palette().brush(QPalette::Window));
}

// Scroll bars.
void QRNTimeLineWgt::connectVerticalBar(QScrollBar* bar)
{
    QScrollBar* headerBar = d->header->verticalScrollBar();
    connect(headerBar, &QScrollBar::valueChanged, bar, &QScrollBar::setValue, Qt::UniqueConnection);
    connect(bar, &QScrollBar::valueChanged, d->header, &QHeaderView::setOffset, Qt::UniqueConnection);
    connect(bar, &QScrollBar::rangeChanged, d->header, &QTrackHeaderView::barRangeChange, Qt::UniqueConnection);
    connect(bar, &QScrollBar::rangeChanged, this, &QRNTimeLineWgt::barRangeChange, Qt::UniqueConnection);
    bar->installEventFilter(new VerticalBarWatcher(this, [this] { reLocation(); }));
}

// The ruler's start follows the bar's value and the whole-track wave is refreshed on each scroll.
// The ruler link needs both view and ruler to exist.
void QRNTimeLineWgt::connectHorizontalBar(QScrollBar* bar)
{
    if (d->view && d->ruler)
        connect(bar, &QScrollBar::valueChanged, d->ruler, &QTimeTickView::setStartValue);
    connect(bar, &QScrollBar::valueChanged, this, [this] { refreshWholeTrackWave(d->trackManager); });
    connect(bar, &QScrollBar::sliderPressed, this, &QRNTimeLineWgt::HScrollBarPressed);
    connect(bar, &QScrollBar::sliderReleased, this, &QRNTimeLineWgt::HScrollBarReleased);
}

// A null bar is refused with a warning and nothing changes; otherwise the view takes the bar and
// it is wired to the header and layout.
void QRNTimeLineWgt::setVerticalScrollBar(QScrollBar* bar)
{
    if (!bar) {
        qWarning("QAbstractScrollArea::setVerticalScrollBar: Cannot set a null scroll bar");
        return;
    }
    d->view->setVerticalScrollBar(bar);
    connectVerticalBar(bar);
}

// The new bar takes over every setting of the current one, so the view stays at the same scroll
// position. The old bar loses its links to this widget and the ruler, the time info and the view
// are pointed at the new bar, and then the old one is deleted if it was built here or hidden and
// handed back if it was a host's. The same bar again is a no-op.
void QRNTimeLineWgt::setHorizontalScrollBar(QScrollBar* bar)
{
    if (!bar) {
        qWarning("QRNTimeLineWgt::setHorizontalScrollBar: Cannot set a null scroll bar");
        return;
    }
    if (bar == d->hScrollBar)
        return;
    QScrollBar* old = d->hScrollBar;
    // Taken before the reparent below, which would otherwise make this widget the recorded origin.
    QPointer<QWidget> origin = bar->parentWidget();
    bar->setParent(this);
    bar->setInvertedAppearance(old->invertedAppearance());
    bar->setInvertedControls(old->invertedControls());
    // The range is copied before the slider position and value, since a scroll bar clamps its
    // value to the range.
    bar->setRange(old->minimum(), old->maximum());
    bar->setOrientation(old->orientation());
    bar->setPageStep(old->pageStep());
    bar->setSingleStep(old->singleStep());
    bar->setSliderDown(old->isSliderDown());
    bar->setSliderPosition(old->sliderPosition());
    bar->setTracking(old->hasTracking());
    bar->setValue(old->value());
    disconnect(old, nullptr, this, nullptr);
    if (d->ruler)
        disconnect(old, nullptr, d->ruler, nullptr);
    d->info->setViewHScorllBar(bar);
    d->view->setViewHScrollBar(bar);
    // Only our own bar is ours to delete; a host's goes back where it came from.
    if (d->hostScrollBar) {
        old->hide();
        old->setParent(d->hostBarParent);
    } else {
        delete old;
    }
    d->hScrollBar = bar;
    // The flag and origin describe the new bar; the old bar's origin was already used above.
    d->hostScrollBar = true;
    d->hostBarParent = origin;
    connectHorizontalBar(bar);
    connect(bar, &QScrollBar::valueChanged, this, &QRNTimeLineWgt::setHScrorllStartValue);
    bar->show();
    reLocation();
}

void QRNTimeLineWgt::HScrollBarPressed() {}
void QRNTimeLineWgt::HScrollBarReleased() {}
void QRNTimeLineWgt::setHScrorllStartValue(int) {}

// Once the rows overflow (a maximum above zero) in reverse mode, view row 0 is collapsed to zero
// height in both the view's vertical header and the track header; a zero maximum returns without
// giving it back its height.
void QRNTimeLineWgt::barRangeChange(int, int max)
{
    if (max == 0 || !d->reverse)
        return;
    d->view->verticalHeader()->resizeSection(0, 0);
    d->header->resizeSection(0, 0);
}

// Both the ruler and the track manager get the length; the result is always true.
bool QRNTimeLineWgt::setTimelineFixedMode(qint64 length)
{
    d->ruler->setFixedTimeLenght(length);
    d->trackManager->setFixedPlayTime(length);
    return true;
}

void QRNTimeLineWgt::setFixedTimeLeght(qint64 length) { setTimelineFixedMode(length); }

// A zoom keeps the playhead where it is on the screen: the scroll moves by as much as the
// playhead's content x does.
void QRNTimeLineWgt::timeTickScaleChange()
{
    // If the playhead lies beyond the whole scrollable content (maximum plus page), the view seeks
    // first and the new play time is used.
    QScrollBar* bar = d->hScrollBar;
    qint64 time = d->playControl ? d->playControl->playTime() : 0;
    if (d->playControl && bar && d->info->timeConvertVisiblePos(time) > bar->maximum() + bar->pageStep()) {
        d->view->seekToMedia(true);
        time = d->playControl->playTime();
    }
    // Measured before the new scale is copied into the time info, since the conversion reads that
    // scale. Example: value 1000 and the playhead at 1300 before a zoom that doubles the scale;
    // after it the playhead is at 2600, so the value becomes 1000 + 2600 - 1300 = 2300 and the
    // playhead stays 300 pixels from the left edge. The bar clamps the result to its range.
    const int before = d->info->timeConvertVisiblePos(time);
    const int value = bar ? bar->value() : 0;
    d->info->setSecondPixelLen(d->ruler->getScaleSecondPixel());
    d->view->timeScaleChange();
    if (bar && bar->maximum() > 0)
        bar->setValue(value + d->info->timeConvertVisiblePos(time) - before);
    refreshWholeTrackWave(d->trackManager);
}

void QRNTimeLineWgt::timeTickFixedChange()
{
    // The time info takes the ruler's new fixed length before the scale change is rerun, so
    // positions are converted against the new length.
    d->info->setFixedTimeLength(d->ruler->fixedTimeLenght());
    timeTickScaleChange();
}

void QRNTimeLineWgt::showCustomContextMenu(const QPoint& pos) { d->menuManager->showCustomContextMenu(pos); }
void QRNTimeLineWgt::showCustomHeaderMenu(const QPoint& pos) { d->menuManager->showCustomHeaderMenu(pos); }
void QRNTimeLineWgt::showCustomTransitionMenu(const QPoint& pos) { d->menuManager->showCustomTransBridgeMenu(pos); }
void QRNTimeLineWgt::showCustomSpeedMenu(const QPoint& pos) { d->menuManager->showCustomSpeedMenu(pos); }

// The base handler runs first; nothing more happens when shortcuts are off or a mouse gesture is
// running. Ctrl must be the only modifier once the keypad bit is removed, so Ctrl+Shift+C does
// nothing. Delete takes no modifier and removes the selected blocks, transitions and head-tail
// items together.
void QRNTimeLineWgt::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    if (!d->shortcuts || d->view->isGestureRunning())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_A:
        if (ctrl)
            d->view->selectAllBlock();
        break;
    case Qt::Key_Delete:
        d->view->deleteAllSelectBlock();
        d->view->transitionFilter()->deleteSelectTransitionChunk();
        d->view->headTailFilter()->deleteSelectHeadTailChunk();
        break;
    case Qt::Key_C:
        if (ctrl)
            d->view->copyBlockChunk();
        break;
    case Qt::Key_V:
        if (ctrl)
            d->view->pasteBlockChunk();
        break;
    case Qt::Key_X:
        if (ctrl)
            d->view->shearBlockChunk();
        break;
    default:
        break;
    }
}

// Reset.
void QRNTimeLineWgt::recreateRefresh()
{
    // The recording state is saved and put back at the end, so a reset nested in a disabled
    // stretch leaves recording off.
    const bool recording = d->undoManager ? d->undoManager->getUndoEable() : true;
    if (d->undoManager)
        d->undoManager->setUndoEnable(false);
    if (QTLTransitionManager* transitions = d->view->transitionManager())
        transitions->releaseAllTransition();
    d->view->reRefresh();
    // The track data is released and the media id counter reset, so new blocks number from the
    // start again.
    d->trackManager->releaseDatas();
    d->trackManager->resetMediaIdCount();
    d->mainTrack = nullptr;
    d->groupManager->reRefresh();
    // The model is reset right after the release, so it drops its pointers to the released tracks
    // before refreshReverseTrack announces new rows.
    d->modelReset();
    // The structural tracks are rebuilt in the constructor's order, but using the current reverse
    // flag instead of forcing it on.
    refreshReverseTrack(d->reverse);
    if (d->mainTrackMode != 0)
        initMainTrack();
    else
        insertTrackItemChunk(TrackItemNormal, d->trackManager->getTrackCount());
    refreshEmptyTrack();
    d->modelReset();
    d->header->resizeSections(QHeaderView::ResizeToContents);
    d->view->resizeRowsToContents();
    // The maximum time is reset to zero for the now blockless timeline, then the view's range
    // follows.
    d->trackManager->updateMaxTime(0);
    d->view->resizeMaxWidth();
    d->trackManager->checkStateChanged();
    if (QTLTransitionManager* transitions = d->view->transitionManager())
        transitions->transCheckStateChanged();
    d->view->clearClipboard();
    if (d->undoManager)
        d->undoManager->setUndoEnable(recording);
}

// Structural tracks.
void QRNTimeLineWgt::setReverse(bool reverse)
{
    // Unchanged values return early, so the reverse track is never added or removed twice.
    if (reverse == d->reverse)
        return;
    d->reverse = reverse;
    refreshReverseTrack(reverse);
}

bool QRNTimeLineWgt::getIsReverse() { return d->reverse; }

// On: the track manager adds the reverse track, and a row 0 insert is announced only when
// addReverseTrack returns true; both vertical headers become interactive with section 0 stretched.
// Off: the track at source row 0 is removed only if it is the reverse track. In both cases the
// track IDs that the index manager reads are renumbered, and the sort indicator follows the mode.
void QRNTimeLineWgt::refreshReverseTrack(bool on)
{
    if (on) {
        if (d->trackManager->addReverseTrack())
            d->modelInsertRow(0);
        for (QHeaderView* header : {static_cast<QHeaderView*>(d->header), d->view->verticalHeader()}) {
            header->setSectionResizeMode(QHeaderView::Interactive);
            if (header->count() > 0)
                header->setSectionResizeMode(0, QHeaderView::Stretch);
        }
    } else {
        QTrackItemChunk* first = d->trackManager->getTrackCount() > 0
                                     ? static_cast<QTrackItemChunk*>(d->trackManager->trackChunks()->getChildren(0))
                                     : nullptr;
        if (first && first->getIsReverseTrack())
            d->modelRemoveRow(0, [this] { d->trackManager->removeReverseTrack(); });
    }
    d->trackManager->refreshTrackID();
    d->header->setReverse(d->reverse);
    const Qt::SortOrder order = d->reverse ? Qt::DescendingOrder : Qt::AscendingOrder;
    d->view->horizontalHeader()->setSortIndicator(0, order);
    d->view->verticalHeader()->setSortIndicator(0, order);
    // Re-applies the header's default section size and copies it to the view's header, so new rows
    // in both get one height.
    d->header->setDefaultSectionSize(d->header->defaultSectionSize());
    d->view->verticalHeader()->setDefaultSectionSize(d->header->defaultSectionSize());
}

void QRNTimeLineWgt::initMainTrack()
{
    // Runs at most once while a main track exists; rebuilds clear the pointer first so a new one
    // is made.
    if (d->mainTrack)
        return;
    // Appending at the track count puts the main track before a trailing empty track, as
    // insertTrackItemChunk keeps the empty track last.
    QTrackItemChunk* track = insertTrackItemChunk(TrackItemNormal, d->trackManager->getTrackCount());
    if (!track)
        return;
    track->setIsMainTrack(true);
    track->setTrackName("Main");
    // Its hide and show buttons are hidden for this track; setTrackVisible also refuses the main
    // track.
    setButtonHidden(track, QTrackHeaderView::BtnHide, true);
    setButtonHidden(track, QTrackHeaderView::BtnShow, true);
    d->mainTrack = track;
}

QTrackItemChunk* QRNTimeLineWgt::mainTrack() { return d->mainTrack; }

// Keeps one empty track at the end and, when shown, one reverse-empty track after the reverse
// track. A structural track that has received blocks becomes an ordinary track and a fresh empty
// one is inserted in its place; a hidden kind is removed. Returns true only if a new empty track
// was inserted.
bool QRNTimeLineWgt::refreshEmptyTrack()
{
    QTrackItemChunk* empty = nullptr;
    QTrackItemChunk* reverseEmpty = nullptr;
    for (int row = 0; row < trackItemCount(); ++row) {
        QTrackItemChunk* track = trackItemChunkAt(row);
        if (!track)
            continue;
        if (track->getIsReverseEmptyTrack())
            reverseEmpty = track;
        else if (track->getIsEmptyTrack())
            empty = track;
    }
    bool inserted = false;
    // Records the empty-flag change as a child of the open undo event, so undoing a drop also
    // undoes the empty-track swap.
    auto makeEmpty = [this](QTrackItemChunk* track, bool on) {
        recordCommand(d->undoManager, [this, track, on](QUndoCommand* parent) {
            return new RNTLSetTrackEmptyCommand(this, track, on, parent);
        });
    };

    if (d->emptyHidden) {
        if (empty) {
            // The flag is cleared first because removeTrackItemChunk refuses tracks that are still
            // flagged empty.
            empty->setIsEmptyTrack(false);
            removeTrackItemChunk(indexOf(empty));
        }
    } else if (!empty || empty->getChildrenCount() > 0) {
        if (empty) {
            makeEmpty(empty, false);
            // Cleared before the insert below; while still flagged and last, it would make
            // insertTrackItemChunk place the new track before it.
            empty->setIsEmptyTrack(false);
            refreshTrackItem(empty);
        }
        if (QTrackItemChunk* track = insertTrackItemChunk(TrackItemNormal, d->trackManager->getTrackCount())) {
            makeEmpty(track, true);
            track->setIsEmptyTrack(true);
            refreshTrackItem(track);
            inserted = true;
        }
    }

    if (d->reverseEmptyHidden) {
        if (reverseEmpty) {
            // Both flags are cleared, since either one makes removeTrackItemChunk refuse the
            // track.
            reverseEmpty->setIsEmptyTrack(false);
            reverseEmpty->setIsReverseEmptyTrack(false);
            removeTrackItemChunk(indexOf(reverseEmpty));
        }
        return inserted;
    }
    // A reverse-empty track that still has no blocks is already in the wanted state.
    if (reverseEmpty && reverseEmpty->getChildrenCount() == 0)
        return inserted;
    if (reverseEmpty) {
        makeEmpty(reverseEmpty, false);
        reverseEmpty->setIsEmptyTrack(false);
        // Cleared before the insert below, else insertTrackItemChunk would push the new track past
        // this one.
        reverseEmpty->setIsReverseEmptyTrack(false);
        refreshTrackItem(reverseEmpty);
    }
    // Before the first ordinary track in source order: after the reverse track when there is one.
    if (QTrackItemChunk* track = insertTrackItemChunk(TrackItemNormal, d->reverse ? 1 : 0)) {
        makeEmpty(track, true);
        track->setIsEmptyTrack(true);
        track->setIsReverseEmptyTrack(true);
        refreshTrackItem(track);
        inserted = true;
    }
    return inserted;
}

void QRNTimeLineWgt::setEmptyTrackHide(bool hide)
{
    // The new flag takes effect at once: the empty track is added or removed immediately.
    d->emptyHidden = hide;
    refreshEmptyTrack();
}

bool QRNTimeLineWgt::isEmptyTrackHide() { return d->emptyHidden; }

void QRNTimeLineWgt::setEmptyReverseTrackHide(bool hide)
{
    d->reverseEmptyHidden = hide;
    refreshEmptyTrack();
}

bool QRNTimeLineWgt::isEmptyReverseTrackHide() { return d->reverseEmptyHidden; }

// Returns the first shown row flagged empty whose reverse-empty flag matches the argument, or
// null, for instance when that kind is hidden.
QTrackItemChunk* QRNTimeLineWgt::getEmptyTrack(bool reverseEmpty)
{
    for (int row = 0; row < trackItemCount(); ++row) {
        QTrackItemChunk* track = trackItemChunkAt(row);
        if (!track || !track->getIsEmptyTrack())
            continue;
        if (track->getIsReverseEmptyTrack() == reverseEmpty)
            return track;
    }
    return nullptr;
}

void QRNTimeLineWgt::delectEmptyTrack()
{
    // Counts the structural tracks now present. Example: reverse on, empty shown and reverse-empty
    // hidden gives 2, so with 3 tracks (one ordinary) there is nothing to delete and the call
    // returns.
    const int structural = (d->reverse ? 1 : 0) + (d->emptyHidden ? 0 : 1) + (d->reverseEmptyHidden ? 0 : 1);
    if (d->trackManager->getTrackCount() == structural + 1)
        return;
    {
        // The deletion and any replacement track form one undo step, so undoing brings back both
        // states together.
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("delect Empty Track"));
        d->trackManager->delectEmptyTrack();
        // Resets before the insert below, so the model has dropped the deleted tracks before a row
        // insert is announced and mapped.
        d->modelReset();
        // If only structural tracks remain, an ordinary track is added back so at least one is
        // always present.
        if (d->trackManager->getTrackCount() <= structural)
            insertTrackItemChunk(TrackItemNormal, d->trackManager->getTrackCount());
    }
    d->modelReset();
    d->header->resizeSections(QHeaderView::ResizeToContents);
    d->view->resizeRowsToContents();
}

// Track changes.
void QRNTimeLineWgt::registerHeaderControls(QTrackItemChunk* track)
{
    // The header's buttons are single widgets shared by every track; each track's chunk control
    // records per track whether each is hidden. For each of the three button pairs both are
    // registered and the second is marked hidden, so one button of each pair starts out visible;
    // the track-type button is added last.
    QChunkControl* controls = track->getChunkControl();
    for (int first : {0, 2, 4}) {
        controls->addControl(d->header->styleButton(QTrackHeaderView::standardBtnType(first)),
                             QChunkControl::ButtonControl);
        controls->addControl(d->header->styleButton(QTrackHeaderView::standardBtnType(first + 1)),
                             QChunkControl::ButtonControl);
        setButtonHidden(track, first + 1, true);
    }
    controls->addControl(d->header->styleButton(QTrackHeaderView::BtnTrackType), QChunkControl::ButtonControl);
}

void QRNTimeLineWgt::setButtonHidden(QTrackItemChunk* track, int button, bool hidden)
{
    // A button the track never registered has no attribute and is left alone.
    QWidget* widget = d->header->styleButton(QTrackHeaderView::standardBtnType(button));
    if (QChunkControl::ControlAttribute* attribute = track->getChunkControl()->getControlAttribute(widget))
        attribute->bHide = hidden;
}

// The type argument is not used. Source rows outside 0 to the track count return null before
// anything is created. Appending while the last track is the empty track goes one row earlier, so
// the empty track stays last. When the reverse-empty track is shown at row r (1 in reverse mode,
// else 0), any position at or before r moves to r + 1; in reverse mode an insert at 0 lands at 2.
QTrackItemChunk* QRNTimeLineWgt::insertTrackItemChunk(TrackItemType, int sourceRow)
{
    const int count = d->trackManager->getTrackCount();
    if (sourceRow < 0 || sourceRow > count)
        return nullptr;
    QTrackItemChunk* track = d->trackManager->creatTrackItem();
    registerHeaderControls(track);
    track->SetTitle(tr("Track").toStdString());
    track->setTrackName("Track");

    auto* root = d->trackManager->trackChunks();
    int position = sourceRow;
    if (count > 0 && sourceRow == count && static_cast<QTrackItemChunk*>(root->getChildren(count - 1))->getIsEmptyTrack())
        --position;
    if (!d->reverseEmptyHidden) {
        const int r = d->reverse ? 1 : 0;
        if (count > r && static_cast<QTrackItemChunk*>(root->getChildren(r))->getIsReverseEmptyTrack() && position <= r)
            position = r + 1;
    }
    {
        // The bracket closes before the row is announced to the model, so the undo event only
        // holds the manager's insert.
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("Insert Track"), false);
        d->trackManager->insertTrack(track, position);
    }

    d->modelInsertRow(position);
    track->setItemHeight(d->header->defaultSectionSize());
    // The new row's place in the sort model may differ from its source row; -1 means it is not
    // shown and nothing is resized.
    const int shown = sourceToSortIndex(position);
    if (shown >= 0) {
        d->header->resizeSection(shown, track->getItemHeight());
        d->view->resizeRowToContents(shown);
    }
    return track;
}

QTrackItemChunk* QRNTimeLineWgt::addTrackItemChunk(TrackItemType type)
{
    // Appends at the end of source order, which still lands before a trailing empty track.
    return insertTrackItemChunk(type, d->trackManager->getTrackCount());
}

void QRNTimeLineWgt::removeTrackItemChunk(int row)
{
    // The row is a sort row; a row with no source row returns without change.
    const int source = sortToSourceIndex(row);
    if (source < 0)
        return;
    auto* track = static_cast<QTrackItemChunk*>(d->trackManager->trackChunks()->getChildren(source));
    // The empty, reverse-empty, reverse and main tracks can never be removed here.
    if (!track || track->getIsEmptyTrack() || track->getIsReverseTrack() || track->getIsMainTrack())
        return;
    // The checked count is taken before the delete so the checked-state change is only announced
    // if the removed track held checked blocks.
    const int checked = d->trackManager->trackChunks()->getCheckCount();
    // The group manager is updated before the track is deleted, and both happen in one undo
    // bracket.
    auto remove = [this, track] {
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("delect this Track"));
        d->groupManager->deleteTrackRefreshGroup(track);
        d->trackManager->deleteTrack(track);
    };
    // In reverse mode the model is fully reset after the delete; otherwise the single row removal
    // is announced around it.
    if (d->reverse) {
        remove();
        d->modelReset();
        d->header->resizeSections(QHeaderView::ResizeToContents);
        d->view->resizeRowsToContents();
    } else {
        d->modelRemoveRow(source, remove);
    }
    if (d->trackManager->trackChunks()->getCheckCount() != checked)
        d->trackManager->checkStateChanged();
}

void QRNTimeLineWgt::trackMoveTo(int fromRow, int toRow)
{
    // Rows are sort rows; moving a row onto itself, a missing track, or a move the manager refuses
    // changes nothing and records nothing.
    if (fromRow == toRow)
        return;
    QTrackItemChunk* moved = trackItemChunkAt(fromRow);
    QTrackItemChunk* target = trackItemChunkAt(toRow);
    if (!moved || !target || !d->trackManager->trackMoveInstallToTrack(moved, target))
        return;
    d->modelReset();
    // The move has already happened, so the command is pushed inside the bracket with a first redo
    // that does nothing; undo and redo later replay it from the two rows.
    QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("track change row"));
    pushCommand(d->undoManager, [&] { return new RNTLTrackRowChangeCommand(this, fromRow, toRow); });
}

void QRNTimeLineWgt::setTrackVisible(const QModelIndex& index, bool visible)
{
    // An invalid index or one whose chunk is not a track returns without change; the main track
    // can never be hidden.
    QTrackItemChunk* track = index.isValid() && index.model() ? trackOf(index) : nullptr;
    if (!track || track->getIsMainTrack())
        return;
    setButtonHidden(track, QTrackHeaderView::BtnHide, !visible);
    setButtonHidden(track, QTrackHeaderView::BtnShow, visible);
    // The command is built before the manager applies the change, so it is made while the track
    // still has its old state.
    pushCommand(d->undoManager, [&] { return new RNTLSetTrackVisibleCommand(this, track, visible); });
    d->trackManager->setTrackVisible(track, visible);
    // The sort model and the header row repaint the new state; the row is the index's row in the
    // sort model.
    d->sortModel->refreshIndex(index);
    d->header->refreshHeaderRow(index.row());
}

void QRNTimeLineWgt::setTrackLocked(const QModelIndex& index, bool locked)
{
    QTrackItemChunk* track = index.isValid() && index.model() ? trackOf(index) : nullptr;
    if (!track)
        return;
    setButtonHidden(track, QTrackHeaderView::BtnLock, locked);
    setButtonHidden(track, QTrackHeaderView::BtnUnlock, !locked);
    // Built before the change, like the visibility command above.
    pushCommand(d->undoManager, [&] { return new RNTLSetTrackLockedCommand(this, track, locked); });
    d->trackManager->setTrackLocked(track, locked);
    d->sortModel->refreshIndex(index);
    d->header->refreshHeaderRow(index.row());
}

void QRNTimeLineWgt::setTrackAudioMute(const QModelIndex& index, bool muted)
{
    QTrackItemChunk* track = index.isValid() && index.model() ? trackOf(index) : nullptr;
    if (!track)
        return;
    setButtonHidden(track, QTrackHeaderView::BtnMute, muted);
    setButtonHidden(track, QTrackHeaderView::BtnUnmute, !muted);
    // Built before the change, like the visibility command above.
    pushCommand(d->undoManager, [&] { return new RNTLSetTrackMuteCommand(this, track, muted); });
    d->trackManager->setTrackMuted(track, muted);
    d->sortModel->refreshIndex(index);
    d->header->refreshHeaderRow(index.row());
}

// One named undo event per switch, so each header click or row setter is a single undo step. Which
// picks the setting: 0 visibility, 1 lock, anything else mute.
void QRNTimeLineWgt::switchEvent(const QString& name, const QModelIndex& index, int which, bool on)
{
    d->undoManager->beginUndoEvents(name);
    if (which == 0)
        setTrackVisible(index, on);
    else if (which == 1)
        setTrackLocked(index, on);
    else
        setTrackAudioMute(index, on);
    d->undoManager->endUndoEvents();
}

void QRNTimeLineWgt::onDisableTrack(const QModelIndex& index)
{
    switchEvent(QStringLiteral("QRNTimeLineWgt::onDisableTrack"), index, 0, false);
}

void QRNTimeLineWgt::onUndisableTrack(const QModelIndex& index)
{
    switchEvent(QStringLiteral("QRNTimeLineWgt::onUndisableTrack"), index, 0, true);
}

void QRNTimeLineWgt::onLockedTrack(const QModelIndex& index)
{
    switchEvent(QStringLiteral("QRNTimeLineWgt::onLockedTrack"), index, 1, true);
}

void QRNTimeLineWgt::onUnLockedTrack(const QModelIndex& index)
{
    switchEvent(QStringLiteral("QRNTimeLineWgt::onUnLockedTrack"), index, 1, false);
}

void QRNTimeLineWgt::onAudioOnTrack(const QModelIndex& index)
{
    switchEvent(QStringLiteral("QRNTimeLineWgt::onTrackAudioOn"), index, 2, true);
}

void QRNTimeLineWgt::onAudioOffTrack(const QModelIndex& index)
{
    switchEvent(QStringLiteral("QRNTimeLineWgt::onTrackAudioOff"), index, 2, false);
}

void QRNTimeLineWgt::setRowTrackVisible(int row, bool visible)
{
    // The index comes from the view's model, the sort model; an out-of-range row gives an invalid
    // index and nothing is done.
    const QModelIndex index = indexForRow(row);
    if (index.isValid())
        switchEvent(QStringLiteral("QRNTimeLineWgt::setRowTrackVisible"), index, 0, visible);
}

void QRNTimeLineWgt::setRowTrackLocked(int row, bool locked)
{
    const QModelIndex index = indexForRow(row);
    if (index.isValid())
        switchEvent(QStringLiteral("QRNTimeLineWgt::setRowTrackLocked"), index, 1, locked);
}

void QRNTimeLineWgt::setRowTrackMuted(int row, bool muted)
{
    const QModelIndex index = indexForRow(row);
    if (index.isValid())
        switchEvent(QStringLiteral("QRNTimeLineWgt::setRowTrackMuted"), index, 2, muted);
}

bool QRNTimeLineWgt::getRowTrackVisible(int row, bool& visible)
{
    // A row with no track returns false and leaves the output unchanged.
    QTrackItemChunk* track = trackItemChunkAt(row);
    if (!track)
        return false;
    visible = track->trackIsVisible();
    return true;
}

bool QRNTimeLineWgt::getRowTrackLocked(int row, bool& locked)
{
    // A row with no track returns false and leaves the output unchanged.
    QTrackItemChunk* track = trackItemChunkAt(row);
    if (!track)
        return false;
    locked = track->trackIsLocked();
    return true;
}

bool QRNTimeLineWgt::getRowTrackMuted(int row, bool& muted)
{
    // A row with no track returns false and leaves the output unchanged.
    QTrackItemChunk* track = trackItemChunkAt(row);
    if (!track)
        return false;
    muted = track->trackIsMuted();
    return true;
}

void QRNTimeLineWgt::setTrackName(const QModelIndex& index, QString name)
{
    QTrackItemChunk* track = index.isValid() && index.model() ? trackOf(index) : nullptr;
    if (!track)
        return;
    // The command is built before the name is set, so it is made while the track has its old name;
    // the new name is stored as UTF-8.
    pushCommand(d->undoManager, [&] { return new RNTLSetTrackNameCommand(this, track, name); });
    track->setTrackName(name.toUtf8().toStdString());
}

void QRNTimeLineWgt::setHeadViewClickSelectMedia(bool enable) { d->clickSelect = enable; }

void QRNTimeLineWgt::trackClicked(int row)
{
    QTrackItemChunk* track = trackItemChunkAt(row);
    if (!track || track->getChildrenCount() == 0 || !d->clickSelect)
        return;
    // Selecting a whole track comes with the view's selection helpers.
}

// Rows.
QTrackItemChunk* QRNTimeLineWgt::trackItemChunkAt(int row)
{
    // Out-of-range sort rows and rows whose chunk is not a track both give null.
    if (row < 0 || row >= d->sortModel->rowCount())
        return nullptr;
    return trackOf(d->sortModel->index(row, 0));
}

int QRNTimeLineWgt::indexOf(QTrackItemChunk* track)
{
    // A linear scan of the sort rows; a null track or one not shown gives -1.
    for (int row = 0; track && row < d->sortModel->rowCount(); ++row) {
        if (trackItemChunkAt(row) == track)
            return row;
    }
    return -1;
}

QModelIndex QRNTimeLineWgt::indexForRow(int row)
{
    // The index comes from the view's current model, which is the sort model after initViewParts;
    // an out-of-range row gives an invalid index.
    return d->view->model() ? d->view->model()->index(row, 0) : QModelIndex();
}

int QRNTimeLineWgt::sourceToSortIndex(int sourceRow)
{
    // Gives -1 when the source row does not exist or the sort model filters it out.
    const QModelIndex source = d->trackModel.index(sourceRow, 0);
    if (!source.isValid())
        return -1;
    const QModelIndex sorted = d->sortModel->mapFromSource(source);
    return sorted.isValid() ? sorted.row() : -1;
}

int QRNTimeLineWgt::sortToSourceIndex(int sortRow)
{
    // Gives -1 when the sort row does not exist.
    const QModelIndex sorted = d->sortModel->index(sortRow, 0);
    if (!sorted.isValid())
        return -1;
    const QModelIndex source = d->sortModel->mapToSource(sorted);
    return source.isValid() ? source.row() : -1;
}

int QRNTimeLineWgt::trackItemCount() { return d->sortModel->rowCount(); }
void QRNTimeLineWgt::refreshModel() { d->modelReset(); }

void QRNTimeLineWgt::refreshRow(int row)
{
    // When the sort row has no source row, the number is used as a source row as it stands.
    int source = sortToSourceIndex(row);
    if (source < 0)
        source = row;
    d->header->refreshHeaderRow(row);
    d->trackModel.refreshData(source, 0);
}

void QRNTimeLineWgt::refreshTrackItem(QTrackItemChunk* track) { refreshRow(indexOf(track)); }
// Passes the manager's last source row through refreshRow, which treats it as a sort row.
void QRNTimeLineWgt::refreshLastRow() { refreshRow(d->trackManager->getTrackCount() - 1); }

// Blocks.
QMediaBlockChunk* QRNTimeLineWgt::addTrackBlockChunk(QTrackItemChunk* track, qint64 duration, qint64 start,
                                                     blockMediaType type, qint64 trimLeft, qint64 trimRight)
{
    // A main track whose attribute has bit 1 set, by addMainFixedBlockChunk or
    // setMainTrackObstinate, takes no more blocks, and null is returned.
    if (track && track == d->mainTrack && (track->getMainTrackAttribute() & 1))
        return nullptr;
    QMediaBlockChunk* block = d->trackManager->creatAddBlockChunk(track, duration, start, type, trimLeft, trimRight);
    // With a speed filter present, the block's multi-speed data is set up; the section list itself
    // is left unused.
    if (block && d->view->speedRateFilter()) {
        QList<QTLSpeedRateInfo> sections;
        QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections);
    }
    // The range follows at once, since a host may scroll to the block next; the paint is
    // queued, so a host adding many blocks in a row paints once.
    d->view->resizeMaxWidth();
    d->view->viewport()->update();
    return block;
}

QMediaBlockChunk* QRNTimeLineWgt::creatMediaBlock(qint64 duration, blockMediaType type)
{
    // The block is created but not placed on any track; it is marked with the media-in-key flag.
    QMediaBlockChunk* block = d->trackManager->creatBlockChunk(duration, type);
    if (block)
        block->setBoolValue("MEDIA_IS_IN_KEY", true);
    return block;
}

QMediaBlockChunk* QRNTimeLineWgt::copyCreateBlockChunk(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    // A new block with the source's duration and type, then filled with the rest of its data; a
    // null source gives null.
    QMediaBlockChunk* copy = d->trackManager->creatBlockChunk(block->getBlockDuration(), block->getMediaType());
    if (copy)
        copy->copyBlockData(*block);
    return copy;
}

void QRNTimeLineWgt::initMediaChunkTrimInfo(QMediaBlockChunk* block, qint64 trimLeft, qint64 trimRight)
{
    if (!block)
        return;
    // Both trims are stored as given, with no check on their range.
    block->setTrimLeftTimeLeng(trimLeft);
    block->setTrimRightTimeLeng(trimRight);
}

bool QRNTimeLineWgt::addBlockChunkRefresh(QTrackItemChunk* track, QMediaBlockChunk* block, bool refresh)
{
    // The block's check state is set to 0 while the manager adds it and put back after, so the add
    // runs with the block unchecked and the block keeps its state.
    const int state = block ? block->GetCheck() : 0;
    if (block)
        block->SetCheck(0);
    d->trackManager->addTrackBlockChunk(track, block);
    if (block)
        block->SetCheck(state);
    if (refresh && block) {
        const qint64 end = block->getBlockStartTime() + block->getBlockDuration();
        // The maximum time is raised to the block's end unless the comparison returns -1. The
        // result is always true.
        if (d->trackManager->blockChunkCompareMaxTime(end) != -1)
            d->trackManager->updateMaxTime(end);
        d->view->resizeMaxWidth();
        // A queued paint: undoing a history of block edits paints once, not once per block.
        d->view->viewport()->update();
        d->trackManager->checkStateChanged();
        refreshTrackItem(track);
    }
    return true;
}

bool QRNTimeLineWgt::removeBlockChunkRefresh(QTrackItemChunk* track, QMediaBlockChunk* block, bool refresh)
{
    // The block is removed before the refresh reads its start and duration, so those values still
    // come from the block itself.
    d->trackManager->removeBlockChunk(track, block, true);
    if (refresh && block) {
        const qint64 end = block->getBlockStartTime() + block->getBlockDuration();
        // When the comparison result is not -1, the maximum time is updated with -1 instead of a
        // block end. The result is always true.
        if (d->trackManager->blockChunkCompareMaxTime(end) != -1)
            d->trackManager->updateMaxTime(-1);
        d->view->resizeMaxWidth();
        d->view->viewport()->update();
        d->trackManager->checkStateChanged();
    }
    return true;
}

void QRNTimeLineWgt::refreshBlockData(QMediaBlockChunk* block) { d->trackManager->refreshBKChunk(block); }

QMediaBlockChunk* QRNTimeLineWgt::addMainFixedBlockChunk(qint64 duration, blockMediaType type)
{
    // Needs a positive duration and an existing main track; otherwise null.
    if (duration <= 0 || !d->mainTrack)
        return nullptr;
    // Created through the manager directly at time 0, so the main track's attribute check in
    // addTrackBlockChunk does not apply to it.
    QMediaBlockChunk* block = d->trackManager->creatAddBlockChunk(d->mainTrack, duration, 0, type, 0, 0);
    if (!block)
        return nullptr;
    block->setFixedMedia(true);
    setTimelineFixedMode(duration);
    // Bit 1 is set after the block is placed and fixes the timeline to its duration; after this,
    // addTrackBlockChunk refuses blocks for the main track.
    d->mainTrack->setMainTrackAttribute(d->mainTrack->getMainTrackAttribute() | 1);
    return block;
}

void QRNTimeLineWgt::setMainTrackObstinate(bool fixed)
{
    if (!d->mainTrack)
        return;
    const int attribute = d->mainTrack->getMainTrackAttribute();
    // Only bit 1 changes; the other bits of the attribute are kept.
    d->mainTrack->setMainTrackAttribute(fixed ? attribute | 1 : attribute & ~1);
}

bool QRNTimeLineWgt::setCombinedMediaEdit(QMediaBlockChunk* block)
{
    // Recording is turned off for the whole switch, and restore puts back the saved state on each
    // return path.
    const bool recording = d->undoManager ? d->undoManager->getUndoEable() : true;
    if (d->undoManager)
        d->undoManager->setUndoEnable(false);
    auto restore = [&](bool result) {
        if (d->undoManager)
            d->undoManager->setUndoEnable(recording);
        return result;
    };
    // Only a block of the combined media type can be opened for editing.
    if (!block || block->getMediaType() != BlockMediaCombined)
        return restore(false);
    if (QTLTransitionManager* transitions = d->view->transitionManager())
        transitions->releaseAllTransition();
    d->view->reRefresh();
    // The transitions and view are already cleared before the manager loads the combined data,
    // even when that load then fails.
    if (!d->trackManager->setCombinedMediaData(block))
        return restore(false);
    d->mainTrack = nullptr;
    d->modelReset();
    // The loaded tracks are new chunks, so each gets the header buttons and the default row height
    // before the structural tracks are refreshed.
    for (QTreeNode* node : d->trackManager->trackChunks()->getChildrenList()) {
        auto* track = static_cast<QTrackItemChunk*>(node);
        registerHeaderControls(track);
        track->setItemHeight(d->header->defaultSectionSize());
    }
    d->modelReset();
    refreshReverseTrack(d->reverse);
    refreshEmptyTrack();
    d->modelReset();
    d->header->resizeSections(QHeaderView::ResizeToContents);
    d->view->resizeRowsToContents();
    d->trackManager->updateMaxTime(-1);
    d->view->resizeMaxWidth();
    d->trackManager->checkStateChanged();
    if (QTLTransitionManager* transitions = d->view->transitionManager())
        transitions->transCheckStateChanged();
    if (QTLHeadTailManager* headTail = d->view->headTailManager())
        headTail->headTailCheckStateChanged();
    d->view->clearClipboard();
    return restore(true);
}

QMediaBlockChunk* QRNTimeLineWgt::getCombinedMediaChunk()
{
    return d->trackManager ? d->trackManager->getCombinedMediaChunk() : nullptr;
}

bool QRNTimeLineWgt::addMediaToCombined(QMediaBlockChunk* block)
{
    QMediaBlockChunk* combined = getCombinedMediaChunk();
    if (!block || !combined)
        return false;
    // With right append on, the block's start and duration ratios are turned into times against
    // the combined block; otherwise the block takes the combined block's whole duration.
    if (d->view->getRightAppendEnable()) {
        QCombinerTrackManger placement;
        placement.setCombinerMediaChunk(combined);
        placement.changeMediaRatioToTime(block, block->getStartTimeRatio(), block->getDurationRatio());
    } else {
        block->setBlockDuration(combined->getBlockDuration());
    }
    // A zero source duration is replaced by the play duration.
    if (block->getSourceDuration() == 0)
        block->setSourceDoration(block->getPlayDuration());

    QRNTLUndoManager* undo = d->undoManager;
    RNTLAddCombinedMediaCommands* command = nullptr;
    // A parent command is pushed only when an undo stack exists; if none is current, it becomes
    // the current command, so the add-media command recorded below lands under it.
    const bool recorded = undo->pushCommand(
        [&]() -> QUndoCommand* {
            command = new RNTLAddCombinedMediaCommands;
            command->setText(QStringLiteral("addMediaToCombined"));
            return command;
        },
        QRNTLUndoManager::WhenStackExists);
    if (recorded && !undo->currtCommand())
        undo->setCurrtCommand(command);
    const bool recording = undo->getUndoEable();
    if (recording)
        undo->beginUndoEvents(QStringLiteral("addMediaToCombined"));

    d->view->resetAllMediaCheckState();
    QTrackItemChunk* track = insertTrackItemChunk(TrackItemNormal, d->trackManager->getTrackCount());
    // On failure the pushed parent command is undone, the event is closed and the current command
    // is cleared, so nothing remains on the stack.
    if (!track) {
        if (recorded)
            undo->undoStack()->undo();
        if (recording)
            undo->endUndoEvents();
        undo->setCurrtCommand(nullptr);
        return false;
    }
    d->trackManager->addTrackBlockChunk(track, block);
    // The new block is left checked with state 2 after the other media were unchecked above.
    block->SetCheck(2);
    if (recorded)
        undo->recordCommand([&](QUndoCommand* parent) { return new RNTLAddMediaCommand(this, block, parent); },
                            QRNTLUndoManager::WhenStackExists);
    refreshTrackItem(track);
    if (recording)
        undo->endUndoEvents();
    // The current command is cleared on success as well, so later records no longer attach to this
    // parent.
    undo->setCurrtCommand(nullptr);
    d->trackManager->checkStateChanged();
    return true;
}

bool QRNTimeLineWgt::addBlockChunkToPlayTime(QMediaBlockChunk* block, bool searchBelow, int startRow)
{
    if (!block)
        return false;
    // A single block is wrapped in a one-item list for the view's list version.
    QList<QMediaBlockChunk*> blocks{block};
    return d->view->addBlockChunkToPlayTime(blocks, searchBelow, startRow);
}

bool QRNTimeLineWgt::addBlockChunkToPlayTime(QList<QMediaBlockChunk*>& blocks, bool searchBelow, int startRow)
{
    return d->view->addBlockChunkToPlayTime(blocks, searchBelow, startRow);
}

QMediaBlockChunk* QRNTimeLineWgt::addDragFileBlockChunk(qint64 duration, blockMediaType type)
{
    return d->view->addDragFileBlockChunk(duration, type);
}

void QRNTimeLineWgt::dropFinishRefresh()
{
    // The bracket stays open to the end of the function, so the select reset, the drop and any
    // empty-track change form one undo step; the select-reset command goes first, before the view
    // finishes the drop.
    QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("drag add outside medias"));
    d->undoManager->pushCommand([this] { return new RNTLResetSelectCommand(this); }, QRNTLUndoManager::WhenStackExists);
    d->view->dropFinishRefresh(true);
    refreshEmptyTrack();
}
