// The timeline's context menus on the fixture timeline: what each menu offers and enables
// (through the state builders), what its actions do at the menu point, a host strategy that
// replaces or falls back, the track level moves, and the texts before and after a language
// change.

#include "TimelineFixture.h"
#include "GestureDriver.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"
#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTLMenuManagerDelegate.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNMenu.h"

#include <QAction>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// Runs each test against a fresh TimelineFixture and GestureDriver built in init and dropped in
// cleanup, with the undo stack emptied so step counts start at zero. A test asks the menu manager
// to build a menu for a point, track and block, then reads it back through the entries,
// enabledEntries and find helpers, or triggers actions and checks the model and the undo stack.
// The MenuIndex values pick menus out of trackMenus() by position. FakeStrategy stands in for a
// host delegate that answers with a menu of its own or with null, and counts how often it was
// asked.
constexpr qint64 kSecond = TimelineFixture::kSecond;

// The menu's entries as text, "-" for a separator and "[title]" for a submenu.
QStringList entries(QMenu* menu)
{
    QStringList texts;
    // Only this level is listed; a submenu appears as its bracketed title, so its own actions have
    // to be read from the submenu itself, as the insert test does through
    // trackMenus().at(InsertMenu).
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->menu())
            texts << QLatin1Char('[') + action->menu()->title() + QLatin1Char(']');
        else
            texts << action->text();
    }
    return texts;
}

// The enabled entries, separators and submenus left out.
QStringList enabledEntries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Submenu entries are left out even when enabled, so the insert submenu's Above and Bottom
        // are checked on that submenu directly.
        if (!action->isSeparator() && !action->menu() && action->isEnabled())
            texts << action->text();
    }
    return texts;
}

