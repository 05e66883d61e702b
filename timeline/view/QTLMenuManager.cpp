/*
 * Builds the timeline's context menus (track, edit, speed, freeze frame and marker) and sends
 * their actions on to the track view, the timeline widget and the view's speed, marker and
 * transition filters. Each show request stores the viewport point in the shared menu point. Every
 * action slot later resolves its track, block, speed section or marker again from that stored
 * point, so a slot always acts on whatever lies there when it fires. When a delegate is set, it
 * replaces the built-in track, header and transition menus outright. For the speed and marker
 * menus it takes over only when it returns a menu. The menus are built once and parented to the
 * track view that exists at construction, while the actions are owned by the manager.
 */
#include "timeline/view/QTLMenuManager.h"

#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMenuManagerDelegate.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNMenu.h"

#include <QAction>
#include <QPoint>

#include <algorithm>
#include <cmath>

// Shared state of the manager: the menus and actions built once in the constructor, the point of
// the last menu request, and an optional delegate that is not owned.
struct QTLMenuManager::Private
{
    QRNMenu* trackMenu = nullptr;
    QRNMenu* insertMenu = nullptr;
    QAction* actPaste = nullptr;
    QAction* actAbove = nullptr;
    QAction* actBottom = nullptr;
    QAction* actAddTrack = nullptr;
    QAction* actRemoveEmpty = nullptr;
    QAction* actDeleteTrack = nullptr;
    QAction* actRename = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actDisable = nullptr;
    QAction* actLocked = nullptr;
    QAction* actMuted = nullptr;
    QAction* actToFront = nullptr;
    QAction* actForward = nullptr;
    QAction* actBackward = nullptr;
    QAction* actToBack = nullptr;
    QAction* actNextMedia = nullptr;
    QAction* actPreMedia = nullptr;

    QRNMenu* editMenu = nullptr;
    QAction* actCut = nullptr;
    QAction* actCopy = nullptr;
    QAction* actEditPaste = nullptr;
    QAction* actDelete = nullptr;

    QRNMenu* speedMenu = nullptr;
    QAction* actSpeedCustom = nullptr;
    QRNMenu* slowMenu = nullptr;
    QRNMenu* fastMenu = nullptr;
    QAction* actNormal = nullptr;

    QRNMenu* freezeMenu = nullptr;
    QAction* actFrameDuration = nullptr;
    QAction* actFrameDelete = nullptr;

    QRNMenu* signMenu = nullptr;
    QAction* actSignEdit = nullptr;
    QAction* actSignDelete = nullptr;
    QAction* actSignClearAll = nullptr;

    QRNTimeLineWgt* timeline = nullptr;
    // Viewport point of the last request; every slot resolves its target from it, and header
    // requests store it with x forced to 0.
    QPoint menuPoint;
    // Not owned; when set, showMenuState and showHeaderMenuState return whatever it gives,
    // including null for no menu.
    QTLMenuManagerDelegate* delegate = nullptr;

    // Looked up through the timeline on every call, so it is null when there is no timeline or no
    // track view yet, and both filter accessors then return null too.
    QTrackView* view() const { return timeline ? timeline->trackViewView() : nullptr; }
    QTLSpeedRateEventFilter* speedFilter() const { return view() ? view()->speedRateFilter() : nullptr; }
    QTLMediaSignEventFilter* signFilter() const { return view() ? view()->mediaSignFilter() : nullptr; }
};

QTLMenuManager::QTLMenuManager(QRNTimeLineWgt* timeline, QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    // The timeline must be stored before the init calls, because each of them parents its menus to
    // d->view().
    d->timeline = timeline;
    initTrackMenu();
    initEditMenu();
    initSpeedMenu();
    initMediaSignMenu();
}

QTLMenuManager::~QTLMenuManager() { delete d; }

