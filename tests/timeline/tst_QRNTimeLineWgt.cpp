/*
 * Qt Test suite for QRNTimeLineWgt. It covers the structural placeholder tracks, child widget
 * layout, scroll-bar hand-over, undo recording, keyboard shortcuts, inserting, removing and moving
 * tracks, row addressing, block entry points, combined editing, repaint batching and zoom. Most
 * tests build a TimelineFixture and then read state back through the widget, its QTrackManager and
 * its QUndoStack. Comparing the stack's command count before and after an action shows whether
 * that action recorded exactly one undo step or none. ModelWatch attaches QAbstractItemModelTester
 * to both track models, so any row-signal protocol fault during a test fails it. shownKinds
 * reduces the shown track order to a letter string, so expected arrangements can be written as
 * short literals.
 */
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLSetTrackEmptyCommand.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTLTrackIndexMgr.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackHeaderView.h"
#include "timeline/view/QTrackModel.h"
#include "timeline/view/QTrackSortModel.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QScrollBar>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// The kinds of the tracks as shown from the top: R reverse, E empty, e reverse-empty,
// T ordinary.
QString shownKinds(QRNTimeLineWgt* timeline)
{
    // Walks shown rows 0 to trackItemCount()-1, so the string follows the sorted (displayed)
    // order, not the manager's source order.
    QString kinds;
    for (int row = 0; row < timeline->trackItemCount(); ++row) {
        QTrackItemChunk* track = timeline->trackItemChunkAt(row);
        // The reverse-empty test comes before the plain empty test, so a track that answers true
        // to both is reported as 'e'.
        if (track->getIsReverseTrack())
            kinds += QLatin1Char('R');
        else if (track->getIsReverseEmptyTrack())
            kinds += QLatin1Char('e');
        else if (track->getIsEmptyTrack())
            kinds += QLatin1Char('E');
        else
            kinds += QLatin1Char('T');
    }
    return kinds;
}

// All times in these tests are written as multiples of this unit, e.g. 25 * kSecond for the
// fixture's play duration.
const qint64 kSecond = TimelineFixture::kSecond;

// Watches both track models for protocol faults while a test changes the tracks.
struct ModelWatch
{
    // Both testers start checking as soon as they are constructed and stop when the struct is
    // destroyed. It must therefore be created after the widget exists and before the changes under
    // test. The QtTest reporting mode turns a model fault into a failure of the running test
    // function.
    explicit ModelWatch(QRNTimeLineWgt* timeline)
        : source(timeline->trackModel(), QAbstractItemModelTester::FailureReportingMode::QtTest)
        , sorted(timeline->trackSortModel(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }
    // Checks the unsorted track model that the manager's source rows feed.
    QAbstractItemModelTester source;
    // Checks the proxy that produces the shown row order; faults here show up as wrong row moves
    // after sorting.
    QAbstractItemModelTester sorted;
};

// Counts the events of one type a watched object receives.
class EventCounter : public QObject
{
public:
    // Holds a pointer to the caller's counter, so that int must outlive the filter's installation.
    EventCounter(QEvent::Type type, int* count)
        : m_type(type)
        , m_count(count)
    {
    }
    // Returning false lets every event continue to the watched object, so the widget still paints
    // normally while its paints are counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int* m_count;
};

// Total blocks the manager holds across its tracks; the keys test expects 4 here for the fixture's
// two tracks of two blocks each.
int blockCount(QRNTimeLineWgt* timeline) { return timeline->trackManager(false)->getBlockChunkCount(); }

// The header has one shared style button per type, and each track's chunk control keeps its own
// attributes for it. bHide true means that button is not shown on this track's row.
bool buttonHidden(QRNTimeLineWgt* timeline, QTrackItemChunk* track, QTrackHeaderView::standardBtnType type)
{
    QWidget* button = timeline->trackHeaderView()->styleButton(type);
    return track->getChunkControl()->getControlAttribute(button)->bHide;
}

} // namespace

// Each private slot is one test function; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name.
class tst_QRNTimeLineWgt : public QObject
{
    Q_OBJECT

private slots:
    void freshWidgetHasStructuralTracks();
    void fixtureContent();
    void layout_data();
    void layout();
    void horizontalBarHandOver();
    void nullScrollBarsRefused();
    void recreateRefresh_data();
    void recreateRefresh();
    void mainTrackMode();
    void keys_data();
    void keys();
    void insertRefused_data();
    void insertRefused();
    void insertPlacement();
    void removeTrack();
    void delectEmptyTrack();
    void trackMoveTo();
    void placeholders();
    void blockOnPlaceholderBecomesTrack();
    void switches_data();
    void switches();
    void rowSwitches();
    void addressing_data();
    void addressing();
    void blockEntryPoints();
    void fixedMainBlock();
    void combinedEditing_data();
    void combinedEditing();
    void addToCombined();
    void buildAndDestroyRepeatedly();
    void addingBlocksPaintsOnce();
    void zoomKeepsPlayheadOnScreen_data();
    void zoomKeepsPlayheadOnScreen();
};

void tst_QRNTimeLineWgt::freshWidgetHasStructuralTracks()
{
    // Built bare, without the fixture, to see the defaults: reverse track on top, then the empty
    // placeholder, then one ordinary track, with recording on and nothing recorded.
    QRNTimeLineWgt timeline(0);
    QTrackManager* manager = timeline.trackManager(false);
    QCOMPARE(manager->getTrackCount(), 3);
    QCOMPARE(shownKinds(&timeline), QStringLiteral("RET"));
    QVERIFY(timeline.getIsReverse());
    QVERIFY(timeline.undoManager()->getUndoEable());
    QCOMPARE(timeline.undoManager()->undoStack()->count(), 0);

    // Hiding the placeholder takes it out of the manager itself, not just out of the view: the
    // count drops from 3 to 2.
    timeline.setEmptyTrackHide(true);
    QCOMPARE(manager->getTrackCount(), 2);
    QCOMPARE(shownKinds(&timeline), QStringLiteral("RT"));
}