// Depth-first search by exact text through the menu and every nested submenu, returning the first
// match or null when no action has that text.
QAction* find(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        // This level's action is compared before descending, so an action here wins over one with
        // the same text inside a submenu.
        if (action->menu()) {
            if (QAction* inner = find(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// A host strategy whose answers the test sets; it counts the requests.
class FakeStrategy : public QTLMenuManagerDelegate
{
public:
    // The menu handed back from every request; null models a host that declines to supply one.
    QMenu* answer = nullptr;
    // Raised once per request of any kind, so a test can check that the manager consulted the
    // strategy exactly once.
    int requests = 0;

    // All five overrides ignore their arguments and go through ask(), so every kind of request
    // gets the same answer and bumps the same counter.
    QMenu* showMenu(const QPoint&, QTrackItemChunk*, QMediaBlockChunk*, void*) override { return ask(); }
    QMenu* showHeaderMenu(const QPoint&, QTrackItemChunk*, void*) override { return ask(); }
    QMenu* showTransitionMenu(const QPoint&, QTransitionBridgeChunk*, void*) override { return ask(); }
    QMenu* showSpeedMenuState(const QPoint&, QMediaBlockChunk*, qint64, qint64, qint64, void*) override
    {
        return ask();
    }
    QMenu* showMediaSignMenuState(const QPoint&, QMediaBlockChunk*, QTimeSignInfo*, void*) override { return ask(); }

private:
    QMenu* ask()
    {
        ++requests;
        return answer;
    }
};

} // namespace

// With these declarations, QVariant::value can unpack the pointer arguments that the signal spies
// record from emitSpeedCustom, emitFrameDuration and emitEditSign.
Q_DECLARE_METATYPE(QMediaBlockChunk*)
Q_DECLARE_METATYPE(QTimeSignInfo*)

class tst_QTLMenuManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each _data slot adds rows that QtTest runs through the slot of the same name, whose QFETCH
    // calls read the row's columns.
    void blockMenuEnabling_data();
    void blockMenuEnabling();
    void blockMenuActions();
    void trackMenuBelowTracks();
    void trackMenuOnTrack_data();
    void trackMenuOnTrack();
    void stateTextsFollowTrack();
    void trackSwitchesAct();
    void insertAboveAndBelow_data();
    void insertAboveAndBelow();
    void trackActions();
    void levelMovesWhileEditingCombined();
    void levelMovesStayInsidePlaceholders_data();
    void levelMovesStayInsidePlaceholders();
    void strategyDecides_data();
    void strategyDecides();
    void speedAndFreezeMenus();
    void speedRatioTexts();
    void speedActionsRetimeSection();
    void unreadableRatioIgnored_data();
    void unreadableRatioIgnored();
    void freezeFrameActions();
    void inBlockMarkerMenu();
    void clearAllMarkersIsOneStep();
    void textsAfterLanguageChange();
    void requestPopsUpAtPoint();

private:
    // Shorthands that reach through the current fixture, so they are valid only between init and
    // cleanup.
    QRNTimeLineWgt* timeline() const { return m_fixture->widget(); }
    QTLMenuManager* menus() const { return timeline()->menuManager(); }
    QUndoStack* stack() const { return timeline()->undoManager()->undoStack(); }
    // Indexes trackMenus() by a MenuIndex value, so the order of that list decides which menu each
    // index names.
    QRNMenu* menu(int which) const { return menus()->trackMenus().at(which); }
    // A viewport point on the empty area below every track, in normal order where the tracks
    // start at the top.
    QPoint belowTracks() const { return QPoint(50, m_fixture->view()->viewport()->height() - 2); }
    // A point beside every row.
    QPoint noRow() const { return QPoint(50, -10); }
    // The viewport point the driver maps from a time on a track's row.
    QPoint on(QTrackItemChunk* track, qint64 time) const { return m_driver->at(time, track); }
    // Resolves the track under the point the way a right click would, but always passes a null
    // block, so the result is the track-level menu even where a block lies under the point; off
    // every row the track is null too.
    QMenu* trackMenuAt(QPoint point)
    {
        QTrackItemChunk* track = nullptr;
        QMediaBlockChunk* block = nullptr;
        m_fixture->view()->getInfoForPoint(point, &track, &block);
        return menus()->showMenuState(point, track, nullptr);
    }

    // Gives the first block a 2 s freeze frame followed by its 10 s source at normal speed
    // (0-2 s and 2-12 s), the next block moved out of the way.
    QMediaBlockChunk* freezeThenSource()
    {
        QMediaBlockChunk* block = m_fixture->video0;
        // The second block is moved to 40 s so that the first can grow to 12 s without reaching
        // it.
        m_fixture->video1->setBlockStartTime(40 * kSecond);
        block->setSourceDoration(10 * kSecond);
        block->setBlockDuration(12 * kSecond);
        // Each section pairs a source length with its timeline length: {0, 2 s} shows no source
        // for 2 s, the freeze, and {10 s, 10 s} plays 10 s of source in 10 s, so the timeline
        // lengths add up to the 12 s block.
        QList<QTLSpeedRateInfo> sections{{0, 2 * kSecond}, {10 * kSecond, 10 * kSecond}};
        // A rejected section list yields null, which the callers' QVERIFY turns into a failure.
        if (!QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections))
            return nullptr;
        // Clearing the setup's steps lets callers count only the steps their menu actions push.
        stack()->clear();
        return block;
    }
    // A point on the speed strip of the first track at a time.
    QPoint onStrip(qint64 time) const
    {
        QTrackView* view = m_fixture->view();
        const QRect row = view->visualRect(view->model()->index(m_driver->rowOf(m_fixture->track(0)), 0));
        // The y is fixed at five pixels below the row's top and x comes from the time, so only the
        // time decides which section is hit: below 2 s the freeze, from 2 s to 12 s the source.
        return QPoint(m_driver->x(time), row.top() + 5);
    }
    static QList<QTLSpeedRateInfo> sections(QMediaBlockChunk* block)
    {
        return block->getSpeedRateController()->getMultiSpeedRate();
    }

    // Recreated for each test in init; cleanup resets the driver before the fixture because the
    // driver is built from a reference to the fixture.
    std::unique_ptr<TimelineFixture> m_fixture;
    std::unique_ptr<GestureDriver> m_driver;
};

// Positions in trackMenus(); the insert, slow and fast menus are the submenus shown as [Insert
// Track], [Slow] and [Fast] inside the track and speed menus.
enum MenuIndex
{
    TrackMenu = 0,
    InsertMenu = 1,
    BlockMenu = 2,
    SpeedMenu = 3,
    SlowMenu = 4,
    FastMenu = 5,
    FreezeMenu = 6,
    SignMenu = 7
};

void tst_QTLMenuManager::initTestCase()
{
    // QSignalSpy needs these pointer types registered at runtime to record the arguments of the
    // spied signals.
    qRegisterMetaType<QMediaBlockChunk*>();
    qRegisterMetaType<QTimeSignInfo*>();
}

void tst_QTLMenuManager::init()
{
    // Waiting for the window to be exposed gives the viewport and visual rects their real geometry
    // before any test computes points from them.
    m_fixture = std::make_unique<TimelineFixture>(true, true, 800, 600);
    m_driver = std::make_unique<GestureDriver>(*m_fixture);
    QVERIFY(QTest::qWaitForWindowExposed(timeline()));
    // Building the fixture can push steps; clearing them makes every stack count in the tests
    // start at zero.
    stack()->clear();
}

void tst_QTLMenuManager::cleanup()
{
    // The driver goes first because it refers to the fixture.
    m_driver.reset();
    m_fixture.reset();
}

void tst_QTLMenuManager::blockMenuEnabling_data()
{
    QTest::addColumn<bool>("mainTrack");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("menuShown");
    QTest::addColumn<QStringList>("enabled");
    const QStringList all{"Cut", "Copy", "Paste", "Delete"};
    const QStringList noPaste{"Cut", "Copy", "Delete"};
    // With nothing selected no menu is shown. On the main track one selected block enables nothing
    // but Paste, two enable Cut, Copy and Delete, and Paste follows only whether the clipboard is
    // filled.
    QTest::newRow("none selected") << false << 0 << false << false << QStringList();
    QTest::newRow("one") << false << 1 << false << true << noPaste;
    QTest::newRow("one, clipboard filled") << false << 1 << true << true << all;
    QTest::newRow("one on the main track") << true << 1 << false << true << QStringList();
    QTest::newRow("one on the main track, clipboard filled") << true << 1 << true << true << QStringList{"Paste"};
    QTest::newRow("two on the main track") << true << 2 << false << true << noPaste;
}

void tst_QTLMenuManager::blockMenuEnabling()
{
    QFETCH(bool, mainTrack);
    QFETCH(int, selected);
    QFETCH(bool, copied);
    QFETCH(bool, menuShown);
    QFETCH(QStringList, enabled);

    // A timeline with a main track holding two blocks, next to the fixture's.
    TimelineFixture::beforeConstruction();
    // Constructor argument 1 gives this widget a main track, which the QVERIFY on mainTrack()
    // below confirms.
    QRNTimeLineWgt withMain(1);
    TimelineFixture::cutterSetUp(&withMain);
    QTrackItemChunk* main = withMain.mainTrack();
    QVERIFY(main);
    // Two 2 s video blocks back to back on the main track, at 0 s and 2 s.
    QMediaBlockChunk* first = withMain.addTrackBlockChunk(main, 2 * kSecond, 0, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* second = withMain.addTrackBlockChunk(main, 2 * kSecond, 2 * kSecond, BlockMediaVideo, 0, 0);
    QVERIFY(first && second);

    // Rows with mainTrack false use the fixture's timeline; the extra widget is still built but
    // not used by them.
    QRNTimeLineWgt* wgt = mainTrack ? &withMain : timeline();
    QTrackItemChunk* track = mainTrack ? main : m_fixture->track(0);
    QMediaBlockChunk* blocks[] = {mainTrack ? first : m_fixture->video0, mainTrack ? second : m_fixture->video1};
    // SetCheck(2) marks a block as selected and 0 clears it, as the GetCheck comparisons in the
    // other tests show.
    for (int i = 0; i < selected; ++i)
        blocks[i]->SetCheck(2);
    // To fill the clipboard the first block is selected and copied, then blocks past the row's
    // selection count are cleared again; for "one, clipboard filled" block 0 stays selected and
    // only block 1 is cleared.
    if (copied) {
        blocks[0]->SetCheck(2);
        wgt->trackViewView()->copyBlockChunk();
        for (int i = selected; i < 2; ++i)
            blocks[i]->SetCheck(0);
    }

    // The first block is always the one passed, whether it is selected or not.
    QMenu* shown = wgt->menuManager()->showMenuState(QPoint(10, 10), track, blocks[0]);
    QCOMPARE(shown != nullptr, menuShown);
    if (!shown)
        return;
    // Whenever a menu is shown it is the built-in block menu, and its five entries stay the same
    // while only their enabled state changes.
    QCOMPARE(shown, static_cast<QMenu*>(wgt->menuManager()->trackMenus().at(BlockMenu)));
    QCOMPARE(entries(shown), (QStringList{"Cut", "Copy", "Paste", "-", "Delete"}));
    QCOMPARE(enabledEntries(shown), enabled);
}

void tst_QTLMenuManager::blockMenuActions()
{
    QTrackView* view = m_fixture->view();
    QTrackManager* manager = m_fixture->manager();
    m_fixture->video2->SetCheck(2);
    // The menu is built once and its actions are triggered one after another; Paste, Delete and
    // Cut below act on the playhead and selection as they stand at each trigger.
    QMenu* shown = menus()->showMenuState(on(m_fixture->track(1), 6 * kSecond), m_fixture->track(1), m_fixture->video2);
    QVERIFY(shown);

    find(shown, "Copy")->trigger();
    QVERIFY(!view->clipboardIsEmpty());
    // Copy leaves the four blocks in place.
    QCOMPARE(manager->getBlockChunkCount(), 4);

    // Paste puts the copy at the playhead.
    timeline()->playControl()->setCurrentTime(30 * kSecond);
    find(shown, "Paste")->trigger();
    QCOMPARE(manager->getBlockChunkCount(), 5);
    QMediaBlockChunk* pasted = nullptr;
    for (int i = 0; i < manager->getBlockChunkCount(); ++i) {
        for (QTrackItemChunk* track : {m_fixture->track(0), m_fixture->track(1)}) {
            // The pasted block is found by its 30 s start on either fixture track.
            for (int c = 0; c < track->getChildrenCount(); ++c) {
                auto* block = static_cast<QMediaBlockChunk*>(track->getChildren(c));
                if (block->getBlockStartTime() == 30 * kSecond)
                    pasted = block;
            }
        }
    }
    QVERIFY(pasted);
    // The pasted copy keeps the copied block's 10 s duration.
    QCOMPARE(pasted->getBlockDuration(), 10 * kSecond);

    // Delete and cut act on the selection.
    manager->trackChunks()->setCheckAllItem(false);
    pasted->SetCheck(2);
    find(shown, "Delete")->trigger();
    QCOMPARE(manager->getBlockChunkCount(), 4);
    // Only audio is selected now, since video2 was cleared above and the pasted block is gone, so
    // Cut removes audio alone, 4 to 3, and fills the emptied clipboard again.
    m_fixture->audio->SetCheck(2);
    view->clearClipboard();
    find(shown, "Cut")->trigger();
    QCOMPARE(manager->getBlockChunkCount(), 3);
    QVERIFY(!view->clipboardIsEmpty());
}

void tst_QTLMenuManager::trackMenuBelowTracks()
{
    // In normal order the tracks start at the top, so the bottom of the viewport lies past every
    // row, which getTrackRow confirms with -1.
    timeline()->setReverse(false);
    QCOMPARE(m_fixture->view()->getTrackRow(belowTracks()), -1);
    // With no track the menu has Add Track where a row's menu has the Insert Track submenu and
    // Delect Track.
    QMenu* shown = trackMenuAt(belowTracks());
    QCOMPARE(shown, static_cast<QMenu*>(menu(TrackMenu)));
    QCOMPARE(entries(shown), (QStringList{"Paste", "-", "Add Track", "Remove All Empty Tracks", "Rename Track", "-",
                                          "Select All Media on Track", "Turn Track Off", "Lock Track", "Mute", "-",
                                          "Previous Media", "Next Media"}));
    // The playhead is at 0: there is media after it, none before.
    QCOMPARE(enabledEntries(shown), (QStringList{"Add Track", "Remove All Empty Tracks", "Next Media"}));
}

void tst_QTLMenuManager::trackMenuOnTrack_data()
{
    QTest::addColumn<bool>("mainTrack");
    QTest::addColumn<bool>("withBlocks");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("aboveEnabled");
    // On an ordinary track Delect Track and the three switches are enabled and Select All only
    // when the track holds blocks; on the main track Delect, Rename, Turn Track Off and Above are
    // disabled. Paste and Previous Media stay disabled throughout, with an empty clipboard and the
    // playhead at 0.
    QTest::newRow("ordinary with blocks")
        << false << true
        << QStringList{"Delect Track", "Remove All Empty Tracks", "Rename Track", "Select All Media on Track",
                       "Turn Track Off", "Lock Track", "Mute", "Next Media"}
        << true;
    QTest::newRow("ordinary, empty") << false << false
                                     << QStringList{"Delect Track", "Remove All Empty Tracks", "Rename Track",
                                                    "Turn Track Off", "Lock Track", "Mute", "Next Media"}
                                     << true;
    QTest::newRow("main track") << true << true
                                << QStringList{"Remove All Empty Tracks", "Select All Media on Track", "Lock Track",
                                               "Mute", "Next Media"}
                                << false;
}

void tst_QTLMenuManager::trackMenuOnTrack()
{
    QFETCH(bool, mainTrack);
    QFETCH(bool, withBlocks);
    QFETCH(QStringList, enabled);
    QFETCH(bool, aboveEnabled);

    TimelineFixture::beforeConstruction();
    // Argument 1 gives a main track and 0 none, so the ordinary rows use a track added to a widget
    // that has no main track.
    QRNTimeLineWgt wgt(mainTrack ? 1 : 0);
    TimelineFixture::cutterSetUp(&wgt);
    wgt.resize(800, 300);
    wgt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wgt));
    QTrackItemChunk* track = mainTrack ? wgt.mainTrack() : wgt.addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    QVERIFY(track);
    if (withBlocks)
        QVERIFY(wgt.addTrackBlockChunk(track, 2 * kSecond, 0, BlockMediaVideo, 0, 0));
    // A block elsewhere so that there is media to seek to.
    if (!withBlocks) {
        QTrackItemChunk* other = wgt.addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
        QVERIFY(wgt.addTrackBlockChunk(other, 2 * kSecond, 0, BlockMediaVideo, 0, 0));
    }
    QTrackView* view = wgt.trackViewView();
    // x 400 at the vertical centre of the track's model row; getInfoForPoint then confirms that
    // the point resolves to that track before the menu is built.
    const QPoint point(400, view->visualRect(view->model()->index(wgt.indexOf(track), 0)).center().y());
    QTrackItemChunk* found = nullptr;
    QMediaBlockChunk* block = nullptr;
    view->getInfoForPoint(point, &found, &block);
    QCOMPARE(found, track);

    QMenu* shown = wgt.menuManager()->showMenuState(point, track, nullptr);
    QVERIFY(shown);
    QCOMPARE(entries(shown), (QStringList{"Paste", "-", "[Insert Track]", "Delect Track", "Remove All Empty Tracks",
                                          "Rename Track", "-", "Select All Media on Track", "Turn Track Off",
                                          "Lock Track", "Mute", "-", "Previous Media", "Next Media"}));
    QCOMPARE(enabledEntries(shown), enabled);
    // Bottom is enabled in every row, while Above follows the row's aboveEnabled and is off only
    // on the main track.
    QMenu* insert = wgt.menuManager()->trackMenus().at(InsertMenu);
    QCOMPARE(entries(insert), (QStringList{"Above", "Bottom"}));
    QCOMPARE(find(insert, "Above")->isEnabled(), aboveEnabled);
    QVERIFY(find(insert, "Bottom")->isEnabled());
}

