/*
 * Qt Test cases for the timeline's playhead control. Each test builds a fresh TimelineFixture
 * holding one minute of audio, then drives the control either through direct calls or through
 * synthetic mouse and wheel events. QSignalSpy records the time, press and ruler-gesture signals
 * the control sends. The results are checked against the view's own time/pixel conversions and its
 * horizontal scroll bar. The control's upper band positions the playhead, while the lower band
 * (from validGestureTop down) handles ruler gestures and zoom.
 */
#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/model/QTimelinePrivate.h"

#include <QScrollBar>
#include <QtTest>

Q_DECLARE_METATYPE(QMouseEvent*)

namespace {
// Time unit taken from the fixture; every time in these tests is a multiple of it.
const qint64 kSecond = TimelineFixture::kSecond;

// Sends the event synchronously, so its effects can be checked as soon as this returns. A release
// reports no held buttons. A move reports NoButton as its trigger but keeps the button held, so
// the control sees a drag.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sends a purely vertical angle delta with no pixel delta; 120 is one standard wheel notch, and
// its sign picks the direction.
void sendWheel(QWidget* widget, const QPoint& pos, int delta)
{
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}
}

// init() runs before each slot and builds a fresh fixture, so no scroll, time or enable state
// carries over between tests.
class tst_QTLPlayControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setCurrentTimeSignals_data();
    void setCurrentTimeSignals();
    void resetPlayTime();
    void defaultHeadButton();
    void clickInUpperBand();
    void dragScrollsAtTheEdges();
    void dragWithNothingToScroll();
    void headButtonDrag();
    void gestureBandClickMovesOnRelease();
    void gestureBandDragScalesAfterDelay();
    void wheelZooms_data();
    void wheelZooms();
    void followScrollsToThePage();
    void followWithoutPage();
    void disabledSlider();

private:
    // These helpers look things up through the widget each time because the fixture is replaced
    // before every test.
    QTLPlayControl* control() const { return m_fixture->widget()->playControl(); }
    QScrollBar* bar() const { return m_fixture->widget()->TimelineInfo()->getViewHScorllBar(); }
    QTimelinePrivate* info() const { return m_fixture->widget()->TimelineInfo(); }

    // Owns the fixture for one test; cleanup() destroys it.
    std::unique_ptr<TimelineFixture> m_fixture;
};

// Registers the pointer type so QSignalSpy can store QMouseEvent* arguments.
void tst_QTLPlayControl::initTestCase() { qRegisterMetaType<QMouseEvent*>(); }

void tst_QTLPlayControl::init()
{
    m_fixture.reset(new TimelineFixture(false, true, 900, 300));
    // One minute of content at 100 px/s: 6000 px to scroll over.
    m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 60 * kSecond, 0, BlockMediaAudio, 0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->widget()));
    // QTRY polls because the scroll range only settles after layout; a maximum above 1000 confirms
    // the content is wider than the view.
    QTRY_VERIFY(bar()->maximum() > 1000);
    QCOMPARE(control()->getTimeLineView(), m_fixture->widget());
}

void tst_QTLPlayControl::cleanup() { m_fixture.reset(); }

void tst_QTLPlayControl::setCurrentTimeSignals_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("changes");
    // Row 1 expects a negative time to be stored as 0 and still count as one change, even though
    // the time was already 0. Row 2 expects an unchanged time to send nothing.
    QTest::newRow("negative at 0") << qint64(0) << qint64(-5) << qint64(0) << 1;
    QTest::newRow("the same time again") << 3 * kSecond << 3 * kSecond << 3 * kSecond << 0;
    QTest::newRow("a new time") << qint64(0) << 2 * kSecond << 2 * kSecond << 1;
}

void tst_QTLPlayControl::setCurrentTimeSignals()
{
    QFETCH(qint64, before);
    QFETCH(qint64, time);
    QFETCH(qint64, stored);
    QFETCH(int, changes);
    // The spies are attached only after this seeding call, so only the call under test is counted.
    control()->setCurrentTime(before, false);
    QSignalSpy change(control(), &QTLPlayControl::emitPlayTimeChange);
    QSignalSpy update(control(), &QTLPlayControl::emitUpdatePlayTime);
    QSignalSpy edit(control(), &QTLPlayControl::emitPlayTimeEdit);
    // The test expects every real change to send both the change and the update signal, carrying
    // the stored value, and never the edit signal.
    control()->setCurrentTime(time);
    QCOMPARE(control()->playTime(), stored);
    QCOMPARE(change.count(), changes);
    QCOMPARE(update.count(), changes);
    if (changes)
        QCOMPARE(change.first().first().toLongLong(), stored);
    QCOMPARE(edit.count(), 0);
}