void tst_QRNTimeLineWgt::fixtureContent()
{
    // Pins the fixture's content so the other tests' numbers hold. Two ordinary tracks hold two
    // blocks each, track(1) is shown above track(0), the play duration is 25 s, and shortcuts are
    // off.
    TimelineFixture fixture;
    QCOMPARE(fixture.widget()->TimelineInfo()->getSecondPixelLen(), TimelineFixture::kPixelsPerSecond);
    QCOMPARE(shownKinds(fixture.widget()), QStringLiteral("RTT"));
    // With the placeholder hidden, row 0 is the reverse track, so the two ordinary tracks take
    // rows 1 and 2 in this order.
    QCOMPARE(fixture.widget()->indexOf(fixture.track(1)), 1);
    QCOMPARE(fixture.widget()->indexOf(fixture.track(0)), 2);
    QCOMPARE(fixture.track(0)->getChildrenCount(), 2);
    QCOMPARE(fixture.track(1)->getChildrenCount(), 2);
    QCOMPARE(fixture.video1->getBlockStartTime(), 10 * TimelineFixture::kSecond);
    QCOMPARE(fixture.video2->getBlockStartTime(), 5 * TimelineFixture::kSecond);
    QVERIFY(fixture.audio->getHaveAudioEnable());
    QVERIFY(!fixture.audio->getHaveVideoEnable());
    QCOMPARE(fixture.manager()->getPlayDuration(), 25 * TimelineFixture::kSecond);
    QCOMPARE(fixture.view()->getBackgroundColor(), QColor(32, 32, 34));
    QVERIFY(!fixture.widget()->getTLShortcutEnabled());
}

void tst_QRNTimeLineWgt::layout_data()
{
    // Runs the layout check once with the vertical bar off and once with it forced on.
    QTest::addColumn<bool>("verticalBar");
    QTest::newRow("vertical bar hidden") << false;
    QTest::newRow("vertical bar shown") << true;
}

void tst_QRNTimeLineWgt::layout()
{
    QFETCH(bool, verticalBar);
    // The expected rectangles below add up to an 800 by 300 area.
    TimelineFixture fixture(false, true, 800, 300);
    QRNTimeLineWgt* timeline = fixture.widget();
    // A 100 px header column and a 40 px tick row fix the split points that every rectangle below
    // is built from.
    timeline->setHeaderWidth(100);
    timeline->setTickViewHeight(40);
    fixture.view()->setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Waits until the policy change has reached the layout, so the geometry reads below see its
    // result.
    QTRY_COMPARE(fixture.view()->verticalScrollBar()->isVisible(), verticalBar);
    // When the vertical bar shows, the tick view, play control, horizontal bar and overlay all
    // lose 11 px of width, e.g. 700 - 11 = 689.
    const int v = verticalBar ? 11 : 0;
    // Read from the widget rather than written as a constant, because the bar's height depends on
    // the style.
    const int bar = timeline->horizontalScrollBar()->height();

    QCOMPARE(timeline->toolAreaWidget()->geometry(), QRect(0, 0, 100, 40));
    QCOMPARE(timeline->timeTickView()->geometry(), QRect(100, 0, 700 - v, 40));
    QCOMPARE(timeline->playControl()->geometry(), timeline->timeTickView()->geometry());
    // The header fills the left column under the tick row down to the horizontal bar: 300 - 40 =
    // 260, minus the bar's height.
    QCOMPARE(timeline->trackHeaderView()->geometry(), QRect(0, 40, 100, 260 - bar));
    // The track view keeps the full width, its vertical bar included.
    QCOMPARE(fixture.view()->geometry(), QRect(100, 40, 700, 260 - bar));
    // The horizontal bar sits along the bottom edge, to the right of the header, and spans only
    // the tick view's width.
    QCOMPARE(timeline->horizontalScrollBar()->geometry(), QRect(100, 300 - bar, 700 - v, bar));
    // The page step equals the visible width, and the single step is a quarter of it with integer
    // division, e.g. 689 / 4 = 172.
    QCOMPARE(timeline->horizontalScrollBar()->pageStep(), 700 - v);
    QCOMPARE(timeline->horizontalScrollBar()->singleStep(), (700 - v) / 4);
    // The auxiliary-line overlay starts at the top of the widget, so it covers the tick row, and
    // ends one pixel above the track view's bottom row.
    const QRect overlay = timeline->auxiliaryLineDelegate()->geometry();
    QCOMPARE(overlay.left(), 100);
    QCOMPARE(overlay.width(), 700 - v);
    QCOMPARE(overlay.top(), 0);
    QCOMPARE(overlay.bottom(), fixture.view()->geometry().bottom() - 1);
}

void tst_QRNTimeLineWgt::horizontalBarHandOver()
{
    QWidget host;
    // QPointer turns null when its object is deleted, which is how the test sees which bars were
    // destroyed.
    QPointer<QScrollBar> first = new QScrollBar(Qt::Horizontal, &host);
    QPointer<QScrollBar> second = new QScrollBar(Qt::Horizontal, &host);
    QPointer<QScrollBar> internal;
    {
        TimelineFixture fixture;
        QRNTimeLineWgt* timeline = fixture.widget();
        // Kept to prove that the widget deletes its own bar once a host bar replaces it.
        internal = timeline->horizontalScrollBar();
        internal->setValue(120);
        const int maximum = internal->maximum();
        const int page = internal->pageStep();

        // Handing over a host bar deletes the internal one, reparents the host bar into the
        // widget, and copies the range, page step and value (120).
        timeline->setHorizontalScrollBar(first);
        QVERIFY(internal.isNull());
        QCOMPARE(timeline->horizontalScrollBar(), first.data());
        QCOMPARE(first->parentWidget(), static_cast<QWidget*>(timeline));
        QCOMPARE(first->maximum(), maximum);
        QCOMPARE(first->pageStep(), page);
        QCOMPARE(first->value(), 120);
        // The shared timeline info and the track view must both follow the new bar, or scrolling
        // would drive only part of the widget.
        QCOMPARE(timeline->TimelineInfo()->getViewHScorllBar(), first.data());
        QCOMPARE(fixture.view()->viewHScrollBar(), static_cast<QAbstractSlider*>(first.data()));

        // A second host bar replaces the first, which goes back to its owner untouched.
        timeline->setHorizontalScrollBar(second);
        QVERIFY(!first.isNull());
        QCOMPARE(first->parentWidget(), &host);
        QCOMPARE(second->value(), 120);
        QCOMPARE(timeline->horizontalScrollBar(), second.data());
    }
    // After the widget is gone, both host bars still exist and the bar it held last has been
    // returned to host.
    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    QCOMPARE(second->parentWidget(), &host);
}

