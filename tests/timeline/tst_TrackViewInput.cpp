/*
 * Tests mouse, keyboard, focus and tooltip handling of QTrackView by sending synthetic events to
 * the view or its viewport and reading back selection, play time, block counts, tooltip text and
 * the view's signals. `at` and `rowY` turn a time and a shown row into a viewport point. `send`
 * builds mouse events with button state matching the event type. `selected` reports which of the
 * fixture's four blocks are checked. Each test makes a fresh TimelineFixture; the tooltip test
 * also uses GestureDriver and the undo stack to move a block away under a showing tip.
 */
#include "GestureDriver.h"
#include "TimelineFixture.h"
#include "common/TipGone.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBlockGroupManager.h"
#include "timeline/view/QTLMediaBlockEvent.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QScrollBar>
#include <QToolTip>
#include <QUndoStack>
#include <QtTest>

// Together with qRegisterMetaType in initTestCase, this lets QSignalSpy store QMediaBlockChunk*
// signal arguments and give them back through value<>().
Q_DECLARE_METATYPE(QMediaBlockChunk*)

namespace {

const qint64 kSecond = TimelineFixture::kSecond;

// Shown rows of the fixture: 0 the reverse track, 1 track 1, 2 track 0.
int rowY(QTrackView* view, int row) { return view->visualRect(view->model()->index(row, 0)).center().y(); }

// The viewport point at a time on a shown row.
QPoint at(TimelineFixture& fixture, qint64 time, int row)
{
    QTimelinePrivate* info = fixture.view()->TimelineInfo();
    return QPoint(info->timeConvertVisiblePos(time) - info->scrollValue(), rowY(fixture.view(), row));
}

// Presses, double clicks and moves report `button` as held, while a release reports nothing held.
// For moves the changed button is NoButton, and passing NoButton gives a plain hover move.
void send(QWidget* viewport, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Qt::MouseButtons held = Qt::NoButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove)
        held = button;
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), changed, held, modifiers);
    QCoreApplication::sendEvent(viewport, &event);
}

QList<QMediaBlockChunk*> selected(TimelineFixture& fixture)
{
    QList<QMediaBlockChunk*> list;
    // Checks the blocks in a fixed order (video0, video1, video2, audio), so expected lists in the
    // tests must follow that order.
    for (QMediaBlockChunk* block : {fixture.video0, fixture.video1, fixture.video2, fixture.audio})
        if (block->GetCheck() == 2)
            list.append(block);
    return list;
}

} // namespace

class tst_TrackViewInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QMediaBlockChunk*>(); }
    void clickSeeks_data();
    void clickSeeks();
    void rubberBandSelects();
    void rubberBandTracks_data();
    void rubberBandTracks();
    void rubberBandScrollsOutside();
    void autoScrollInterval_data();
    void autoScrollInterval();
    void contextMenu_data();
    void contextMenu();
    void doubleClickNamesBlock();
    void toolTipText_data();
    void toolTipText();
    void toolTipHook();
    void toolTipLeavesWithItsBlock_data();
    void toolTipLeavesWithItsBlock();
    void keys_data();
    void keys();
    void keysWaitForRunningCommand();
    void deleteTakesKeyframesFirst();
    void secondFocusSwallowsPress();
};

// Press and release on empty space of track 1 at 2.5 s.
void tst_TrackViewInput::clickSeeks_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("move");
    QTest::addColumn<bool>("seeks");

    // `move` is how many pixels the pointer moves between press and release, and `seeks` is
    // whether the click should set the play time. Even a 3 px move turns the click into a drag
    // that does not seek.
    QTest::newRow("click") << true << 0 << true;
    QTest::newRow("moved between") << true << 3 << false;
    QTest::newRow("switched off") << false << 0 << false;
}

void tst_TrackViewInput::clickSeeks()
{
    QFETCH(bool, enabled);
    QFETCH(int, move);
    QFETCH(bool, seeks);

    TimelineFixture fixture;
    fixture.view()->setPressPlaySeekEnable(enabled);
    QTLPlayControl* control = fixture.widget()->playControl();
    QSignalSpy edited(control, &QTLPlayControl::emitPlayTimeEdit);
    QWidget* viewport = fixture.view()->viewport();
    const QPoint pos = at(fixture, 2500000, 1);

    send(viewport, QEvent::MouseButtonPress, pos);
    if (move)
        send(viewport, QEvent::MouseMove, pos + QPoint(move, 0));
    send(viewport, QEvent::MouseButtonRelease, pos + QPoint(move, 0));

    QCOMPARE(edited.count(), seeks ? 1 : 0);
    // A seek sets the play time to the clicked 2.5 s; otherwise it stays at its starting value of
    // 0.
    QCOMPARE(control->playTime(), seeks ? qint64(2500000) : qint64(0));
}