void QTLMenuManager::initTrackMenu()
{
    // Items are not added to trackMenu here; showMenuState clears and refills it on every show,
    // and only the Insert submenu keeps fixed content.
    QWidget* owner = d->view();
    d->trackMenu = new QRNMenu(owner);
    d->insertMenu = new QRNMenu(tr("Insert Track"), d->trackMenu);

    struct Entry
    {
        QAction** action;
        const char* text;
        void (QTLMenuManager::*slot)();
    };
    // QT_TR_NOOP only marks each text for translation; tr() in the loop translates it when the
    // action is created. The four level entries share one slot, which tells them apart by
    // sender().
    const Entry entries[] = {
        {&d->actPaste, QT_TR_NOOP("Paste"), &QTLMenuManager::actTrackPasteBkChunk},
        {&d->actAbove, QT_TR_NOOP("Above"), &QTLMenuManager::actInsetTrackTop},
        {&d->actBottom, QT_TR_NOOP("Bottom"), &QTLMenuManager::actInsetTrackBottom},
        {&d->actAddTrack, QT_TR_NOOP("Add Track"), &QTLMenuManager::actAddTrack},
        {&d->actRemoveEmpty, QT_TR_NOOP("Remove All Empty Tracks"), &QTLMenuManager::actDelectEmptyTrack},
        {&d->actDeleteTrack, QT_TR_NOOP("Delect Track"), &QTLMenuManager::actDelectThisTrack},
        {&d->actRename, QT_TR_NOOP("Rename Track"), &QTLMenuManager::actTrackRename},
        {&d->actSelectAll, QT_TR_NOOP("Select All Media on Track"), &QTLMenuManager::actTrackSelectAll},
        {&d->actDisable, QT_TR_NOOP("Turn Track Off"), &QTLMenuManager::actChangeTrackDisable},
        {&d->actLocked, QT_TR_NOOP("Lock Track"), &QTLMenuManager::actChangeTrackLocked},
        {&d->actMuted, QT_TR_NOOP("Mute"), &QTLMenuManager::actChangeTrackMuted},
        {&d->actToFront, QT_TR_NOOP("Bring to Front"), &QTLMenuManager::actChangeTrackLevels},
        {&d->actForward, QT_TR_NOOP("Bring Forward"), &QTLMenuManager::actChangeTrackLevels},
        {&d->actBackward, QT_TR_NOOP("Send Backward"), &QTLMenuManager::actChangeTrackLevels},
        {&d->actToBack, QT_TR_NOOP("Send to Back"), &QTLMenuManager::actChangeTrackLevels},
        {&d->actNextMedia, QT_TR_NOOP("Next Media"), &QTLMenuManager::actSeekNextMedia},
        {&d->actPreMedia, QT_TR_NOOP("Previous Media"), &QTLMenuManager::actSeekPreMedia},
    };
    for (const Entry& entry : entries) {
        *entry.action = new QAction(tr(entry.text), this);
        // The member-pointer connect works because every slot in the table is a void() member of
        // this class.
        connect(*entry.action, &QAction::triggered, this, entry.slot);
    }
    d->insertMenu->addAction(d->actAbove);
    d->insertMenu->addAction(d->actBottom);
}

// Fixed content; showMenuState sets the enabled state of each action before returning this menu.
void QTLMenuManager::initEditMenu()
{
    d->editMenu = new QRNMenu(d->view());
    d->actCut = new QAction(tr("Cut"), this);
    d->actCopy = new QAction(tr("Copy"), this);
    d->actEditPaste = new QAction(tr("Paste"), this);
    d->actDelete = new QAction(tr("Delete"), this);
    connect(d->actCut, &QAction::triggered, this, &QTLMenuManager::shearBkChunk);
    connect(d->actCopy, &QAction::triggered, this, &QTLMenuManager::copySelectBkChunk);
    connect(d->actEditPaste, &QAction::triggered, this, &QTLMenuManager::pasteBkChunk);
    connect(d->actDelete, &QAction::triggered, this, &QTLMenuManager::deleteSelectBkChunk);
    d->editMenu->addAction(d->actCut);
    d->editMenu->addAction(d->actCopy);
    d->editMenu->addAction(d->actEditPaste);
    d->editMenu->addSeparator();
    d->editMenu->addAction(d->actDelete);
}