void tst_QTLMenuManager::stateTextsFollowTrack()
{
    QTrackItemChunk* track = m_fixture->track(1);
    const int row = m_driver->rowOf(track);
    // Hiding, locking and muting track 1's row flips the texts of all three switches on the next
    // show.
    timeline()->setRowTrackVisible(row, false);
    timeline()->setRowTrackLocked(row, true);
    timeline()->setRowTrackMuted(row, true);
    QMenu* shown = trackMenuAt(on(track, 3 * kSecond));
    // Entries 8 to 10 are the switches in the on-track layout: Paste, -, [Insert Track], Delect,
    // Remove, Rename, -, Select All, then the switches.
    const QStringList states = entries(shown).mid(8, 3);
    QCOMPARE(states, (QStringList{"Turn Track On", "Unlock Track", "Unmute"}));

    // Another show words them again for the row under its point.
    shown = trackMenuAt(on(m_fixture->track(0), 3 * kSecond));
    QCOMPARE(entries(shown).mid(8, 3), (QStringList{"Turn Track Off", "Lock Track", "Mute"}));
}

void tst_QTLMenuManager::trackSwitchesAct()
{
    QTrackItemChunk* track = m_fixture->track(1);
    const int row = m_driver->rowOf(track);
    QMenu* shown = trackMenuAt(on(track, 3 * kSecond));
    find(shown, "Turn Track Off")->trigger();
    find(shown, "Lock Track")->trigger();
    find(shown, "Mute")->trigger();
    // state starts out true, so the visibility check can pass only if the getter writes false into
    // it.
    bool state = true;
    QVERIFY(timeline()->getRowTrackVisible(row, state));
    QVERIFY(!state);
    QVERIFY(timeline()->getRowTrackLocked(row, state));
    QVERIFY(state);
    QVERIFY(timeline()->getRowTrackMuted(row, state));
    QVERIFY(state);
    // Each switch is its own step.
    QCOMPARE(stack()->count(), 3);

    // The menu is shown again to read Turn Track On, since the switch texts are worded each time
    // the menu is shown.
    shown = trackMenuAt(on(track, 3 * kSecond));
    find(shown, "Turn Track On")->trigger();
    QVERIFY(timeline()->getRowTrackVisible(row, state));
    QVERIFY(state);
}