void tst_QRNTimeLineWgt::nullScrollBarsRefused()
{
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QScrollBar* horizontal = timeline->horizontalScrollBar();
    QScrollBar* vertical = timeline->verticalScrollBar();
    // The exact text is the base QAbstractScrollArea warning; ignoreMessage also fails the test if
    // that warning is not emitted.
    QTest::ignoreMessage(QtWarningMsg, "QAbstractScrollArea::setVerticalScrollBar: Cannot set a null scroll bar");
    timeline->setVerticalScrollBar(nullptr);
    // Only part of the horizontal warning's text is matched, through a regular expression.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("null scroll bar"));
    timeline->setHorizontalScrollBar(nullptr);
    // After both null requests, the widget still holds the bars it had before.
    QCOMPARE(timeline->horizontalScrollBar(), horizontal);
    QCOMPARE(timeline->verticalScrollBar(), vertical);

    // A host's vertical bar drives the header's offset.
    auto* bar = new QScrollBar(Qt::Vertical);
    // The bar is created without a parent and handed straight to the widget.
    timeline->setVerticalScrollBar(bar);
    QCOMPARE(timeline->verticalScrollBar(), bar);
}

void tst_QRNTimeLineWgt::recreateRefresh_data()
{
    QTest::addColumn<bool>("recording");
    QTest::newRow("recording on") << true;
    QTest::newRow("recording off") << false;
}

void tst_QRNTimeLineWgt::recreateRefresh()
{
    QFETCH(bool, recording);
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    // A selected block copied to the clipboard gives recreateRefresh something visible to clear.
    fixture.video0->SetCheck(2);
    fixture.view()->copyBlockChunk();
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();
    // Set either way to show that recreateRefresh restores the recording flag it found and adds no
    // command in both cases.
    timeline->undoManager()->setUndoEnable(recording);

    timeline->recreateRefresh();
    QCOMPARE(timeline->undoManager()->getUndoEable(), recording);
    QCOMPARE(stack->count(), commands);
    // Only the reverse track and one fresh ordinary track remain, with no blocks, zero play
    // duration and an empty clipboard.
    QCOMPARE(shownKinds(timeline), QStringLiteral("RT"));
    QCOMPARE(blockCount(timeline), 0);
    QCOMPARE(fixture.manager()->getPlayDuration(), qint64(0));
    QVERIFY(fixture.manager()->getClipboardList().isEmpty());
    // Media ids start again.
    QMediaBlockChunk* block =
        timeline->addTrackBlockChunk(timeline->trackItemChunkAt(1), kSecond, 0, BlockMediaVideo, 0, 0);
    // The first block added after the reset gets media id 1.
    QCOMPARE(block->getMediaUniqueID(), 1);
}

void tst_QRNTimeLineWgt::mainTrackMode()
{
    // Constructor argument 1 gives a widget with a main track named "Main".
    QRNTimeLineWgt timeline(1);
    QTrackItemChunk* main = timeline.mainTrack();
    QVERIFY(main);
    QVERIFY(main->getIsMainTrack());
    QCOMPARE(QString::fromStdString(main->getTrackName()), QStringLiteral("Main"));
    // The main track's row shows neither the hide nor the show button.
    QVERIFY(buttonHidden(&timeline, main, QTrackHeaderView::BtnHide));
    QVERIFY(buttonHidden(&timeline, main, QTrackHeaderView::BtnShow));
    QCOMPARE(shownKinds(&timeline), QStringLiteral("RET"));

    // The main track cannot be hidden or removed, but it can be locked and muted.
    const int row = timeline.indexOf(main);
    // A request to hide the main track is ignored; the lock and mute requests that follow still
    // take effect.
    timeline.setRowTrackVisible(row, false);
    QVERIFY(main->trackIsVisible());
    timeline.setRowTrackLocked(row, true);
    QVERIFY(main->trackIsLocked());
    timeline.setRowTrackMuted(row, true);
    QVERIFY(main->trackIsMuted());
    // Removal of the main track is refused; it stays at the same row.
    timeline.removeTrackItemChunk(row);
    QCOMPARE(timeline.indexOf(main), row);

    // A reset rebuilds the main track and keeps the same three-row arrangement.
    timeline.recreateRefresh();
    QVERIFY(timeline.mainTrack());
    QVERIFY(timeline.mainTrack()->getIsMainTrack());
    QCOMPARE(shownKinds(&timeline), QStringLiteral("RET"));
}

void tst_QRNTimeLineWgt::keys_data()
{
    // Each row gives: shortcuts on or off, whether all four fixture blocks are selected first, the
    // key and modifiers, and then the expected selected count, block count and clipboard size.
    QTest::addColumn<bool>("shortcuts");
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("copied");
    // Modifiers are stored as int, and keys() converts them back with Qt::KeyboardModifiers.
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+A") << true << false << int(Qt::Key_A) << ctrl << 4 << 4 << 0;
    // Only Ctrl+A alone selects all; adding Shift or dropping Ctrl leaves nothing selected.
    QTest::newRow("Ctrl+Shift+A") << true << false << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 4 << 0;
    QTest::newRow("A") << true << false << int(Qt::Key_A) << 0 << 0 << 4 << 0;
    QTest::newRow("Delete") << true << true << int(Qt::Key_Delete) << 0 << 0 << 0 << 0;
    QTest::newRow("Shift+Delete") << true << true << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 0 << 0 << 0;
    QTest::newRow("Ctrl+C") << true << true << int(Qt::Key_C) << ctrl << 4 << 4 << 4;
    // Cut leaves 0 blocks and 0 selected, but 4 entries on the clipboard.
    QTest::newRow("Ctrl+X") << true << true << int(Qt::Key_X) << ctrl << 0 << 0 << 4;
    // With shortcuts off, keys change nothing: the pre-selected blocks stay selected, present and
    // uncopied.
    QTest::newRow("off: Ctrl+A") << false << false << int(Qt::Key_A) << ctrl << 0 << 4 << 0;
    QTest::newRow("off: Delete") << false << true << int(Qt::Key_Delete) << 0 << 4 << 4 << 0;
    QTest::newRow("off: Ctrl+C") << false << true << int(Qt::Key_C) << ctrl << 4 << 4 << 0;
}