void tst_TrackViewInput::rubberBandSelects()
{
    TimelineFixture fixture;
    QWidget* viewport = fixture.view()->viewport();
    QSignalSpy changed(fixture.manager(), &QTrackManager::emitBlockSelectChange);
    // Starts 5 px above the centre of track 1's row at 2 s, which is empty space, so the press
    // begins a rubber band instead of grabbing a block.
    const QPoint press = at(fixture, 2 * kSecond, 1) - QPoint(0, 5);

    send(viewport, QEvent::MouseButtonPress, press);
    // The band reaches 7 s on track 0's row, covering video0 on track 0 and the start of video2 on
    // track 1.
    send(viewport, QEvent::MouseMove, at(fixture, 7 * kSecond, 2));
    QCOMPARE(selected(fixture), (QList<QMediaBlockChunk*>{fixture.video0, fixture.video2}));
    QVERIFY(changed.count() >= 1);
    // The band shrinks off the block of track 1 (5-15 s): it is unselected again.
    send(viewport, QEvent::MouseMove, at(fixture, 4 * kSecond, 2));
    QCOMPARE(selected(fixture), (QList<QMediaBlockChunk*>{fixture.video0}));
    send(viewport, QEvent::MouseButtonRelease, at(fixture, 4 * kSecond, 2));
    QCOMPARE(selected(fixture), (QList<QMediaBlockChunk*>{fixture.video0}));
    // A new band starts from nothing.
    send(viewport, QEvent::MouseButtonPress, at(fixture, 26 * kSecond, 1));
    QCOMPARE(selected(fixture), QList<QMediaBlockChunk*>());
    send(viewport, QEvent::MouseButtonRelease, at(fixture, 26 * kSecond, 1));
}

void tst_TrackViewInput::rubberBandTracks_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("trackMode");
    QTest::addColumn<bool>("selects");

    // `trackMode` is cast to TrackOperateMode. A hidden track is selectable only when the mode is
    // 1, and a locked track is not selectable even then.
    QTest::newRow("visible") << false << false << 0 << true;
    QTest::newRow("hidden") << true << false << 0 << false;
    QTest::newRow("hidden, hidden tracks edited") << true << false << 1 << true;
    QTest::newRow("locked") << false << true << 1 << false;
}

void tst_TrackViewInput::rubberBandTracks()
{
    QFETCH(bool, hidden);
    QFETCH(bool, locked);
    QFETCH(int, trackMode);
    QFETCH(bool, selects);

    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    view->setTrackOperateMode(static_cast<QTrackView::TrackOperateMode>(trackMode));
    fixture.track(1)->setTrackVisible(!hidden);
    fixture.track(1)->setTrackLocked(locked);
    QWidget* viewport = view->viewport();

    // From empty space of the reverse row down over both tracks.
    send(viewport, QEvent::MouseButtonPress, at(fixture, 2 * kSecond, 0));
    send(viewport, QEvent::MouseMove, at(fixture, 6 * kSecond, 2));
    send(viewport, QEvent::MouseButtonRelease, at(fixture, 6 * kSecond, 2));

    QCOMPARE(fixture.video2->GetCheck(), selects ? 2 : 0);
    // video0 sits on track 0, whose state never changes, so it is selected in every row.
    QCOMPARE(fixture.video0->GetCheck(), 2);
}

void tst_TrackViewInput::rubberBandScrollsOutside()
{
    // A small view plus six extra tracks gives the vertical scrollbar a range, which the first
    // wait confirms.
    TimelineFixture fixture(true, true, 800, 120);
    QRNTimeLineWgt* wgt = fixture.widget();
    for (int i = 0; i < 6; ++i)
        wgt->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    QTrackView* view = fixture.view();
    QScrollBar* bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QWidget* viewport = view->viewport();
    const QPoint press(50, 5);

    send(viewport, QEvent::MouseButtonPress, press);
    const QPoint below(50, viewport->height() + 40);
    // Auto-scroll follows the real cursor as well as the event, so the cursor is really moved 40
    // px below the viewport. Platforms that ignore setPos are skipped.
    QCursor::setPos(viewport->mapToGlobal(below));
    if (viewport->mapFromGlobal(QCursor::pos()) != below)
        QSKIP("the platform does not move the cursor");
    send(viewport, QEvent::MouseMove, below);
    QTRY_VERIFY(bar->value() > 0);
    send(viewport, QEvent::MouseButtonRelease, below);
    // After the release, pending events must not scroll any further, which shows auto-scroll
    // stopped with the button.
    const int stopped = bar->value();
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), stopped);
}