void tst_QTLMenuManager::insertAboveAndBelow_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<int>("aboveAt");
    QTest::addColumn<int>("belowAt");
    // For the track at source row 3, Above inserts at 3 and below at 4 in normal order; reversed
    // order swaps the two because the rows are drawn the other way round. Off every row both
    // insert at index 0.
    QTest::newRow("row 3, normal order") << false << true << 3 << 4;
    QTest::newRow("row 3, reversed order") << true << true << 4 << 3;
    QTest::newRow("no row, normal order") << false << false << 0 << 0;
    QTest::newRow("no row, reversed order") << true << false << 0 << 0;
}

void tst_QTLMenuManager::insertAboveAndBelow()
{
    QFETCH(bool, reversed);
    QFETCH(bool, onRow);
    QFETCH(int, aboveAt);
    QFETCH(int, belowAt);
    // Two extra tracks make sure a source row 3 exists to point at.
    timeline()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    timeline()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    timeline()->setReverse(reversed);
    QTrackManager* manager = m_fixture->manager();
    QTrackView* view = m_fixture->view();

    // Both actions start from the same tracks, because each pass undoes its insert at the end.
    for (const char* text : {"Above", "Bottom"}) {
        QPoint point = noRow();
        if (onRow) {
            QTrackItemChunk* third = static_cast<QTrackItemChunk*>(manager->trackChunks()->getChildren(3));
            point = on(third, 3 * kSecond);
            // getTrackSourceRow maps the point back to the model row, checking that the point
            // lands on source row 3 in either order.
            QCOMPARE(view->getTrackSourceRow(point), 3);
        }
        // A snapshot of the tracks, so the new one can be found as the one missing from it.
        QList<QTrackItemChunk*> before;
        for (int i = 0; i < manager->getTrackCount(); ++i)
            before << static_cast<QTrackItemChunk*>(manager->trackChunks()->getChildren(i));
        stack()->clear();

        // Without a track the submenu is not offered, but its actions still act on the point.
        trackMenuAt(point);
        find(menu(InsertMenu), text)->trigger();
        QCOMPARE(manager->getTrackCount(), before.size() + 1);
        // The index of the one track absent from the snapshot is where the action inserted.
        int at = -1;
        for (int i = 0; i < manager->getTrackCount(); ++i) {
            if (!before.contains(static_cast<QTrackItemChunk*>(manager->trackChunks()->getChildren(i))))
                at = i;
        }
        QCOMPARE(at, qstrcmp(text, "Above") == 0 ? aboveAt : belowAt);
        // One step, undone as one.
        QCOMPARE(stack()->count(), 1);
        // Undoing brings the count back, so the second pass starts from the same tracks.
        stack()->undo();
        QCOMPARE(manager->getTrackCount(), before.size());
    }
}

void tst_QTLMenuManager::trackActions()
{
    QTrackManager* manager = m_fixture->manager();
    // The empty track gives Delect Track and Remove All Empty Tracks something to remove.
    QTrackItemChunk* empty = timeline()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    QVERIFY(empty);
    const int tracks = manager->getTrackCount();

    // Select all on the track under the point.
    QMenu* shown = trackMenuAt(on(m_fixture->track(1), 3 * kSecond));
    find(shown, "Select All Media on Track")->trigger();
    // Only track 1's blocks, video2 and audio, become selected; video0 on track 0 stays unchecked.
    QCOMPARE(m_fixture->video2->GetCheck(), 2);
    QCOMPARE(m_fixture->audio->GetCheck(), 2);
    QCOMPARE(m_fixture->video0->GetCheck(), 0);

    // Next and previous media move the playhead between block edges.
    find(shown, "Next Media")->trigger();
    // From the playhead at 0, Next must land past 0 and Previous must then land before that edge.
    const qint64 next = timeline()->playControl()->playTime();
    QVERIFY(next > 0);
    find(shown, "Previous Media")->trigger();
    QVERIFY(timeline()->playControl()->playTime() < next);

    // Delete the track under the point: the empty one, then the one with blocks.
    shown = trackMenuAt(on(empty, 3 * kSecond));
    find(shown, "Delect Track")->trigger();
    QCOMPARE(manager->getTrackCount(), tracks - 1);
    QCOMPARE(manager->indexOf(empty), -1);

    // One track deleted and two empties added leave tracks + 1; Remove All Empty Tracks then drops
    // both new ones while the fixture's tracks stay, giving tracks - 1.
    timeline()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    timeline()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    QCOMPARE(manager->getTrackCount(), tracks + 1);
    // The no-row menu is the layout that offers Add Track, which restores the count to tracks.
    shown = trackMenuAt(noRow());
    find(shown, "Remove All Empty Tracks")->trigger();
    QCOMPARE(manager->getTrackCount(), tracks - 1);
    QVERIFY(manager->indexOf(m_fixture->track(0)) >= 0);
    QVERIFY(manager->indexOf(m_fixture->track(1)) >= 0);

    find(shown, "Add Track")->trigger();
    QCOMPARE(manager->getTrackCount(), tracks);
}