void tst_QRNTimeLineWgt::keys()
{
    QFETCH(bool, shortcuts);
    QFETCH(bool, selectFirst);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, selected);
    QFETCH(int, blocks);
    QFETCH(int, copied);
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    timeline->setTLShortcutEnabled(shortcuts);
    if (selectFirst) {
        // Selects the four blocks the fixture builds, so Delete, copy and cut have something to
        // act on.
        for (QMediaBlockChunk* block : {fixture.video0, fixture.video1, fixture.video2, fixture.audio})
            block->SetCheck(2);
    }
    // The key goes to the timeline widget itself, so its own shortcut handling is what is tested.
    QTest::keyClick(timeline, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), selected);
    QCOMPARE(blockCount(timeline), blocks);
    QCOMPARE(fixture.manager()->getClipboardList().size(), copied);
}

void tst_QRNTimeLineWgt::insertRefused_data()
{
    QTest::addColumn<int>("row");
    // With three tracks, -1 and 4 lie outside the range of rows that insertion accepts.
    QTest::newRow("below 0") << -1;
    QTest::newRow("above the count") << 4;
}

void tst_QRNTimeLineWgt::insertRefused()
{
    QFETCH(int, row);
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    QCOMPARE(fixture.manager()->getTrackCount(), 3);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();
    // A refused insert returns null and records nothing.
    QVERIFY(!timeline->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, row));
    QCOMPARE(fixture.manager()->getTrackCount(), 3);
    QCOMPARE(stack->count(), commands);
}

void tst_QRNTimeLineWgt::insertPlacement()
{
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    // Showing both placeholders gives RETTe: reverse, empty, two ordinary, and reverse-empty shown
    // last.
    timeline->setEmptyTrackHide(false);
    timeline->setEmptyReverseTrackHide(false);
    QCOMPARE(shownKinds(timeline), QStringLiteral("RETTe"));
    QTrackManager* manager = fixture.manager();
    auto* root = manager->trackChunks();
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();

    // At the count: just before the trailing placeholder.
    const int count = manager->getTrackCount();
    // An insert at the count lands at source index count - 1, so the empty placeholder moves down
    // and stays the last source child.
    QTrackItemChunk* last = timeline->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, count);
    QCOMPARE(manager->indexOf(last), count - 1);
    QVERIFY(static_cast<QTrackItemChunk*>(root->getChildren(count))->getIsEmptyTrack());
    // Each insert records exactly one undo step.
    QCOMPARE(stack->count(), commands + 1);
    // A new track takes the header's default section size as its height.
    QCOMPARE(last->getItemHeight(), timeline->trackHeaderView()->defaultSectionSize());

    // At rows 0 and 1: just after the reverse-empty placeholder at source row 1.
    for (int row : {0, 1}) {
        QTrackItemChunk* first = timeline->insertTrackItemChunk(QRNTimeLineWgt::TrackItemNormal, row);
        // Both row 0 and row 1 land at source index 2, because source rows 0 and 1 hold the
        // reverse track and the reverse-empty placeholder. The reverse-empty placeholder is source
        // row 1 but is shown last.
        QCOMPARE(manager->indexOf(first), 2);
        QVERIFY(static_cast<QTrackItemChunk*>(root->getChildren(1))->getIsReverseEmptyTrack());
    }
    // Three inserts added to the two original tracks give five ordinary tracks.
    QCOMPARE(shownKinds(timeline), QStringLiteral("RETTTTTe"));
}

void tst_QRNTimeLineWgt::removeTrack()
{
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    timeline->setEmptyTrackHide(false);
    QTrackManager* manager = fixture.manager();
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int tracks = manager->getTrackCount();
    const int commands = stack->count();

    // The structural rows stay.
    for (int row : {timeline->indexOf(timeline->getEmptyTrack()), 0, -1, 99})
        timeline->removeTrackItemChunk(row);
    QCOMPARE(manager->getTrackCount(), tracks);
    QCOMPARE(stack->count(), commands);

    // A block is selected first so the removal's effect on the selection can be checked.
    fixture.video2->SetCheck(2);
    QSignalSpy selection(manager, &QTrackManager::emitBlockSelectChange);
    timeline->removeTrackItemChunk(timeline->indexOf(fixture.track(1)));
    QCOMPARE(manager->getTrackCount(), tracks - 1);
    // With the placeholder shown the rows were R E T T; removing track(1) moves track(0) from row
    // 3 to row 2.
    QCOMPARE(timeline->indexOf(fixture.track(0)), 2);
    QCOMPARE(stack->count(), commands + 1);
    // The undo text is compared exactly as the widget records it.
    QCOMPARE(stack->text(commands), QStringLiteral("delect this Track"));
    // The selection-change signal fires and nothing stays selected afterwards.
    QVERIFY(selection.count() >= 1);
    QCOMPARE(manager->getBlockChunkSelectCount(), 0);
}

void tst_QRNTimeLineWgt::delectEmptyTrack()
{
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    QTrackManager* manager = fixture.manager();
    // Leaves a single ordinary track, the starting point for the no-op case.
    timeline->removeTrackItemChunk(timeline->indexOf(fixture.track(1)));
    QCOMPARE(shownKinds(timeline), QStringLiteral("RT"));
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();
    // One ordinary track: nothing to do.
    timeline->delectEmptyTrack();
    QCOMPARE(shownKinds(timeline), QStringLiteral("RT"));
    QCOMPARE(stack->count(), commands);

    // Blockless tracks go, the one with a block stays.
    QTrackItemChunk* kept = timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    timeline->addTrackBlockChunk(kept, kSecond, 0, BlockMediaVideo, 0, 0);
    timeline->delectEmptyTrack();
    QCOMPARE(shownKinds(timeline), QStringLiteral("RT"));
    QCOMPARE(timeline->trackItemChunkAt(1), kept);

    // All ordinary tracks blockless: one new one stays.
    // Taken off, the block is the caller's.
    QMediaBlockChunk* block = kept->getFirstLocationNode();
    // With the true argument the block is detached but not freed, so the test deletes it.
    timeline->removeBlockChunkRefresh(kept, block, true);
    delete block;
    timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    // When every ordinary track is blockless, a single ordinary track survives: the count is 2,
    // reverse track included.
    timeline->delectEmptyTrack();
    QCOMPARE(shownKinds(timeline), QStringLiteral("RT"));
    QCOMPARE(manager->getTrackCount(), 2);
}