void tst_TrackViewInput::autoScrollInterval_data()
{
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("interval");

    // `outside` is the distance in pixels beyond the edge and `interval` is the expected
    // autoScrollInterval result. The interval stays 100 for small distances, falls steeply as the
    // distance grows, and reaches 0 at 71 px.
    QTest::newRow("1 px") << 1 << 100;
    QTest::newRow("7 px") << 7 << 100;
    QTest::newRow("10 px") << 10 << 49;
    QTest::newRow("35 px") << 35 << 4;
    QTest::newRow("40 px out") << 39 << 3;
    QTest::newRow("70 px") << 70 << 1;
    QTest::newRow("71 px") << 71 << 0;
}

void tst_TrackViewInput::autoScrollInterval()
{
    QFETCH(int, outside);
    QFETCH(int, interval);
    QCOMPARE(QTLMediaBlockEvent::autoScrollInterval(outside), interval);
}

void tst_TrackViewInput::contextMenu_data()
{
    QTest::addColumn<bool>("ownMenu");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("signals_");

    // With its own menu on, the view shows the menu itself and emits nothing. Otherwise it emits
    // emitShowCustomContextMenu with the click position. A click 1000 px below track 0's row emits
    // nothing.
    QTest::newRow("own menu") << true << QPoint(0, 0) << 0;
    QTest::newRow("host menu") << false << QPoint(0, 0) << 1;
    QTest::newRow("outside the view") << false << QPoint(0, 1000) << 0;
}

void tst_TrackViewInput::contextMenu()
{
    QFETCH(bool, ownMenu);
    QFETCH(QPoint, offset);
    QFETCH(int, signals_);

    TimelineFixture fixture;
    fixture.view()->setContentMenuEnable(ownMenu);
    QSignalSpy menu(fixture.view(), &QTrackView::emitShowCustomContextMenu);
    const QPoint pos = at(fixture, 7 * kSecond, 2) + offset;
    send(fixture.view()->viewport(), QEvent::MouseButtonPress, pos, Qt::RightButton);
    send(fixture.view()->viewport(), QEvent::MouseButtonRelease, pos, Qt::RightButton);
    QCOMPARE(menu.count(), signals_);
    if (signals_)
        QCOMPARE(menu.at(0).at(0).toPoint(), pos);
}

void tst_TrackViewInput::doubleClickNamesBlock()
{
    TimelineFixture fixture;
    QSignalSpy doubleClicked(fixture.view(), &QTrackView::emitDoubleClickMediaChunk);
    QWidget* viewport = fixture.view()->viewport();
    const QPoint pos = at(fixture, 7 * kSecond, 1);
    send(viewport, QEvent::MouseButtonPress, pos);
    send(viewport, QEvent::MouseButtonRelease, pos);
    // Replays the order Qt delivers for a double click: press, release, double-click, release.
    send(viewport, QEvent::MouseButtonDblClick, pos);
    send(viewport, QEvent::MouseButtonRelease, pos);
    QCOMPARE(doubleClicked.count(), 1);
    // 7 s on track 1 lies inside video2, so the signal names that block.
    QCOMPARE(doubleClicked.at(0).at(0).value<QMediaBlockChunk*>(), fixture.video2);
}

void tst_TrackViewInput::toolTipText_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("tail");

    QTest::newRow("ungrouped") << false << QStringLiteral("Media Type: Video");
    // Grouping video0 and video2 gives video2 group index 0, which the tip shows as "group1".
    QTest::newRow("group 0") << true << QStringLiteral("Media Type: Video\nGroup Name: group1");
}