void tst_QTLMenuManager::levelMovesWhileEditingCombined()
{
    // The combined block is owned here while the timeline edits it.
    std::unique_ptr<QMediaBlockChunk> combined(timeline()->creatMediaBlock(10 * kSecond, BlockMediaCombined));
    QVERIFY(timeline()->setCombinedMediaEdit(combined.get()));
    // Each addMediaToCombined is expected to log one beginUndoEvents mismatch warning;
    // ignoreMessage consumes it, and QtTest fails the test if the message does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("beginUndoEvents mismatching"));
    QVERIFY(timeline()->addMediaToCombined(timeline()->creatMediaBlock(4 * kSecond, BlockMediaVideo)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("beginUndoEvents mismatching"));
    QVERIFY(timeline()->addMediaToCombined(timeline()->creatMediaBlock(4 * kSecond, BlockMediaVideo)));
    QTrackView* view = m_fixture->view();
    QTrackItemChunk* sub = nullptr;
    // Picks the first row that is neither a reverse track nor an empty placeholder as the track to
    // move.
    for (int row = 0; row < timeline()->trackItemCount() && !sub; ++row) {
        QTrackItemChunk* track = timeline()->trackItemChunkAt(row);
        if (!track->getIsReverseTrack() && !track->getIsEmptyTrack())
            sub = track;
    }
    QVERIFY(sub);
    const QPoint point(400, view->visualRect(view->model()->index(timeline()->indexOf(sub), 0)).center().y());

    QMenu* shown = trackMenuAt(point);
    // While a combined block is being edited the track menu offers the four level moves in place
    // of the insert, delete and switch actions.
    QCOMPARE(entries(shown), (QStringList{"Paste", "-", "Bring to Front", "Bring Forward", "Send Backward",
                                          "Send to Back", "-", "Previous Media", "Next Media"}));
    const int before = timeline()->indexOf(sub);
    // Moves forward when the track sits below row 1 and backward otherwise, so the step always has
    // room: Bring Forward lowers the index by one and Send Backward raises it by one.
    find(shown, before > 1 ? "Bring Forward" : "Send Backward")->trigger();
    QCOMPARE(timeline()->indexOf(sub), before > 1 ? before - 1 : before + 1);

    // Beside the tracks there is no track to move: only paste and seeking.
    QCOMPARE(entries(trackMenuAt(noRow())), (QStringList{"Paste", "-", "Previous Media", "Next Media"}));
}

void tst_QTLMenuManager::levelMovesStayInsidePlaceholders_data()
{
    // Rows from the top: R reverse track, E empty placeholder, T ordinary track.
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("emptyShown");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // low and high are the first and last rows an ordinary track may hold: in RETTT the reverse
    // track and the shown placeholder take rows 0 and 1, so ordinary tracks run from 2 to 4, while
    // in TTTE the trailing placeholder caps high at 2.
    QTest::newRow("reversed, empty track hidden") << true << false << "RTTT" << 1 << 3;
    QTest::newRow("reversed, empty track shown") << true << true << "RETTT" << 2 << 4;
    QTest::newRow("normal, empty track shown") << false << true << "TTTE" << 0 << 2;
    QTest::newRow("normal, empty track hidden") << false << false << "TTT" << 0 << 2;
}

void tst_QTLMenuManager::levelMovesStayInsidePlaceholders()
{
    QFETCH(bool, reversed);
    QFETCH(bool, emptyShown);
    QFETCH(QString, layout);
    QFETCH(int, low);
    QFETCH(int, high);
    timeline()->setReverse(reversed);
    // The hide flag is the inverse of emptyShown.
    timeline()->setEmptyTrackHide(!emptyShown);
    // A third ordinary track gives the moves room on both sides of the middle.
    timeline()->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    auto rows = [this] {
        QString kinds;
        for (int row = 0; row < timeline()->trackItemCount(); ++row) {
            QTrackItemChunk* track = timeline()->trackItemChunkAt(row);
            // One letter per row from the top, so the layout string can be compared before and
            // after the moves.
            kinds += track->getIsReverseTrack() ? 'R' : track->getIsEmptyTrack() ? 'E' : 'T';
        }
        return kinds;
    };
    QCOMPARE(rows(), layout);
    QTrackItemChunk* track = m_fixture->track(1);

    // Bring to Front stops at low, not at row 0, whenever a placeholder sits above the ordinary
    // tracks.
    menus()->changeTrackLevels(track, QTLMenuManager::BringToFront);
    QCOMPARE(timeline()->indexOf(track), low);
    // Already at the front: a step further would leave the range.
    menus()->changeTrackLevels(track, QTLMenuManager::BringForward);
    QCOMPARE(timeline()->indexOf(track), low);
    menus()->changeTrackLevels(track, QTLMenuManager::SendToBack);
    QCOMPARE(timeline()->indexOf(track), high);
    // Already at the back: Send Backward leaves the track at high.
    menus()->changeTrackLevels(track, QTLMenuManager::SendBackward);
    QCOMPARE(timeline()->indexOf(track), high);
    // One step forward from the back gives high - 1, for example row 3 in RETTT.
    menus()->changeTrackLevels(track, QTLMenuManager::BringForward);
    QCOMPARE(timeline()->indexOf(track), high - 1);
    // The placeholders kept their rows.
    QCOMPARE(rows(), layout);
}

void tst_QTLMenuManager::strategyDecides_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("strategyAnswers");
    QTest::addColumn<QString>("builtIn");
    // Track and block menus: the strategy's answer, null included, is the menu.
    QTest::newRow("block, answer") << "block" << true << "";
    QTest::newRow("block, null") << "block" << false << "";
    QTest::newRow("track, null") << "track" << false << "";
    // Header and transition menus exist only through a strategy.
    QTest::newRow("header, answer") << "header" << true << "";
    QTest::newRow("transition, null") << "transition" << false << "";
    // Speed and marker menus fall back to the built-in ones on null.
    QTest::newRow("speed, answer") << "speed" << true << "";
    QTest::newRow("speed, null") << "speed" << false << "speed";
    QTest::newRow("freeze, null") << "freeze" << false << "freeze";
    QTest::newRow("marker, answer") << "marker" << true << "";
    QTest::newRow("marker, null") << "marker" << false << "marker";
}