void tst_QRNTimeLineWgt::trackMoveTo()
{
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();
    const int from = timeline->indexOf(fixture.track(0));
    const int to = timeline->indexOf(fixture.track(1));
    // A move to the same row and a move to an out-of-range row are both no-ops with no command.
    timeline->trackMoveTo(from, from);
    timeline->trackMoveTo(from, 99);
    QCOMPARE(stack->count(), commands);
    QCOMPARE(timeline->indexOf(fixture.track(0)), from);

    // Moving track(0) onto track(1)'s row swaps their shown rows and records one "track change
    // row" step.
    timeline->trackMoveTo(from, to);
    QCOMPARE(timeline->indexOf(fixture.track(0)), to);
    QCOMPARE(timeline->indexOf(fixture.track(1)), from);
    QCOMPARE(stack->count(), commands + 1);
    QCOMPARE(stack->text(commands), QStringLiteral("track change row"));
}

void tst_QRNTimeLineWgt::placeholders()
{
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    // The fixture hides the placeholder, so there is none until it is shown.
    QVERIFY(!timeline->getEmptyTrack());
    timeline->setEmptyTrackHide(false);
    QTrackItemChunk* empty = timeline->getEmptyTrack();
    QVERIFY(empty);
    // The empty placeholder sits directly under the reverse track at row 1.
    QCOMPARE(timeline->indexOf(empty), 1);
    // With the placeholder still blockless, refreshEmptyTrack reports no change.
    QVERIFY(!timeline->refreshEmptyTrack());
    timeline->setEmptyReverseTrackHide(false);
    // getEmptyTrack(true) returns the reverse-empty placeholder, which is shown as the last row.
    QTrackItemChunk* reverseEmpty = timeline->getEmptyTrack(true);
    QVERIFY(reverseEmpty);
    QCOMPARE(timeline->indexOf(reverseEmpty), timeline->trackItemCount() - 1);
    timeline->setEmptyTrackHide(true);
    timeline->setEmptyReverseTrackHide(true);
    QCOMPARE(shownKinds(timeline), QStringLiteral("RTT"));
}

void tst_QRNTimeLineWgt::blockOnPlaceholderBecomesTrack()
{
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    timeline->setEmptyTrackHide(false);
    QTrackItemChunk* empty = timeline->getEmptyTrack();
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();
    {
        // Every command recorded while the bracket is in scope is filed under one undo step named
        // "drop", which closes when the scope ends.
        QRNTLUndoBracket bracket(timeline->undoManager(), QStringLiteral("drop"));
        timeline->addTrackBlockChunk(empty, kSecond, 0, BlockMediaVideo, 0, 0);
        // Once a block sits on the placeholder, refresh reports a change.
        QVERIFY(timeline->refreshEmptyTrack());
    }
    // The old placeholder is now an ordinary track, and a different track becomes the empty
    // placeholder.
    QVERIFY(!empty->getIsEmptyTrack());
    QTrackItemChunk* next = timeline->getEmptyTrack();
    QVERIFY(next && next != empty);
    QCOMPARE(shownKinds(timeline), QStringLiteral("RETTT"));
    QCOMPARE(stack->count(), commands + 1);
    // Counts the children of the "drop" step that are RNTLSetTrackEmptyCommand; exactly two are
    // expected.
    int emptyCommands = 0;
    const QUndoCommand* drop = stack->command(commands);
    for (int i = 0; i < drop->childCount(); ++i)
        emptyCommands += dynamic_cast<const RNTLSetTrackEmptyCommand*>(drop->child(i)) != nullptr;
    QCOMPARE(emptyCommands, 2);
}

void tst_QRNTimeLineWgt::switches_data()
{
    // Each row pairs a button with the partner that is shown in its place once the first is
    // clicked.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("partner");
    QTest::newRow("hide") << int(QTrackHeaderView::BtnHide) << int(QTrackHeaderView::BtnShow);
    QTest::newRow("lock") << int(QTrackHeaderView::BtnLock) << int(QTrackHeaderView::BtnUnlock);
    QTest::newRow("mute") << int(QTrackHeaderView::BtnMute) << int(QTrackHeaderView::BtnUnmute);
}

void tst_QRNTimeLineWgt::switches()
{
    QFETCH(int, button);
    QFETCH(int, partner);
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    QTrackItemChunk* track = fixture.track(1);
    // The header buttons take a sorted-model index, so the track's shown row is converted first.
    const QModelIndex index = timeline->indexForRow(timeline->indexOf(track));
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int commands = stack->count();
    // Maps the row's button to the track state so that true always means the button's action is in
    // effect, e.g. hidden for BtnHide.
    auto state = [&] {
        if (button == QTrackHeaderView::BtnHide)
            return !track->trackIsVisible();
        if (button == QTrackHeaderView::BtnLock)
            return track->trackIsLocked();
        return track->trackIsMuted();
    };
    QVERIFY(!state());
    // Before any click, the button is shown on the row and its partner is hidden.
    QVERIFY(!buttonHidden(timeline, track, QTrackHeaderView::standardBtnType(button)));
    QVERIFY(buttonHidden(timeline, track, QTrackHeaderView::standardBtnType(partner)));

    // Clicking the shared button for this row's index flips the state and swaps which of the pair
    // is shown.
    timeline->trackHeaderView()->styleButton(QTrackHeaderView::standardBtnType(button))->clickWidgt(index);
    QVERIFY(state());
    QVERIFY(buttonHidden(timeline, track, QTrackHeaderView::standardBtnType(button)));
    QVERIFY(!buttonHidden(timeline, track, QTrackHeaderView::standardBtnType(partner)));
    // Each click records exactly one undo step.
    QCOMPARE(stack->count(), commands + 1);

    timeline->trackHeaderView()->styleButton(QTrackHeaderView::standardBtnType(partner))->clickWidgt(index);
    QVERIFY(!state());
    QCOMPARE(stack->count(), commands + 2);
    // No undo event is left open after the two clicks.
    QVERIFY(!timeline->undoManager()->isBeginUndoEvents());
}