void QTLMenuManager::initSpeedMenu()
{
    // Two menus are built here: showSpeedMenuState returns the freeze menu for a section whose
    // source duration is 0 and this speed menu otherwise.
    d->speedMenu = new QRNMenu(d->view());
    d->actSpeedCustom = new QAction(tr("Speed Custom"), this);
    connect(d->actSpeedCustom, &QAction::triggered, this, &QTLMenuManager::changeSpeedCustom);
    d->slowMenu = new QRNMenu(tr("Slow"), d->speedMenu);
    d->fastMenu = new QRNMenu(tr("Fast"), d->speedMenu);
    d->actNormal = new QAction(tr("Normal"), this);
    connect(d->actNormal, &QAction::triggered, this, &QTLMenuManager::changeSpeedNarmal);
    d->speedMenu->addAction(d->actSpeedCustom);
    d->speedMenu->addSeparator();
    d->speedMenu->addMenu(d->slowMenu);
    d->speedMenu->addMenu(d->fastMenu);
    d->speedMenu->addAction(d->actNormal);
    // Slow ratios are below 1 and fast ratios above it; each becomes an action such as "0.5x" or
    // "4x".
    addSpeedActions(d->slowMenu, {"0.5", "0.25", "0.1", "0.05", "0.01"});
    addSpeedActions(d->fastMenu, {"2", "4", "8", "20", "50", "100"});

    d->freezeMenu = new QRNMenu(d->view());
    d->actFrameDuration = new QAction(tr("Duration"), this);
    d->actFrameDelete = new QAction(tr("Delete"), this);
    connect(d->actFrameDuration, &QAction::triggered, this, &QTLMenuManager::changeFrameDuration);
    connect(d->actFrameDelete, &QAction::triggered, this, &QTLMenuManager::deleteFrameFreezeFrame);
    d->freezeMenu->addAction(d->actFrameDuration);
    d->freezeMenu->addAction(d->actFrameDelete);
}

// Ratio texts are numbers and stay as they are in every language.
void QTLMenuManager::addSpeedActions(QRNMenu* menu, const QStringList& ratios)
{
    // Cleared first so that a second call on the same menu does not list each ratio twice.
    menu->clear();
    for (const QString& ratio : ratios) {
        // The trailing 'x' is the only suffix; changeMediaSpeed chops exactly one character and
        // parses the rest, so the text must keep this form.
        QAction* action = new QAction(ratio + QLatin1Char('x'), this);
        connect(action, &QAction::triggered, this, &QTLMenuManager::changeMediaSpeed);
        menu->addAction(action);
    }
}

void QTLMenuManager::initMediaSignMenu()
{
    d->signMenu = new QRNMenu(d->view());
    d->actSignEdit = new QAction(tr("Modify Marker"), this);
    d->actSignDelete = new QAction(tr("Delete"), this);
    d->actSignClearAll = new QAction(tr("Delete All Markers"), this);
    connect(d->actSignEdit, &QAction::triggered, this, &QTLMenuManager::actEditMediaSign);
    connect(d->actSignDelete, &QAction::triggered, this, &QTLMenuManager::actDeleteMediaSign);
    connect(d->actSignClearAll, &QAction::triggered, this, &QTLMenuManager::actClearAllSign);
    d->signMenu->addAction(d->actSignEdit);
    d->signMenu->addAction(d->actSignDelete);
    d->signMenu->addAction(d->actSignClearAll);
}

void QTLMenuManager::setMenuDelegate(QTLMenuManagerDelegate* delegate)
{
    // The delegate is linked back to this manager; passing null only clears the stored pointer.
    d->delegate = delegate;
    if (delegate)
        delegate->setTLMenuManager(this);
}

QTLMenuManagerDelegate* QTLMenuManager::menuDelegate() const { return d->delegate; }

// All eight menus in a fixed order, the submenus included, so callers can treat them alike.
QList<QRNMenu*> QTLMenuManager::trackMenus() const
{
    return {d->trackMenu, d->insertMenu, d->editMenu,   d->speedMenu,
            d->slowMenu,  d->fastMenu,   d->freezeMenu, d->signMenu};
}