void tst_QTLMenuManager::strategyDecides()
{
    QFETCH(QString, request);
    QFETCH(bool, strategyAnswers);
    QFETCH(QString, builtIn);

    FakeStrategy strategy;
    QMenu own;
    // Each row either hands back the local menu or declines with null.
    strategy.answer = strategyAnswers ? &own : nullptr;
    menus()->setMenuDelegate(&strategy);
    // setMenuDelegate also links the strategy back to the manager, read through tlMenuManager().
    QCOMPARE(strategy.tlMenuManager(), menus());
    QCOMPARE(menus()->menuDelegate(), &strategy);

    m_fixture->video2->SetCheck(2);
    const QPoint point = on(m_fixture->track(1), 6 * kSecond);
    // A default marker info, passed only by the marker request.
    QTimeSignInfo sign;
    QMenu* shown = nullptr;
    // The freeze request differs from the speed request only in its numbers: a zero second length,
    // matching the zero source length of a freeze section, selects the freeze menu.
    if (request == "block")
        shown = menus()->showMenuState(point, m_fixture->track(1), m_fixture->video2);
    else if (request == "track")
        shown = menus()->showMenuState(point, m_fixture->track(1), nullptr);
    else if (request == "header")
        shown = menus()->showHeaderMenuState(point, m_fixture->track(1));
    else if (request == "transition")
        shown = menus()->showTransitionMenuState(point, nullptr);
    else if (request == "speed")
        shown = menus()->showSpeedMenuState(point, m_fixture->video2, 0, 10 * kSecond, 5 * kSecond);
    else if (request == "freeze")
        shown = menus()->showSpeedMenuState(point, m_fixture->video2, 0, 0, 2 * kSecond);
    else
        shown = menus()->showMediaSignMenuState(point, m_fixture->video2, &sign);
    // Exactly one strategy call per request, whatever its kind.
    QCOMPARE(strategy.requests, 1);

    // Speed, freeze and marker requests fall back to their built-in menus when the strategy
    // answers null; every other row expects the answer unchanged.
    QMenu* expected = strategy.answer;
    if (builtIn == "speed")
        expected = menu(SpeedMenu);
    else if (builtIn == "freeze")
        expected = menu(FreezeMenu);
    else if (builtIn == "marker")
        expected = menu(SignMenu);
    QCOMPARE(shown, expected);

    // Without a strategy the header and transition menus are none.
    menus()->setMenuDelegate(nullptr);
    QVERIFY(!menus()->showHeaderMenuState(point, m_fixture->track(1)));
    QVERIFY(!menus()->showTransitionMenuState(point, nullptr));
}

void tst_QTLMenuManager::speedAndFreezeMenus()
{
    const QPoint point = on(m_fixture->track(1), 6 * kSecond);
    // A non-zero length, here 10 s of source in 10 s, gives the speed menu; a zero length gives
    // the freeze menu.
    QMenu* speed = menus()->showSpeedMenuState(point, m_fixture->video2, 0, 10 * kSecond, 10 * kSecond);
    QCOMPARE(speed, static_cast<QMenu*>(menu(SpeedMenu)));
    QCOMPARE(entries(speed), (QStringList{"Speed Custom", "-", "[Slow]", "[Fast]", "Normal"}));
    QMenu* freeze = menus()->showSpeedMenuState(point, m_fixture->video2, 0, 0, 5 * kSecond);
    QCOMPARE(freeze, static_cast<QMenu*>(menu(FreezeMenu)));
    QCOMPARE(entries(freeze), (QStringList{"Duration", "Delete"}));
}

void tst_QTLMenuManager::speedRatioTexts()
{
    // The slow ratios fall from 0.5x to 0.01x and the fast ones rise from 2x to 100x, all read
    // from the action texts.
    QCOMPARE(entries(menu(SlowMenu)), (QStringList{"0.5x", "0.25x", "0.1x", "0.05x", "0.01x"}));
    QCOMPARE(entries(menu(FastMenu)), (QStringList{"2x", "4x", "8x", "20x", "50x", "100x"}));
}

void tst_QTLMenuManager::speedActionsRetimeSection()
{
    QMediaBlockChunk* block = freezeThenSource();
    QVERIFY(block);
    // Records the block and the section the Speed Custom action reports.
    QSignalSpy custom(menus(), &QTLMenuManager::emitSpeedCustom);

    // The request finds the section under the point and pops the speed menu up.
    timeline()->showCustomSpeedMenu(onStrip(4 * kSecond));
    // QTRY_VERIFY keeps processing events until the popup is visible or its timeout passes.
    QTRY_VERIFY(menu(SpeedMenu)->isVisible());
    // Hiding the popup does not forget the section found at the request, so the actions triggered
    // below still act on it.
    menu(SpeedMenu)->hide();

    find(menu(SpeedMenu), "Speed Custom")->trigger();
    // Speed Custom emits the block with the 2-12 s section: its 2 s start, 10 s of source and 10 s
    // of timeline.
    QCOMPARE(custom.count(), 1);
    QCOMPARE(custom.at(0).at(0).value<QMediaBlockChunk*>(), block);
    QCOMPARE(custom.at(0).at(1).toLongLong(), 2 * kSecond);
    QCOMPARE(custom.at(0).at(2).toLongLong(), 10 * kSecond);
    QCOMPARE(custom.at(0).at(3).toLongLong(), 10 * kSecond);

    // 2x halves the source section's timeline length to 5 s, so the block shrinks from 12 s to 7
    // s, 2 s of freeze plus 5 s; the freeze section is untouched and the change is one undo step.
    find(menu(FastMenu), "2x")->trigger();
    QCOMPARE(sections(block), (QList<QTLSpeedRateInfo>{{0, 2 * kSecond}, {10 * kSecond, 5 * kSecond}}));
    QCOMPARE(block->getBlockDuration(), 7 * kSecond);
    QCOMPARE(stack()->count(), 1);

    // Normal sets the timeline length back to the source's 10 s, giving 12 s again.
    find(menu(SpeedMenu), "Normal")->trigger();
    QCOMPARE(sections(block), (QList<QTLSpeedRateInfo>{{0, 2 * kSecond}, {10 * kSecond, 10 * kSecond}}));
    QCOMPARE(block->getBlockDuration(), 12 * kSecond);

    // 0.5x doubles the 10 s of source to 20 s of timeline.
    find(menu(SlowMenu), "0.5x")->trigger();
    QCOMPARE(sections(block).at(1), QTLSpeedRateInfo(10 * kSecond, 20 * kSecond));
}