void tst_QRNTimeLineWgt::rowSwitches()
{
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    bool value = true;
    // An out-of-range row returns false and leaves value untouched, so it stays true.
    QVERIFY(!timeline->getRowTrackVisible(-1, value));
    QVERIFY(value);
    QVERIFY(!timeline->getRowTrackLocked(99, value));
    const int row = timeline->indexOf(fixture.track(0));
    fixture.video0->SetCheck(2);
    // Hiding the track also clears the selection of its block.
    timeline->setRowTrackVisible(row, false);
    QVERIFY(timeline->getRowTrackVisible(row, value));
    QVERIFY(!value);
    // A hidden track keeps no selection.
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 0);
    timeline->setRowTrackLocked(row, true);
    QVERIFY(timeline->getRowTrackLocked(row, value));
    QVERIFY(value);
    // A locked track is not editable in the track view.
    QVERIFY(!fixture.view()->trackIsEditEnable(fixture.track(0)));
    // Called with row -1 only to run that path; nothing is checked after it.
    timeline->setRowTrackVisible(-1, false);

    // The header repaints; the name is stored as UTF-8.
    timeline->setTrackName(timeline->indexForRow(row), QStringLiteral("Stimme \u00e4"));
    QCOMPARE(QString::fromUtf8(fixture.track(0)->getTrackName().c_str()), QStringLiteral("Stimme \u00e4"));
    // An invalid index only runs the path; nothing is checked after it.
    timeline->setTrackName(QModelIndex(), QStringLiteral("x"));
}

void tst_QRNTimeLineWgt::addressing_data()
{
    // A third ordinary track is added in each row. In normal (unreversed) order there is no
    // reverse track, and the placeholders swap ends: reverse-empty at the top, empty at the
    // bottom.
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("emptyHidden");
    QTest::addColumn<bool>("reverseEmptyHidden");
    QTest::addColumn<QString>("shown");
    QTest::newRow("reversed, empty shown") << true << false << true << "RETTT";
    QTest::newRow("reversed, reverse-empty shown") << true << true << false << "RTTTe";
    QTest::newRow("reversed, both shown") << true << false << false << "RETTTe";
    QTest::newRow("reversed, none") << true << true << true << "RTTT";
    QTest::newRow("normal, empty shown") << false << false << true << "TTTE";
    QTest::newRow("normal, both shown") << false << false << false << "eTTTE";
    QTest::newRow("normal, none") << false << true << true << "TTT";
}

void tst_QRNTimeLineWgt::addressing()
{
    QFETCH(bool, reverse);
    QFETCH(bool, emptyHidden);
    QFETCH(bool, reverseEmptyHidden);
    QFETCH(QString, shown);
    TimelineFixture fixture(false);
    QRNTimeLineWgt* timeline = fixture.widget();
    ModelWatch watch(timeline);
    // A third ordinary track makes the order of the numbers 1, 2, 3 checkable.
    timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    timeline->setReverse(reverse);
    timeline->setEmptyTrackHide(emptyHidden);
    timeline->setEmptyReverseTrackHide(reverseEmptyHidden);
    QCOMPARE(shownKinds(timeline), shown);

    QTrackManager* manager = fixture.manager();
    QRNTLTrackIndexMgr* numbers = timeline->trackIndexManager();
    // A null track maps to -3.
    QCOMPARE(numbers->sourceToValidIndex(nullptr), -3);
    int ordinary = 0;
    for (int source = 0; source < manager->getTrackCount(); ++source) {
        auto* track = static_cast<QTrackItemChunk*>(manager->trackChunks()->getChildren(source));
        // A track's id equals its position among the manager's children.
        QCOMPARE(track->GetID(), source);
        // Shown row and source row map onto each other.
        const int row = timeline->sourceToSortIndex(source);
        QCOMPARE(timeline->trackItemChunkAt(row), track);
        QCOMPARE(timeline->sortToSourceIndex(row), source);
        QCOMPARE(timeline->indexOf(track), row);
        QCOMPARE(timeline->indexForRow(row).row(), row);
        // The ordinary tracks are numbered 1, 2, ... in source order; every number maps back.
        const int number = numbers->sourceToValidIndex(track);
        if (track->getIsReverseTrack())
            QCOMPARE(number, 0);
        else if (track->getIsReverseEmptyTrack())
            QCOMPARE(number, -2);
        else if (track->getIsEmptyTrack())
            QCOMPARE(number, -1);
        else
            QCOMPARE(number, ++ordinary);
        // Every number, including the negative ones, maps back to the same source row.
        QCOMPARE(numbers->validIndexToSourceRow(number), source);
    }
    QCOMPARE(ordinary, 3);
    // Out-of-range rows map to -1 in both directions, and a null track has no row.
    QCOMPARE(timeline->sourceToSortIndex(-1), -1);
    QCOMPARE(timeline->sortToSourceIndex(manager->getTrackCount()), -1);
    QVERIFY(!timeline->trackItemChunkAt(-1));
    QCOMPARE(timeline->indexOf(nullptr), -1);
    // A hidden placeholder, or the reverse track in normal order, is not among the source rows, so
    // its number finds -1.
    if (reverseEmptyHidden)
        QCOMPARE(numbers->validIndexToSourceRow(-2), -1);
    if (emptyHidden)
        QCOMPARE(numbers->validIndexToSourceRow(-1), -1);
    if (!reverse)
        QCOMPARE(numbers->validIndexToSourceRow(0), -1);
}