QRNTimeLineWgt* QTLMenuManager::timeline() const { return d->timeline; }
QRNTLUndoManager* QTLMenuManager::undoManager() const { return d->timeline ? d->timeline->undoManager() : nullptr; }

void QTLMenuManager::retranslateUi()
{
    // Only the speed, freeze and marker texts are set here. The disable, lock and mute texts are
    // rewritten by changeTrackMenuText each time the track menu is shown.
    d->actSpeedCustom->setText(tr("Speed Custom"));
    d->slowMenu->setTitle(tr("Slow"));
    d->fastMenu->setTitle(tr("Fast"));
    d->actNormal->setText(tr("Normal"));
    d->actFrameDuration->setText(tr("Duration"));
    d->actFrameDelete->setText(tr("Delete"));
    d->actSignEdit->setText(tr("Modify Marker"));
    d->actSignDelete->setText(tr("Delete"));
    d->actSignClearAll->setText(tr("Delete All Markers"));
    if (QTimeSignView* strip = d->timeline ? d->timeline->timeSignView() : nullptr)
        strip->retranslateUi();
}

// Requests.

void QTLMenuManager::showCustomContextMenu(const QPoint& pos)
{
    QTrackView* view = d->view();
    if (!view)
        return;
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;
    // Fills in the track and block under the point; showMenuState then records the point for the
    // slots.
    view->getInfoForPoint(pos, &track, &block);
    if (QMenu* menu = showMenuState(pos, track, block))
        menu->popup(view->viewport()->mapToGlobal(pos));
}

void QTLMenuManager::showCustomHeaderMenu(const QPoint& pos)
{
    QTrackView* view = d->view();
    if (!view)
        return;
    // A negative x stands for "left of the blocks"; the row lookup takes it as 0.
    const QPoint rowPoint(0, pos.y());
    d->menuPoint = rowPoint;
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;
    view->getInfoForPoint(rowPoint, &track, &block);
    QMenu* menu = showHeaderMenuState(pos, track);
    if (!menu)
        return;
    // pos is mapped from the header's viewport when there is a header and from the track viewport
    // otherwise.
    QTrackHeaderView* header = d->timeline->trackHeaderView();
    QWidget* origin = header ? header->viewport() : view->viewport();
    menu->popup(origin->mapToGlobal(pos));
}

// Transition menus are not built here; showTransitionMenuState passes them only to the delegate.
void QTLMenuManager::showCustomTransBridgeMenu(const QPoint&) {}

void QTLMenuManager::showCustomSpeedMenu(const QPoint& pos)
{
    d->menuPoint = pos;
    Section section;
    // Fails when there is no speed filter, the lookup at the point fails or it finds no block;
    // then no menu is shown.
    if (!sectionAtMenuPoint(section))
        return;
    if (QMenu* menu = showSpeedMenuState(pos, section.block, section.start, section.source, section.play))
        menu->popup(d->view()->viewport()->mapToGlobal(pos));
}

void QTLMenuManager::showCustomMediaSignMenu(const QPoint& pos)
{
    d->menuPoint = pos;
    QTLMediaSignEventFilter* filter = d->signFilter();
    QMediaBlockChunk* block = nullptr;
    // Finds the marker at the point and the block that holds it; no marker means no menu.
    QTimeSignInfo* sign = filter ? filter->fineOpearteSign(pos, &block) : nullptr;
    if (!sign)
        return;
    if (QMenu* menu = showMediaSignMenuState(pos, block, sign))
        menu->popup(d->view()->viewport()->mapToGlobal(pos));
}

// State builders.