// Reset always sends an edit signal carrying 0, but it sends a change signal only when the time
// was not already 0.
void tst_QTLPlayControl::resetPlayTime()
{
    QSignalSpy change(control(), &QTLPlayControl::emitPlayTimeChange);
    QSignalSpy edit(control(), &QTLPlayControl::emitPlayTimeEdit);
    control()->resetPlayTime();
    QCOMPARE(change.count(), 0);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.first().first().toLongLong(), qint64(0));

    control()->setCurrentTime(4 * kSecond, false);
    change.clear();
    edit.clear();
    control()->resetPlayTime();
    QCOMPARE(control()->playTime(), qint64(0));
    QCOMPARE(change.count(), 1);
    QCOMPARE(edit.count(), 1);
}

void tst_QTLPlayControl::defaultHeadButton()
{
    QWidget* button = control()->playButton();
    QCOMPARE(button->size(), QSize(11, 16));
    control()->setCurrentTime(2 * kSecond, false);
    control()->calcBtnPostion();
    // The button sits 5 px (half its 11 px width, rounded down) left of the playhead's on-screen
    // x, at y 1. For example, with the time at 200 px and no scroll, x is 195.
    QCOMPARE(button->pos(), QPoint(info()->timeConvertVisiblePos(2 * kSecond) - bar()->value() - 5, 1));
    // The pin's tip is outside the mask's top corners.
    QVERIFY(button->mask().contains(QPoint(5, 2)));
    QVERIFY(!button->mask().contains(QPoint(0, 15)));

    // A missing image file still returns true, and the test expects the button to take a 10x20
    // size.
    QVERIFY(control()->setPlayBtnImage(QStringLiteral("/nonexistent/pin.png"), true));
    QCOMPARE(control()->playButton()->size(), QSize(10, 20));
}

void tst_QTLPlayControl::clickInUpperBand()
{
    // The gesture band begins at half the control's height; y = 2 lies in the upper band.
    QCOMPARE(control()->validGestureTop(), control()->height() / 2);
    bar()->setValue(100);
    QSignalSpy press(control(), &QTLPlayControl::sendPressEvent);
    QSignalSpy release(control(), &QTLPlayControl::sendReleseEvent);
    QSignalSpy edit(control(), &QTLPlayControl::emitPlayTimeEdit);
    sendMouse(control(), QEvent::MouseButtonPress, QPoint(250, 2));
    QCOMPARE(press.count(), 1);
    // Clicking at x 250 with the view scrolled by 100 maps to content position 350. The press
    // moves the playhead at once and reports it as a user edit.
    QCOMPARE(control()->playTime(), info()->PosConvertTime(350));
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.first().first().toLongLong(), info()->PosConvertTime(350));
    sendMouse(control(), QEvent::MouseButtonRelease, QPoint(250, 2));
    QCOMPARE(release.count(), 1);
}

void tst_QTLPlayControl::dragScrollsAtTheEdges()
{
    const int width = control()->width();
    sendMouse(control(), QEvent::MouseButtonPress, QPoint(100, 2));
    QCOMPARE(bar()->value(), 0);

    // Past width - 20 the view scrolls four times the pointer's step; the playhead stays 20 px inside.
    const int x1 = width - 15;
    sendMouse(control(), QEvent::MouseMove, QPoint(x1, 2));
    // The pointer stepped x1 - 100 px, and the view scrolls four times that. For example, at a
    // width of 900, x1 is 885, the step is 785 and the scroll value is 3140.
    const int first = 4 * (x1 - 100);
    QCOMPARE(bar()->value(), first);
    QCOMPARE(control()->playTime(), info()->PosConvertTime(first + width - 20));
    sendMouse(control(), QEvent::MouseMove, QPoint(x1 + 5, 2));
    // The extra 5 px step scrolls by another 4 * 5 = 20.
    QCOMPARE(bar()->value(), first + 20);
    QCOMPARE(control()->playTime(), info()->PosConvertTime(first + 20 + width - 20));

    // At the end of the range nothing scrolls; the playhead follows the pointer inside the page.
    bar()->setValue(bar()->maximum());
    sendMouse(control(), QEvent::MouseMove, QPoint(width - 5, 2));
    QCOMPARE(bar()->value(), bar()->maximum());
    QCOMPARE(control()->playTime(),
             info()->PosConvertTime(std::min(bar()->maximum() + width - 5, bar()->maximum() + bar()->pageStep())));

    // Left of the control the view scrolls back by four times the step and the playhead sits at its left edge.
    sendMouse(control(), QEvent::MouseMove, QPoint(-5, 2));
    // The pointer moved from width - 5 to -5, a step of exactly width, so the view scrolls back 4
    // * width, floored at 0.
    const int back = bar()->maximum() - 4 * (width - 5 + 5);
    QCOMPARE(bar()->value(), std::max(0, back));
    QCOMPARE(control()->playTime(), info()->PosConvertTime(std::max(0, back)));
    sendMouse(control(), QEvent::MouseButtonRelease, QPoint(-5, 2));
}