void tst_QRNTimeLineWgt::blockEntryPoints()
{
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    QTrackManager* manager = fixture.manager();

    // A block of zero duration is refused.
    QVERIFY(!timeline->creatMediaBlock(0, BlockMediaVideo));
    // The created block has no parent; the unique_ptr frees it at the end of the test.
    std::unique_ptr<QMediaBlockChunk> created(timeline->creatMediaBlock(2 * kSecond, BlockMediaAudio));
    QVERIFY(created->getBoolValue("MEDIA_IS_IN_KEY"));
    QVERIFY(!created->getParent());

    // Copying null gives null; a real copy keeps the duration and media type and is not attached
    // to any track.
    QVERIFY(!timeline->copyCreateBlockChunk(nullptr));
    std::unique_ptr<QMediaBlockChunk> copy(timeline->copyCreateBlockChunk(fixture.video2));
    QCOMPARE(copy->getBlockDuration(), fixture.video2->getBlockDuration());
    QCOMPARE(copy->getMediaType(), BlockMediaVideo);
    QVERIFY(!copy->getParent());

    // Taking off the block that ends last shortens the play duration; an earlier one not.
    QCOMPARE(manager->getPlayDuration(), 25 * kSecond);
    QVERIFY(timeline->removeBlockChunkRefresh(fixture.track(0), fixture.video0, true));
    QCOMPARE(manager->getPlayDuration(), 25 * kSecond);
    QVERIFY(timeline->removeBlockChunkRefresh(fixture.track(1), fixture.audio, true));
    QCOMPARE(manager->getPlayDuration(), 20 * kSecond);
    QVERIFY(!fixture.audio->getParent());

    // Putting them back: the selection of each stays as it was.
    fixture.audio->SetCheck(2);
    QVERIFY(timeline->addBlockChunkRefresh(fixture.track(1), fixture.audio, true));
    QCOMPARE(fixture.audio->GetCheck(), 2);
    QCOMPARE(manager->getPlayDuration(), 25 * kSecond);
    QVERIFY(timeline->addBlockChunkRefresh(fixture.track(0), fixture.video0, true));
    QCOMPARE(fixture.video0->GetCheck(), 0);
    QCOMPARE(manager->getBlockChunkSelectCount(), 1);
    QCOMPARE(blockCount(timeline), 4);

    // Sets the left and right trim lengths (1 s and 2 s) on the block.
    timeline->initMediaChunkTrimInfo(fixture.video1, kSecond, 2 * kSecond);
    QCOMPARE(fixture.video1->getTrimLeftTimeLeng(), kSecond);
    QCOMPARE(fixture.video1->getTrimRightTimeLeng(), 2 * kSecond);
    // A null block is accepted without effect.
    timeline->initMediaChunkTrimInfo(nullptr, 0, 0);

    // A negative start places the block after the track's last one.
    QMediaBlockChunk* appended = timeline->addTrackBlockChunk(fixture.track(0), kSecond, -1, BlockMediaVideo, 0, 0);
    QCOMPARE(appended->getBlockStartTime(), 20 * kSecond);
}

void tst_QRNTimeLineWgt::fixedMainBlock()
{
    {
        // Without a main track (constructor argument 0), a fixed block is refused and no fixed
        // length is set.
        QRNTimeLineWgt plain(0);
        QVERIFY(!plain.addMainFixedBlockChunk(10 * kSecond, BlockMediaVideo));
        QCOMPARE(plain.TimelineInfo()->fixedTimeLength(), qint64(0));
    }
    QRNTimeLineWgt timeline(1);
    // A zero length is refused on a widget with a main track as well.
    QVERIFY(!timeline.addMainFixedBlockChunk(0, BlockMediaVideo));
    QCOMPARE(timeline.TimelineInfo()->fixedTimeLength(), qint64(0));
    // A 30 s fixed block starts at 0 and sets the fixed length in the timeline info and the tick
    // view, and the play duration.
    QMediaBlockChunk* fixed = timeline.addMainFixedBlockChunk(30 * kSecond, BlockMediaVideo);
    QVERIFY(fixed);
    QVERIFY(fixed->getFixedMedia());
    QCOMPARE(fixed->getBlockStartTime(), qint64(0));
    QCOMPARE(timeline.TimelineInfo()->fixedTimeLength(), 30 * kSecond);
    QCOMPARE(timeline.timeTickView()->fixedTimeLenght(), 30 * kSecond);
    QCOMPARE(timeline.trackManager(false)->getPlayDuration(), 30 * kSecond);

    QTrackItemChunk* main = timeline.mainTrack();
    // The main track refuses further blocks until setMainTrackObstinate(false) is called.
    QVERIFY(!timeline.addTrackBlockChunk(main, kSecond, 0, BlockMediaVideo, 0, 0));
    timeline.setMainTrackObstinate(false);
    QVERIFY(timeline.addTrackBlockChunk(main, kSecond, 0, BlockMediaVideo, 0, 0));
}

void tst_QRNTimeLineWgt::combinedEditing_data()
{
    QTest::addColumn<bool>("recording");
    QTest::newRow("recording on") << true;
    QTest::newRow("recording off") << false;
}

void tst_QRNTimeLineWgt::combinedEditing()
{
    QFETCH(bool, recording);
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    timeline->undoManager()->setUndoEnable(recording);
    // Null is refused, and so is a plain video block. The recording flag, the combined chunk and
    // the block count stay as they were.
    QVERIFY(!timeline->setCombinedMediaEdit(nullptr));
    QVERIFY(!timeline->setCombinedMediaEdit(fixture.video0));
    QCOMPARE(timeline->undoManager()->getUndoEable(), recording);
    QVERIFY(!timeline->getCombinedMediaChunk());
    QCOMPARE(blockCount(timeline), 4);
    // Adding to a combined block fails when no combined edit is active.
    QVERIFY(!timeline->addMediaToCombined(fixture.video0));
}

void tst_QRNTimeLineWgt::addToCombined()
{
    // Declared outside the fixture's scope, so the widget is destroyed before the combined block
    // is deleted.
    std::unique_ptr<QMediaBlockChunk> combined;
    {
        TimelineFixture fixture;
        QRNTimeLineWgt* timeline = fixture.widget();
        combined.reset(timeline->creatMediaBlock(10 * kSecond, BlockMediaCombined));
        // Watching starts after the block is created and before the edit is entered, so the model
        // reset on entering is checked.
        ModelWatch watch(timeline);
        // Entering combined editing leaves only the reverse track with no blocks, and recording
        // stays on.
        QVERIFY(timeline->setCombinedMediaEdit(combined.get()));
        QCOMPARE(timeline->getCombinedMediaChunk(), combined.get());
        QVERIFY(timeline->undoManager()->getUndoEable());
        QCOMPARE(blockCount(timeline), 0);
        QCOMPARE(shownKinds(timeline), QStringLiteral("R"));

        QUndoStack* stack = timeline->undoManager()->undoStack();
        const int commands = stack->count();
        // A 4 s video block to add to the 10 s combined block.
        QMediaBlockChunk* sub = timeline->creatMediaBlock(4 * kSecond, BlockMediaVideo);
        // The new sub-track's own event opens inside this one.
        QTest::ignoreMessage(QtWarningMsg, "QRNTLUndoManager: beginUndoEvents mismatching, old "
                                           "name:addMediaToCombined,new:Insert Track");
        // The expected warning above must appear during this call, or ignoreMessage fails the
        // test.
        QVERIFY(timeline->addMediaToCombined(sub));
        // The sub block is stretched to the combined block's 10 s and left selected.
        QCOMPARE(sub->getBlockDuration(), 10 * kSecond);
        QCOMPARE(sub->GetCheck(), 2);
        QCOMPARE(stack->count(), commands + 1);
        QCOMPARE(stack->text(commands), QStringLiteral("addMediaToCombined"));
        // The new track and the added block, filed under the one step.
        QCOMPARE(stack->command(commands)->childCount(), 2);
        // No command is left open after the add.
        QVERIFY(!timeline->undoManager()->currtCommand());
        QCOMPARE(shownKinds(timeline), QStringLiteral("RT"));
        // The sub block sits on a new track of its own, shown under the reverse track.
        QCOMPARE(static_cast<QTrackItemChunk*>(sub->getParent())->getChildrenCount(), 1);
    }
}