QMenu* QTLMenuManager::showMenuState(const QPoint& pos, QTrackItemChunk* track, QMediaBlockChunk* block)
{
    d->menuPoint = pos;
    // The delegate takes over completely, so a null result means no menu at all.
    if (d->delegate)
        return d->delegate->showMenu(pos, track, block, nullptr);
    QTrackView* view = d->view();
    if (!view)
        return nullptr;
    const bool clipboardFilled = !view->clipboardIsEmpty();

    // A click on a block shows the edit menu. With no selected blocks there is no menu. With
    // exactly one selected block on a main track, cut, copy and delete are disabled; with two
    // selected they stay enabled. The test uses the track under the point, not the selected
    // block's own track.
    if (block) {
        QTrackManager* manager = d->timeline->trackManager(false);
        const int selected = manager ? manager->getBlockChunkSelectCount() : 0;
        if (selected <= 0)
            return nullptr;
        const bool onlyMainBlock = selected == 1 && track && track->getIsMainTrack();
        d->actCut->setEnabled(!onlyMainBlock);
        d->actCopy->setEnabled(!onlyMainBlock);
        d->actDelete->setEnabled(!onlyMainBlock);
        d->actEditPaste->setEnabled(clipboardFilled);
        return d->editMenu;
    }

    // Rebuilt on each show. In combined-media mode only the four level actions appear, and only
    // for a non-empty track. Otherwise the track editing actions appear, with Insert and Delete
    // for a track and Add Track when no track is under the point.
    QRNMenu* menu = d->trackMenu;
    menu->clear();
    menu->addAction(d->actPaste);
    menu->addSeparator();
    if (!d->timeline->getCombinedMediaChunk()) {
        if (track) {
            menu->addMenu(d->insertMenu);
            menu->addAction(d->actDeleteTrack);
        } else {
            menu->addAction(d->actAddTrack);
        }
        menu->addAction(d->actRemoveEmpty);
        menu->addAction(d->actRename);
        menu->addSeparator();
        menu->addAction(d->actSelectAll);
        menu->addAction(d->actDisable);
        menu->addAction(d->actLocked);
        menu->addAction(d->actMuted);
        menu->addSeparator();
    } else if (track && !track->getIsEmptyTrack()) {
        menu->addAction(d->actToFront);
        menu->addAction(d->actForward);
        menu->addAction(d->actBackward);
        menu->addAction(d->actToBack);
        menu->addSeparator();
    }
    menu->addAction(d->actPreMedia);
    menu->addAction(d->actNextMedia);

    // A main track cannot get a track inserted above it, and cannot be deleted, renamed or turned
    // off. An empty track cannot be deleted, renamed, turned off, locked or muted. Select All
    // needs at least one child.
    d->actPaste->setEnabled(clipboardFilled);
    const bool main = track && track->getIsMainTrack();
    const bool empty = track && track->getIsEmptyTrack();
    d->actAbove->setEnabled(track && !main);
    d->actDeleteTrack->setEnabled(track && !main && !empty);
    d->actRename->setEnabled(track && !main && !empty);
    d->actDisable->setEnabled(track && !main && !empty);
    d->actSelectAll->setEnabled(track && track->getChildrenCount() > 0);
    d->actLocked->setEnabled(track && !empty);
    d->actMuted->setEnabled(track && !empty);
    d->actPreMedia->setEnabled(view->canSeekToMedia(false));
    d->actNextMedia->setEnabled(view->canSeekToMedia(true));
    // Must come after the enables above, because it combines them with whether the row's state can
    // be read.
    changeTrackMenuText();
    return menu;
}

QMenu* QTLMenuManager::showHeaderMenuState(const QPoint& pos, QTrackItemChunk* track)
{
    return d->delegate ? d->delegate->showHeaderMenu(pos, track, nullptr) : nullptr;
}

QMenu* QTLMenuManager::showTransitionMenuState(const QPoint& pos, QTransitionBridgeChunk* bridge)
{
    return d->delegate ? d->delegate->showTransitionMenu(pos, bridge, nullptr) : nullptr;
}

QMenu* QTLMenuManager::showSpeedMenuState(const QPoint& pos, QMediaBlockChunk* block, qint64 sectionStart,
                                          qint64 sourceDuration, qint64 playDuration)
{
    d->menuPoint = pos;
    if (d->delegate) {
        if (QMenu* menu = d->delegate->showSpeedMenuState(pos, block, sectionStart, sourceDuration, playDuration,
                                                          nullptr))
            return menu;
    }
    // A section with source duration 0 gets the freeze menu; any other section gets the speed
    // menu.
    return sourceDuration == 0 ? d->freezeMenu : d->speedMenu;
}