void tst_TrackViewInput::toolTipText()
{
    QFETCH(bool, grouped);
    QFETCH(QString, tail);

    TimelineFixture fixture;
    fixture.video2->SetTitle("interview");
    if (grouped) {
        QList<QMediaBlockChunk*> pair{fixture.video0, fixture.video2};
        QVERIFY(fixture.widget()->groupManager()->setGroup(pair));
        QCOMPARE(fixture.video2->getGroupIndex(), 0);
    }
    QTimelinePrivate* info = fixture.view()->TimelineInfo();
    QToolTip::hideText();

    send(fixture.view()->viewport(), QEvent::MouseMove, at(fixture, 7 * kSecond, 1), Qt::NoButton);

    // The expected text is built with the view's own time formatter, so the formatting is not
    // repeated in the test. video2 runs from 5 s for 10 s.
    const QString expected = QStringLiteral("Name: interview\nStart Time: %1\nDuration: %2\n")
                                 .arg(info->timeConvertSting(5 * kSecond), info->timeConvertSting(10 * kSecond))
                             + tail;
    // QTRY_COMPARE polls because the tooltip may appear only after the hover event has been
    // handled.
    QTRY_COMPARE(QToolTip::text(), expected);
}

void tst_TrackViewInput::toolTipHook()
{
    TimelineFixture fixture(true, true, 3000, 300);
    fixture.view()->setUiToolTipMediaStringCb([](QMediaBlockChunk* block) {
        // The callback's text replaces the whole default tooltip. Here it prints the hovered
        // block's duration in whole seconds.
        return QStringLiteral("clip of %1 s").arg(block->getBlockDuration() / TimelineFixture::kSecond);
    });
    QToolTip::hideText();
    send(fixture.view()->viewport(), QEvent::MouseMove, at(fixture, 22 * kSecond, 1), Qt::NoButton);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("clip of 5 s"));
}

void tst_TrackViewInput::toolTipLeavesWithItsBlock_data()
{
    QTest::addColumn<bool>("redo");
    QTest::newRow("its move to another track undone") << false;
    QTest::newRow("its move to another track redone") << true;
}

// The pointer rests on a block, whose tip shows; the block then leaves the place by a road that
// keeps it alive for undo and redo and that the tip never sees (a key): the tip goes with it,
// well before its own display time (4 s) would end it.
void tst_TrackViewInput::toolTipLeavesWithItsBlock()
{
    QFETCH(bool, redo);
    TimelineFixture fixture(false);
    GestureDriver drive(fixture);
    QMediaBlockChunk* block =
        fixture.widget()->addTrackBlockChunk(fixture.track(0), 2 * kSecond, kSecond, BlockMediaVideo, 0, 0);
    QVERIFY(block);
    block->SetCheck(2);
    // Press, a small move, then a move onto track 1 and release. This drags the block to track 1
    // and records one undo command.
    drive.press(drive.at(2 * kSecond, fixture.track(0)));
    drive.move(drive.at(2 * kSecond + kSecond / 10, fixture.track(0)));
    drive.move(drive.at(2 * kSecond + kSecond / 5, fixture.track(1)));
    drive.release(drive.at(2 * kSecond + kSecond / 5, fixture.track(1)));
    QCOMPARE(block->getParent(), fixture.track(1));
    QUndoStack* stack = fixture.widget()->undoManager()->undoStack();
    // In the redo row the move is undone first, putting the block back on track 0, so that a later
    // redo moves it away again.
    if (redo) {
        stack->undo();
        QCOMPARE(block->getParent(), fixture.track(0));
    }
    QTrackItemChunk* resting = static_cast<QTrackItemChunk*>(block->getParent());

    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint over = drive.at(block->getBlockStartTime() + block->getBlockDuration() / 2, resting);
    // Moving 1 px off the spot and back produces a fresh hover over the block's middle, which
    // brings up its tip.
    drive.move(over + QPoint(1, 0), Qt::NoModifier, Qt::NoButton);
    drive.move(over, Qt::NoModifier, Qt::NoButton);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("Name: ")));

    // Either an undo or a redo now moves the block off the track it rests on, without any pointer
    // event reaching the tip.
    if (redo)
        stack->redo();
    else
        stack->undo();
    QVERIFY(block->getParent() != resting);
    // The check expects tipEndBefore(1000) to report the tip's end as Taken.
    QCOMPARE(tipEndBefore(1000), TipEnd::Taken);
}