void tst_QTLPlayControl::dragWithNothingToScroll()
{
    // A second fixture with no content added, so the scroll bar has no range.
    TimelineFixture small(false, true, 900, 300);
    QVERIFY(QTest::qWaitForWindowExposed(small.widget()));
    QTLPlayControl* playhead = small.widget()->playControl();
    QScrollBar* hbar = small.widget()->TimelineInfo()->getViewHScorllBar();
    QCOMPARE(hbar->maximum(), 0);
    sendMouse(playhead, QEvent::MouseButtonPress, QPoint(100, 2));
    sendMouse(playhead, QEvent::MouseMove, QPoint(playhead->width() - 5, 2));
    QCOMPARE(hbar->value(), 0);
    // With no range the playhead simply tracks the pointer's x.
    QCOMPARE(playhead->playTime(), small.widget()->TimelineInfo()->PosConvertTime(playhead->width() - 5));
    sendMouse(playhead, QEvent::MouseButtonRelease, QPoint(playhead->width() - 5, 2));
}

void tst_QTLPlayControl::headButtonDrag()
{
    QWidget* button = control()->playButton();
    QSignalSpy press(control(), &QTLPlayControl::sendPressEvent);
    // Presses 3 px into the button; that offset is the grip passed to btnMouseMove below.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
    QCOMPARE(press.count(), 1);
    // The playhead follows the button's centre with the grip point under the pointer.
    const QPoint local(300, 4);
    const QPoint global = control()->mapToGlobal(local);
    // The local position holds the grip point, and the global position carries where the pointer
    // really is over the control.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 5), QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    control()->btnMouseMove(&move, 3);
    // The expected time is pointer x minus grip plus half the button width. For example, with an
    // 11 px button: 300 - 3 + 5 = 302.
    QCOMPARE(control()->playTime(), info()->PosConvertTime(300 - 3 + button->width() / 2));
}

void tst_QTLPlayControl::gestureBandClickMovesOnRelease()
{
    const int y = control()->validGestureTop() + 2;
    QSignalSpy press(control(), &QTLPlayControl::sendPressEvent);
    QSignalSpy begin(m_fixture->widget()->timeTickView(), &QTimeTickView::emitBeginMoveChange);
    sendMouse(control(), QEvent::MouseButtonPress, QPoint(300, y));
    // A press in the gesture band neither moves the playhead nor sends sendPressEvent.
    QCOMPARE(control()->playTime(), qint64(0));
    sendMouse(control(), QEvent::MouseMove, QPoint(310, y));
    // A move right after the press is too early to start a ruler gesture.
    QCOMPARE(begin.count(), 0);
    sendMouse(control(), QEvent::MouseButtonRelease, QPoint(320, y));
    QCOMPARE(press.count(), 0);
    // With no gesture started, the release moves the playhead to the release x (scroll is 0).
    QCOMPARE(control()->playTime(), info()->PosConvertTime(320));
}