QMenu* QTLMenuManager::showMediaSignMenuState(const QPoint& pos, QMediaBlockChunk* block, QTimeSignInfo* sign)
{
    d->menuPoint = pos;
    if (d->delegate) {
        if (QMenu* menu = d->delegate->showMediaSignMenuState(pos, block, sign, nullptr))
            return menu;
    }
    return d->signMenu;
}

void QTLMenuManager::changeTrackMenuText()
{
    QTrackView* view = d->view();
    // Row -1 when there is no view. A getter that returns false leaves its action disabled with
    // its old text. Otherwise the text names the opposite of the current state, e.g. a visible
    // track shows "Turn Track Off".
    const int row = view ? view->getTrackRow(d->menuPoint) : -1;
    bool state = false;
    const bool visibleKnown = d->timeline && d->timeline->getRowTrackVisible(row, state);
    d->actDisable->setEnabled(d->actDisable->isEnabled() && visibleKnown);
    if (visibleKnown)
        d->actDisable->setText(state ? tr("Turn Track Off") : tr("Turn Track On"));
    const bool lockedKnown = d->timeline && d->timeline->getRowTrackLocked(row, state);
    d->actLocked->setEnabled(d->actLocked->isEnabled() && lockedKnown);
    if (lockedKnown)
        d->actLocked->setText(state ? tr("Unlock Track") : tr("Lock Track"));
    const bool mutedKnown = d->timeline && d->timeline->getRowTrackMuted(row, state);
    d->actMuted->setEnabled(d->actMuted->isEnabled() && mutedKnown);
    if (mutedKnown)
        d->actMuted->setText(state ? tr("Unmute") : tr("Mute"));
}

// Track slots.

void QTLMenuManager::actTrackPasteBkChunk()
{
    if (QTrackView* view = d->view()) {
        QPoint point = d->menuPoint;
        view->pasteBlockChunkForPoint(point);
    }
}

void QTLMenuManager::actAddTrack()
{
    if (d->timeline)
        d->timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
}

void QTLMenuManager::insertTrackAt(bool above)
{
    QTrackView* view = d->view();
    if (!view)
        return;
    // In normal order, Above inserts at the clicked row and Bottom at row + 1. In reverse order it
    // is the other way round. With no track (row -1), after is false and the insert goes to index
    // max(-1, 0) = 0.
    const int row = view->getTrackSourceRow(d->menuPoint);
    // In reverse order the rows above come later in the list.
    const bool after = row >= 0 && (above == d->timeline->getIsReverse());
    const int index = std::max(after ? row + 1 : row, 0);
    // Held to the end of the function so the insertion runs inside it.
    QRNTLUndoBracket bracket(undoManager(),
                             above ? QStringLiteral("QTLMenuManager::actInsetTrackTop")
                                   : QStringLiteral("QTLMenuManager::actInsetTrackBottom"),
                             false);
    d->timeline->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, index);
}

void QTLMenuManager::actInsetTrackTop() { insertTrackAt(true); }
void QTLMenuManager::actInsetTrackBottom() { insertTrackAt(false); }

void QTLMenuManager::actDelectEmptyTrack()
{
    if (d->timeline)
        d->timeline->delectEmptyTrack();
}

void QTLMenuManager::actDelectThisTrack()
{
    QTrackView* view = d->view();
    if (!view)
        return;
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;
    // The track is resolved again from the stored point, so the delete hits whatever track lies
    // there now.
    view->getInfoForPoint(d->menuPoint, &track, &block);
    if (track)
        d->timeline->removeTrackItemChunk(d->timeline->indexOf(track));
}

void QTLMenuManager::actTrackRename()
{
    QTrackView* view = d->view();
    if (view && d->timeline->trackHeaderView())
        d->timeline->trackHeaderView()->editTrackName(view->getTrackRow(d->menuPoint));
}