void tst_QRNTimeLineWgt::buildAndDestroyRepeatedly()
{
    QWidget host;
    // 100 rounds, alternating constructor arguments 0 and 1.
    for (int i = 0; i < 100; ++i) {
        // Called before each widget is built, as the fixture's own setup is.
        TimelineFixture::beforeConstruction();
        QPointer<QScrollBar> bar = new QScrollBar(Qt::Horizontal, &host);
        QPointer<QTrackView> view;
        {
            QRNTimeLineWgt timeline(i % 2);
            TimelineFixture::cutterSetUp(&timeline);
            view = timeline.trackViewView();
            QMediaBlockChunk* block =
                timeline.addTrackBlockChunk(timeline.trackItemChunkAt(1), kSecond, 0, BlockMediaAudio, 0, 0);
            QVERIFY(block);
            // The host bar is handed over inside each round, so the widget's destruction must hand
            // it back.
            timeline.setHorizontalScrollBar(bar);
            // The manager obtained with true is released again before the widget goes out of
            // scope.
            QTrackManager* held = timeline.trackManager(true);
            held->release();
        }
        // The track view dies with the widget, while the host bar survives and is deleted by the
        // test.
        QVERIFY(view.isNull());
        QVERIFY(!bar.isNull());
        delete bar;
    }
}

// A host adding blocks in a row gets the scroll range at once and one paint for all of them.
void tst_QRNTimeLineWgt::addingBlocksPaintsOnce()
{
    TimelineFixture fixture(false);
    QWidget* viewport = fixture.view()->viewport();
    // Waits until the viewport is shown, then flushes pending events so earlier paints are not
    // counted.
    QTRY_VERIFY(viewport->isVisible());
    QCoreApplication::processEvents();
    int paints = 0;
    EventCounter counter(QEvent::Paint, &paints);
    viewport->installEventFilter(&counter);
    const qint64 s = TimelineFixture::kSecond;
    // 40 one-second blocks alternate between the two tracks, two per second slot. i = 38 and 39
    // start at 19 s, so content ends at 20 s.
    for (int i = 0; i < 40; ++i)
        fixture.widget()->addTrackBlockChunk(fixture.track(i % 2), s, (i / 2) * s, BlockMediaAudio, 0, 0);
    // No paint happens during the adds themselves.
    QCOMPARE(paints, 0);
    // The scroll range is already updated: 20 s at 100 px/s is 2000 px, plus the 10 and 1 px the
    // expected formula carries, minus the 800 px view.
    QCOMPARE(fixture.widget()->horizontalScrollBar()->maximum(), 2000 + 10 + 1 - 800);
    // Exactly one paint arrives for all 40 adds, and none follows after the queue is flushed
    // again.
    QTRY_COMPARE(paints, 1);
    QCoreApplication::processEvents();
    QCOMPARE(paints, 1);
}

void tst_QRNTimeLineWgt::zoomKeepsPlayheadOnScreen_data()
{
    // The fixture's 25 s at 100 px/s in an 800-px view.
    QTest::addColumn<qint64>("playTime");
    QTest::addColumn<int>("scroll");
    // The ratio scales pixels per second by ratio / 10, so 10.0 keeps the scale, 20.0 doubles it
    // and 2.5 quarters it.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("expectedScroll");
    const qint64 s = TimelineFixture::kSecond;
    // Screen x 400 at 9 s, scrolled by 500: twice the scale puts 9 s at 1800, scrolled by 1400.
    QTest::newRow("zoom in, scrolled") << 9 * s << 500 << 20.0 << 1400;
    // 2 s is at x 200 unscrolled. At 200 px/s it lies at 400, and a scroll of 200 keeps it at x
    // 200.
    QTest::newRow("zoom in from the start") << 2 * s << 0 << 20.0 << 200;
    // 15 s is at 1500, scrolled by 1000 to x 500. At 50 px/s it lies at 750, and a scroll of 250
    // keeps x 500.
    QTest::newRow("zoom out, still scrolling") << 15 * s << 1000 << 5.0 << 250;
    // At a quarter everything fits: no range, the value stays at 0.
    QTest::newRow("zoom out, all in view") << 9 * s << 500 << 2.5 << 0;
}

void tst_QRNTimeLineWgt::zoomKeepsPlayheadOnScreen()
{
    QFETCH(qint64, playTime);
    QFETCH(int, scroll);
    QFETCH(double, ratio);
    QFETCH(int, expectedScroll);
    TimelineFixture fixture;
    QRNTimeLineWgt* timeline = fixture.widget();
    QScrollBar* bar = timeline->horizontalScrollBar();
    QTimelinePrivate* info = timeline->TimelineInfo();
    timeline->playControl()->setCurrentTime(playTime, false);
    bar->setValue(scroll);
    QCOMPARE(bar->value(), scroll);
    // The playhead's on-screen x before zooming, which the zoom must preserve.
    const int screenX = info->timeConvertVisiblePos(playTime) - bar->value();

    timeline->timeTickView()->setScaleRatio(ratio);
    QCOMPARE(info->getSecondPixelLen(), TimelineFixture::kPixelsPerSecond * ratio / 10.0);
    QCOMPARE(bar->value(), expectedScroll);
    // Only compared when the scroll was not clamped to 0.
    if (bar->maximum() > 0 && expectedScroll > 0)
        QCOMPARE(info->timeConvertVisiblePos(playTime) - bar->value(), screenX);
    // Zooming does not move the play time.
    QCOMPARE(timeline->playControl()->playTime(), playTime);
}

// Creates the application object and runs every test slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_QRNTimeLineWgt)
#include "tst_QRNTimeLineWgt.moc"