void tst_QTLMenuManager::unreadableRatioIgnored_data()
{
    QTest::addColumn<QString>("text");
    // Ratio texts that either parse to no positive finite number or do not parse at all.
    QTest::newRow("zero") << "0x";
    QTest::newRow("negative") << "-2x";
    QTest::newRow("no number") << "x";
    QTest::newRow("words") << "fastx";
    QTest::newRow("infinite") << "infx";
    QTest::newRow("not a number") << "nanx";
}

void tst_QTLMenuManager::unreadableRatioIgnored()
{
    QFETCH(QString, text);
    QMediaBlockChunk* block = freezeThenSource();
    QVERIFY(block);
    const QList<QTLSpeedRateInfo> before = sections(block);
    // Showing the speed menu sets the section the speed actions act on, here the 2-12 s source
    // section.
    menus()->showSpeedMenuState(onStrip(4 * kSecond), block, 2 * kSecond, 10 * kSecond, 10 * kSecond);
    // A loose action lets changeMediaSpeed be driven with texts the real menus never hold, while
    // the slot reads the ratio from the sending action.
    QAction odd(text, nullptr);
    connect(&odd, &QAction::triggered, menus(), &QTLMenuManager::changeMediaSpeed);
    odd.trigger();
    // Each odd text must leave the sections, the 12 s duration and the empty undo stack exactly as
    // they were.
    QCOMPARE(sections(block), before);
    QCOMPARE(block->getBlockDuration(), 12 * kSecond);
    QCOMPARE(stack()->count(), 0);
}

void tst_QTLMenuManager::freezeFrameActions()
{
    QMediaBlockChunk* block = freezeThenSource();
    QVERIFY(block);
    QSignalSpy duration(menus(), &QTLMenuManager::emitFrameDuration);
    // At 1 s the point falls in the 0-2 s freeze section, so the freeze menu pops up and the speed
    // menu stays hidden.
    timeline()->showCustomSpeedMenu(onStrip(1 * kSecond));
    QTRY_VERIFY(menu(FreezeMenu)->isVisible());
    menu(FreezeMenu)->hide();
    QVERIFY(!menu(SpeedMenu)->isVisible());

    find(menu(FreezeMenu), "Duration")->trigger();
    // Duration emits the block with the freeze section's 0 start and 2 s length.
    QCOMPARE(duration.count(), 1);
    QCOMPARE(duration.at(0).at(0).value<QMediaBlockChunk*>(), block);
    QCOMPARE(duration.at(0).at(1).toLongLong(), 0);
    QCOMPARE(duration.at(0).at(2).toLongLong(), 2 * kSecond);

    // Ratios and "Normal" leave a freeze frame alone.
    find(menu(FastMenu), "4x")->trigger();
    find(menu(SpeedMenu), "Normal")->trigger();
    QCOMPARE(sections(block), (QList<QTLSpeedRateInfo>{{0, 2 * kSecond}, {10 * kSecond, 10 * kSecond}}));

    // Delete drops the freeze section and the block shrinks by its 2 s to 10 s, in one undo step
    // that undo reverses.
    find(menu(FreezeMenu), "Delete")->trigger();
    QCOMPARE(sections(block), (QList<QTLSpeedRateInfo>{{10 * kSecond, 10 * kSecond}}));
    QCOMPARE(block->getBlockDuration(), 10 * kSecond);
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    QCOMPARE(sections(block), (QList<QTLSpeedRateInfo>{{0, 2 * kSecond}, {10 * kSecond, 10 * kSecond}}));
}

void tst_QTLMenuManager::inBlockMarkerMenu()
{
    QTLMediaSignEventFilter* filter = m_fixture->view()->mediaSignFilter();
    QMediaBlockChunk* block = m_fixture->video2;
    // Two markers inside video2, at 2 s and 6 s.
    QTimeSignInfo* first = filter->addMediaSign(block, 2 * kSecond);
    QTimeSignInfo* second = filter->addMediaSign(block, 6 * kSecond);
    QVERIFY(first && second);
    // The 9 s point gives the row's y, around which the button is searched.
    const QPoint nowhere = on(m_fixture->track(1), 9 * kSecond);
    // The button of the first marker: found through the filter's own hit test.
    QPoint button;
    QMediaBlockChunk* found = nullptr;
    // Scans every y within 40 pixels at the x for 7 s, asking the filter's hit test which marker's
    // button lies there, and stops at the first y that returns the 2 s marker.
    for (int y = nowhere.y() - 40; y < nowhere.y() + 40 && button.isNull(); ++y) {
        const QPoint candidate(m_driver->x(7 * kSecond), y);
        if (filter->fineOpearteSign(candidate, &found) == first)
            button = candidate;
    }
    QVERIFY(!button.isNull());

    // The built-in marker menu is returned when no strategy is set.
    QMenu* shown = menus()->showMediaSignMenuState(button, block, first);
    QCOMPARE(shown, static_cast<QMenu*>(menu(SignMenu)));
    QCOMPARE(entries(shown), (QStringList{"Modify Marker", "Delete", "Delete All Markers"}));

    QSignalSpy edit(filter, &QTLMediaSignEventFilter::emitEditSign);
    // Modify Marker only emits emitEditSign with the block and the marker under the menu point.
    find(shown, "Modify Marker")->trigger();
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.at(0).at(0).value<QMediaBlockChunk*>(), block);
    QCOMPARE(edit.at(0).at(1).value<QTimeSignInfo*>(), first);

    // Delete removes only the marker under the menu point and leaves the 6 s one.
    find(shown, "Delete")->trigger();
    QCOMPARE(filter->indexOf(block, 2 * kSecond), -1);
    QVERIFY(filter->indexOf(block, 6 * kSecond) >= 0);

    // Nothing under the menu point any more: the actions do nothing.
    find(shown, "Modify Marker")->trigger();
    find(shown, "Delete")->trigger();
    // With the marker gone, neither action emits again or touches the 6 s marker.
    QCOMPARE(edit.count(), 1);
    QVERIFY(filter->indexOf(block, 6 * kSecond) >= 0);
}