void QTLMenuManager::actTrackSelectAll()
{
    if (QTrackView* view = d->view())
        view->setlectTrackAllBlockChunk(view->getTrackRow(d->menuPoint));
}

// Flips one row flag. The setter runs only when the getter reports a readable state for the row
// under the menu point, and it sets the inverse of that state.
void QTLMenuManager::toggleRowState(bool (QRNTimeLineWgt::*get)(int, bool&), void (QRNTimeLineWgt::*set)(int, bool))
{
    QTrackView* view = d->view();
    const int row = view ? view->getTrackRow(d->menuPoint) : -1;
    bool state = false;
    if (view && (d->timeline->*get)(row, state))
        (d->timeline->*set)(row, !state);
}

void QTLMenuManager::actChangeTrackDisable()
{
    toggleRowState(&QRNTimeLineWgt::getRowTrackVisible, &QRNTimeLineWgt::setRowTrackVisible);
}

void QTLMenuManager::actChangeTrackLocked()
{
    toggleRowState(&QRNTimeLineWgt::getRowTrackLocked, &QRNTimeLineWgt::setRowTrackLocked);
}

void QTLMenuManager::actChangeTrackMuted()
{
    toggleRowState(&QRNTimeLineWgt::getRowTrackMuted, &QRNTimeLineWgt::setRowTrackMuted);
}

void QTLMenuManager::actChangeTrackLevels()
{
    // The four level actions share this slot; any other sender is ignored.
    const QObject* from = sender();
    TrackLevelsOperate kind;
    if (from == d->actToFront)
        kind = BringToFront;
    else if (from == d->actForward)
        kind = BringForward;
    else if (from == d->actBackward)
        kind = SendBackward;
    else if (from == d->actToBack)
        kind = SendToBack;
    else
        return;
    QTrackView* view = d->view();
    if (!view)
        return;
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;
    view->getInfoForPoint(d->menuPoint, &track, &block);
    if (track)
        changeTrackLevels(track, kind);
}

void QTLMenuManager::changeTrackLevels(QTrackItemChunk* track, QTLMenuManager::TrackLevelsOperate kind)
{
    // The movable range excludes the empty tracks kept at the ends. Example: normal order, 5
    // tracks, an empty track for false and none for true gives low 0 and high 3. In reverse order
    // with both empty tracks present, it gives low 2 and high 3.
    if (!track || !d->timeline)
        return;
    QRNTimeLineWgt* wgt = d->timeline;
    const int index = wgt->indexOf(track);
    const int count = wgt->trackItemCount();
    const bool empty = wgt->getEmptyTrack(false) != nullptr;
    const bool reverseEmpty = wgt->getEmptyTrack(true) != nullptr;
    int low = 0;
    int high = 0;
    if (wgt->getIsReverse()) {
        low = empty ? 2 : 1;
        high = reverseEmpty ? count - 2 : count - 1;
    } else {
        low = reverseEmpty ? 1 : 0;
        high = empty ? count - 2 : count - 1;
    }
    // With high <= low there is at most one movable track, so there is nothing to reorder.
    if (high <= low)
        return;
    int target = index;
    switch (kind) {
    case BringToFront:
        target = low;
        break;
    case BringForward:
        target = index - 1;
        break;
    case SendBackward:
        target = index + 1;
        break;
    case SendToBack:
        target = high;
        break;
    }
    // A target outside the range is ignored, e.g. Bring Forward from index low gives low - 1 and
    // nothing moves.
    if (low <= target && target <= high)
        wgt->trackMoveTo(index, target);
}

void QTLMenuManager::actSeekNextMedia()
{
    if (QTrackView* view = d->view())
        view->seekToMedia(true);
}

void QTLMenuManager::actSeekPreMedia()
{
    if (QTrackView* view = d->view())
        view->seekToMedia(false);
}

// Block slots.

void QTLMenuManager::copySelectBkChunk()
{
    if (QTrackView* view = d->view())
        view->copyBlockChunk();
}

void QTLMenuManager::pasteBkChunk()
{
    if (QTrackView* view = d->view())
        view->pasteBlockChunk();
}