void tst_QTLPlayControl::gestureBandDragScalesAfterDelay()
{
    control()->setCurrentTime(3 * kSecond, false);
    const int y = control()->validGestureTop() + 2;
    QTimeTickView* ruler = m_fixture->widget()->timeTickView();
    QSignalSpy begin(ruler, &QTimeTickView::emitBeginMoveChange);
    QSignalSpy moved(ruler, &QTimeTickView::emitMoveChange);
    sendMouse(control(), QEvent::MouseButtonPress, QPoint(300, y));
    // The gesture begins with the first move more than 100 ms after the press.
    auto moveUntilBegun = [&] {
        if (begin.isEmpty())
            sendMouse(control(), QEvent::MouseMove, QPoint(305, y));
        return begin.count() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(moveUntilBegun(), 2000);
    QCOMPARE(moved.count(), 0);
    sendMouse(control(), QEvent::MouseMove, QPoint(340, y));
    QCOMPARE(moved.count(), 1);
    const QList<QVariant> args = moved.first();
    // The move signal carries the x where the gesture began, the current x, and the playhead's
    // on-screen x.
    QCOMPARE(args.at(0).toInt(), 305);
    QCOMPARE(args.at(1).toInt(), 340);
    QCOMPARE(args.at(2).toInt(), info()->timeConvertVisiblePos(3 * kSecond) - bar()->value());
    sendMouse(control(), QEvent::MouseButtonRelease, QPoint(340, y));
    // A completed gesture leaves the playhead where it was.
    QCOMPARE(control()->playTime(), 3 * kSecond);
}

void tst_QTLPlayControl::wheelZooms_data()
{
    QTest::addColumn<bool>("lowerBand");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("zoomIn");
    QTest::addColumn<int>("zoomOut");
    // Only the lower band zooms, with the delta's sign choosing in or out; the upper band ignores
    // the wheel.
    QTest::newRow("up in the lower band") << true << 120 << 1 << 0;
    QTest::newRow("down in the lower band") << true << -120 << 0 << 1;
    QTest::newRow("upper band") << false << 120 << 0 << 0;
}

void tst_QTLPlayControl::wheelZooms()
{
    QFETCH(bool, lowerBand);
    QFETCH(int, delta);
    QTimeTickView* ruler = m_fixture->widget()->timeTickView();
    QSignalSpy in(ruler, &QTimeTickView::emitZoomIn);
    QSignalSpy out(ruler, &QTimeTickView::emitZoomOut);
    // validGestureTop is the first row of the lower band, so one pixel above it lies in the upper
    // band.
    const int y = lowerBand ? control()->validGestureTop() : control()->validGestureTop() - 1;
    sendWheel(control(), QPoint(200, y), delta);
    QTEST(in.count(), "zoomIn");
    QTEST(out.count(), "zoomOut");
}

void tst_QTLPlayControl::followScrollsToThePage()
{
    const int page = bar()->pageStep();
    QVERIFY(page > 0);
    const qint64 time = 35 * kSecond;
    const int pos = info()->timeConvertVisiblePos(time);
    control()->setPlayChangePageEnable(false);
    // With page follow turned off, even a far-off time leaves the view at 0.
    control()->setCurrentTime(time);
    QCOMPARE(bar()->value(), 0);
    control()->setPlayChangePageEnable(true);
    control()->setCurrentTime(time + 1);
    // With follow on, the view jumps to the start of the page holding the playhead: pos rounded
    // down to a multiple of the page step. For example, with page 800 and pos 3500 the value
    // becomes 3200.
    QCOMPARE(bar()->value(), pos - pos % page);
    // Inside the page nothing moves; without follow nothing moves either.
    control()->setCurrentTime(time + 2);
    QCOMPARE(bar()->value(), pos - pos % page);
    control()->setCurrentTime(2 * kSecond, false);
    QCOMPARE(bar()->value(), pos - pos % page);
}

void tst_QTLPlayControl::followWithoutPage()
{
    // With a zero page step, follow must leave the scroll alone while the time is still stored.
    bar()->setPageStep(0);
    control()->setCurrentTime(40 * kSecond);
    QCOMPARE(control()->playTime(), 40 * kSecond);
    QCOMPARE(bar()->value(), 0);
}

void tst_QTLPlayControl::disabledSlider()
{
    QSignalSpy update(control(), &QTLPlayControl::emitUpdatePlayTime);
    // Disabling sends one update signal and hides the button.
    control()->setPlaySliderEnable(false);
    QCOMPARE(update.count(), 1);
    QVERIFY(!control()->playButton()->isVisible());
    QSignalSpy press(control(), &QTLPlayControl::sendPressEvent);
    QSignalSpy release(control(), &QTLPlayControl::sendReleseEvent);
    sendMouse(control(), QEvent::MouseButtonPress, QPoint(250, 2));
    sendMouse(control(), QEvent::MouseButtonRelease, QPoint(250, 2));
    // Mouse presses and releases are still forwarded while disabled, but they do not move the
    // playhead.
    QCOMPARE(press.count(), 1);
    QCOMPARE(release.count(), 1);
    QCOMPARE(control()->playTime(), qint64(0));
    control()->setCurrentTime(kSecond);
    // While disabled, setCurrentTime sends no further update signal.
    QCOMPARE(update.count(), 1);
    control()->setPlaySliderEnable(true);
    QVERIFY(control()->playButton()->isVisible());
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_QTLPlayControl)
#include "tst_QTLPlayControl.moc"