void tst_QTLMenuManager::clearAllMarkersIsOneStep()
{
    QTLMediaSignEventFilter* filter = m_fixture->view()->mediaSignFilter();
    QTimeSignView* strip = timeline()->timeSignView();
    // Markers in two different blocks and one on the time sign strip, so the clear has to span
    // both places.
    filter->addMediaSign(m_fixture->video2, 2 * kSecond);
    filter->addMediaSign(m_fixture->video0, 1 * kSecond);
    strip->addSign(4 * kSecond);
    stack()->clear();

    find(menu(SignMenu), "Delete All Markers")->trigger();
    QCOMPARE(strip->count(), 0);
    QCOMPARE(filter->indexOf(m_fixture->video2, 2 * kSecond), -1);
    QCOMPARE(filter->indexOf(m_fixture->video0, 1 * kSecond), -1);
    QCOMPARE(stack()->count(), 1);
    // The single step's text is the slot's qualified name.
    QCOMPARE(stack()->text(0), QStringLiteral("QTLMenuManager::actClearAllSign"));

    // Undo restores all three markers, the strip's at its 4 s time, and redo clears them again.
    stack()->undo();
    QCOMPARE(strip->count(), 1);
    QCOMPARE(strip->at(0)->time, 4 * kSecond);
    QVERIFY(filter->indexOf(m_fixture->video2, 2 * kSecond) >= 0);
    QVERIFY(filter->indexOf(m_fixture->video0, 1 * kSecond) >= 0);
    stack()->redo();
    QCOMPARE(strip->count(), 0);
    QCOMPARE(filter->indexOf(m_fixture->video2, 2 * kSecond), -1);
}

void tst_QTLMenuManager::textsAfterLanguageChange()
{
    QRNTranslator translator;
    // The translator is loaded from the project's language resource and set to German before it is
    // installed for the whole application.
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    QVERIFY(QCoreApplication::installTranslator(&translator));

    // Built before the change: the speed, freeze-frame and marker texts follow it.
    menus()->retranslateUi();
    const QStringList speed = entries(menu(SpeedMenu));
    const QStringList freeze = entries(menu(FreezeMenu));
    const QStringList marker = entries(menu(SignMenu));
    const QStringList strip = entries(timeline()->timeSignView()->mainMenu());
    // The track and block menus keep their texts but for the three switches.
    m_fixture->video2->SetCheck(2);
    const QStringList block =
        entries(menus()->showMenuState(QPoint(10, 10), m_fixture->track(1), m_fixture->video2));
    const QStringList track = entries(trackMenuAt(on(m_fixture->track(1), 3 * kSecond)));

    // Built after the change: every text is translated from the start.
    TimelineFixture later(true, false);
    // A second fixture built while the German translator is installed, next to the one from init.
    later.video2->SetCheck(2);
    QTLMenuManager* laterMenus = later.widget()->menuManager();
    const QStringList laterBlock = entries(laterMenus->showMenuState(QPoint(10, 10), later.track(1), later.video2));
    const QStringList laterSlow = entries(laterMenus->trackMenus().at(SlowMenu));
    // Removed once every list is captured, so the comparisons below read saved texts and none
    // needs the translator still installed.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(speed, (QStringList{"Geschwindigkeit anpassen", "-", "[Langsam]", "[Schnell]", "Normal"}));
    QCOMPARE(freeze, (QStringList{"Dauer", "Löschen"}));
    QCOMPARE(marker, (QStringList{"Markierung bearbeiten", "Löschen", "Alle Markierungen löschen"}));
    // The strip's own menu ends with the same translated delete-all text as the marker menu.
    QCOMPARE(strip.last(), QStringLiteral("Alle Markierungen löschen"));
    // The block menu built before the change stays in English even when shown again after
    // retranslateUi.
    QCOMPARE(block, (QStringList{"Cut", "Copy", "Paste", "-", "Delete"}));
    // Only the three switches are German, since their texts are worded each time the menu is
    // shown.
    QCOMPARE(track, (QStringList{"Paste", "-", "[Insert Track]", "Delect Track", "Remove All Empty Tracks",
                                 "Rename Track", "-", "Select All Media on Track", "Spur ausschalten", "Spur sperren",
                                 "Stumm", "-", "Previous Media", "Next Media"}));
    QCOMPARE(laterBlock, (QStringList{"Ausschneiden", "Kopieren", "Einfügen", "-", "Löschen"}));
    // Ratios are numbers in every language.
    QCOMPARE(laterSlow, (QStringList{"0.5x", "0.25x", "0.1x", "0.05x", "0.01x"}));

    // Back in English the retranslated texts return.
    menus()->retranslateUi();
    // With the translator gone, retranslateUi puts the English marker texts back.
    QCOMPARE(entries(menu(SignMenu)), (QStringList{"Modify Marker", "Delete", "Delete All Markers"}));
}

void tst_QTLMenuManager::requestPopsUpAtPoint()
{
    // A right click on a block with none selected opens nothing.
    const QPoint onBlock = on(m_fixture->track(1), 6 * kSecond);
    // With no block selected the request opens nothing.
    timeline()->showCustomContextMenu(onBlock);
    QVERIFY(!menu(BlockMenu)->isVisible());

    m_fixture->video2->SetCheck(2);
    timeline()->showCustomContextMenu(onBlock);
    QTRY_VERIFY(menu(BlockMenu)->isVisible());
    menu(BlockMenu)->hide();

    // The track menu's actions act on the point of the request that opened it.
    const QPoint onTrack = on(m_fixture->track(1), 3 * kSecond);
    timeline()->showCustomContextMenu(onTrack);
    QTRY_VERIFY(menu(TrackMenu)->isVisible());
    menu(TrackMenu)->hide();
    // Triggered after the menu was hidden, the action still uses the track from the request's
    // point, selecting track 1's audio and not track 0's video0.
    find(menu(TrackMenu), "Select All Media on Track")->trigger();
    QCOMPARE(m_fixture->audio->GetCheck(), 2);
    QCOMPARE(m_fixture->video0->GetCheck(), 0);

    // A strategy that answers nothing: no menu at all.
    FakeStrategy strategy;
    menus()->setMenuDelegate(&strategy);
    // The strategy keeps its null answer, so the request asks it once and shows no built-in track
    // menu instead.
    timeline()->showCustomContextMenu(onTrack);
    QCOMPARE(strategy.requests, 1);
    QVERIFY(!menu(TrackMenu)->isVisible());
    menus()->setMenuDelegate(nullptr);
}

// QTEST_MAIN creates the application and runs every private slot, each test framed by init and
// cleanup.
QTEST_MAIN(tst_QTLMenuManager)
#include "tst_QTLMenuManager.moc"