// Keys with the timeline's shortcuts on; the cutter switches them off.
void tst_TrackViewInput::keys_data()
{
    QTest::addColumn<bool>("shortcuts");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("blocksAfter");
    QTest::addColumn<int>("copies");

    const int ctrl = Qt::ControlModifier;
    // Per row: shortcuts on or off, the key and its modifiers, whether audio is selected first,
    // and the expected selected count, block count and copy-signal count afterwards. The fixture
    // starts with four blocks.
    QTest::newRow("Control+A") << true << int(Qt::Key_A) << ctrl << false << 4 << 4 << 0;
    QTest::newRow("A alone") << true << int(Qt::Key_A) << 0 << false << 0 << 4 << 0;
    QTest::newRow("Control+A, shortcuts off") << false << int(Qt::Key_A) << ctrl << false << 0 << 4 << 0;
    QTest::newRow("Delete") << true << int(Qt::Key_Delete) << 0 << true << 0 << 3 << 0;
    QTest::newRow("Control+C") << true << int(Qt::Key_C) << ctrl << true << 1 << 4 << 1;
    QTest::newRow("Control+X") << true << int(Qt::Key_X) << ctrl << true << 0 << 3 << 1;
    QTest::newRow("Control+X, nothing selected") << true << int(Qt::Key_X) << ctrl << false << 0 << 4 << 0;
}

void tst_TrackViewInput::keys()
{
    QFETCH(bool, shortcuts);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, selectFirst);
    QFETCH(int, selectedAfter);
    QFETCH(int, blocksAfter);
    QFETCH(int, copies);

    TimelineFixture fixture;
    fixture.widget()->setTLShortcutEnabled(shortcuts);
    if (selectFirst)
        fixture.audio->SetCheck(2);
    QSignalSpy copied(fixture.view(), &QTrackView::emitCopyBlockChange);

    QTest::keyClick(fixture.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), selectedAfter);
    QCOMPARE(fixture.manager()->getBlockChunkCount(), blocksAfter);
    QCOMPARE(copied.count(), copies);
}

void tst_TrackViewInput::keysWaitForRunningCommand()
{
    TimelineFixture fixture;
    fixture.widget()->setTLShortcutEnabled(true);
    // While an undo command is set as current, Control+A must do nothing. The command lives on the
    // stack, so it is cleared before it goes out of scope.
    QUndoCommand running;
    fixture.widget()->undoManager()->setCurrtCommand(&running);
    QTest::keyClick(fixture.view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selected(fixture).size(), 0);
    fixture.widget()->undoManager()->setCurrtCommand(nullptr);
    QTest::keyClick(fixture.view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selected(fixture).size(), 4);
}

// Control+V pastes the clipboard at the playhead; Delete then takes the pasted blocks away.
void tst_TrackViewInput::deleteTakesKeyframesFirst()
{
    TimelineFixture fixture;
    fixture.widget()->setTLShortcutEnabled(true);
    fixture.audio->SetCheck(2);
    // Copies audio into the clipboard before the playhead moves to 40 s, where Control+V pastes
    // it.
    QVERIFY(fixture.manager()->copySelectBlockChunk());
    fixture.widget()->playControl()->setCurrentTime(40 * kSecond);
    QTest::keyClick(fixture.view(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture.manager()->getBlockChunkCount(), 5);
    // After pasting, only the pasted copy is selected, so Delete removes it and leaves the
    // original audio unselected.
    QCOMPARE(fixture.manager()->getBlockChunkSelectCount(), 1);
    QTest::keyClick(fixture.view(), Qt::Key_Delete);
    QCOMPARE(fixture.manager()->getBlockChunkCount(), 4);
    QCOMPARE(fixture.audio->GetCheck(), 0);
}

void tst_TrackViewInput::secondFocusSwallowsPress()
{
    TimelineFixture fixture;
    QTrackView* view = fixture.view();
    view->setPressPlaySeekEnable(true);
    QTLPlayControl* control = fixture.widget()->playControl();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(view, &focusIn);
    // Two focus-ins in a row. The expectations show that the first press afterwards is used up and
    // does not seek.
    QCoreApplication::sendEvent(view, &focusIn);
    QWidget* viewport = view->viewport();
    const QPoint pos = at(fixture, 2 * kSecond, 1);

    send(viewport, QEvent::MouseButtonPress, pos);
    send(viewport, QEvent::MouseButtonRelease, pos);
    // The first click leaves the play time at 0; only the second click seeks to 2 s.
    QCOMPARE(control->playTime(), qint64(0));
    send(viewport, QEvent::MouseButtonPress, pos);
    send(viewport, QEvent::MouseButtonRelease, pos);
    QCOMPARE(control->playTime(), 2 * kSecond);
}

QTEST_MAIN(tst_TrackViewInput)
#include "tst_TrackViewInput.moc"