void QTLMenuManager::shearBkChunk()
{
    if (QTrackView* view = d->view())
        view->shearBlockChunk();
}

void QTLMenuManager::deleteSelectBkChunk()
{
    if (QTrackView* view = d->view())
        view->deleteAllSelectBlock();
}

void QTLMenuManager::deleteSelectTransChunk()
{
    if (QTLTransitionEventFilter* filter = d->view() ? d->view()->transitionFilter() : nullptr)
        filter->deleteSelectTransitionChunk();
}

// Speed and marker slots.

QTLSpeedRateEventFilter* QTLMenuManager::sectionAtMenuPoint(Section& section)
{
    // Returns the filter so callers can act on the section; null means no section with a block at
    // the menu point.
    QTLSpeedRateEventFilter* filter = d->speedFilter();
    if (!filter || !filter->getMediaSpeedForPos(d->menuPoint, &section.block, section.start, section.source,
                                                section.play))
        return nullptr;
    return section.block ? filter : nullptr;
}

void QTLMenuManager::changeSpeedCustom()
{
    Section section;
    if (sectionAtMenuPoint(section))
        emit emitSpeedCustom(section.block, section.start, section.source, section.play);
}

void QTLMenuManager::changeMediaSpeed()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action)
        return;
    QString text = action->text();
    text.chop(1);
    bool ok = false;
    const double ratio = text.toDouble(&ok);
    // Only a positive finite ratio can divide a section's source.
    if (!ok || !std::isfinite(ratio) || ratio <= 0.0)
        return;
    Section section;
    QTLSpeedRateEventFilter* filter = sectionAtMenuPoint(section);
    // The new play duration is source / ratio: a source of 1000 at 0.25x gives 4000, and at 4x
    // gives 250. A source of 0 is a freeze section, which has no speed to change.
    if (filter && section.source != 0)
        filter->setMediaSpeedDuration(section.block, section.start,
                                      static_cast<qint64>(static_cast<double>(section.source) / ratio));
}

void QTLMenuManager::changeSpeedNarmal()
{
    Section section;
    QTLSpeedRateEventFilter* filter = sectionAtMenuPoint(section);
    // Normal sets the play duration back to the source duration, i.e. ratio 1.
    if (filter && section.source != 0)
        filter->setMediaSpeedDuration(section.block, section.start, section.source);
}

void QTLMenuManager::changeFrameDuration()
{
    Section section;
    // The current play duration is passed so the receiver can start from it.
    if (sectionAtMenuPoint(section))
        emit emitFrameDuration(section.block, section.start, section.play);
}

void QTLMenuManager::deleteFrameFreezeFrame()
{
    Section section;
    if (QTLSpeedRateEventFilter* filter = sectionAtMenuPoint(section))
        filter->deleteMediaSpeed(section.block, section.start);
}

void QTLMenuManager::actEditMediaSign()
{
    QTLMediaSignEventFilter* filter = d->signFilter();
    QMediaBlockChunk* block = nullptr;
    // The edit is requested by emitting the filter's own signal with the block and marker found at
    // the menu point.
    if (QTimeSignInfo* sign = filter ? filter->fineOpearteSign(d->menuPoint, &block) : nullptr)
        emit filter->emitEditSign(block, sign);
}

void QTLMenuManager::actDeleteMediaSign()
{
    QTLMediaSignEventFilter* filter = d->signFilter();
    QMediaBlockChunk* block = nullptr;
    if (QTimeSignInfo* sign = filter ? filter->fineOpearteSign(d->menuPoint, &block) : nullptr)
        filter->removeMediaSign(block, sign);
}

void QTLMenuManager::actClearAllSign()
{
    if (!d->timeline)
        return;
    // Both clears run inside one bracket: the markers held by the sign filter and those on the
    // time-sign strip.
    QRNTLUndoBracket bracket(undoManager(), QStringLiteral("QTLMenuManager::actClearAllSign"));
    if (QTLMediaSignEventFilter* filter = d->signFilter())
        filter->clear();
    if (QTimeSignView* strip = d->timeline->timeSignView())
        strip->clear();
}
